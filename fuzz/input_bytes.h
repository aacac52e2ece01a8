#pragma once
// A fuzz input taken apart into the values a target needs: integers from its end, texts from
// its front. Our own, so that every compiler builds the targets and their replays; it takes the
// bytes as libFuzzer's FuzzedDataProvider does, so the kept inputs mean what they meant. Once the
// bytes run out, every integer is its minimum and every text is empty.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t RemainingBytes() const { return size_; }

    // An integer from min to max: as many bytes from the end as the range needs, the last
    // byte the most significant, reduced modulo the range's size.
    template <typename T>
    T IntegerInRange(T min, T max) {
        static_assert(std::is_integral_v<T>);
        const auto range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
        std::uint64_t value = 0;
        for (std::size_t bits = 0; bits < sizeof(T) * CHAR_BIT && (range >> bits) > 0 && size_ > 0;
             bits += CHAR_BIT) {
            --size_;
            value = (value << CHAR_BIT) | data_[size_];
        }
        if (range != std::numeric_limits<std::uint64_t>::max()) value %= range + 1;
        return static_cast<T>(static_cast<std::uint64_t>(min) + value);
    }

    template <typename T>
    T Integer() {
        return IntegerInRange(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    bool Bool() { return (Integer<std::uint8_t>() & 1) != 0; }

    template <typename T, std::size_t count>
    T Pick(const T (&values)[count]) {
        static_assert(count > 0);
        return values[IntegerInRange<std::size_t>(0, count - 1)];
    }

    // Up to maxLength bytes from the front. A backslash escapes the next byte: two are one
    // backslash, and one before any other byte ends the text, so that the input chooses its length.
    std::string Text(std::size_t maxLength) {
        std::string text;
        while (text.size() < maxLength && size_ > 0) {
            char next = Take();
            if (next == '\\' && size_ > 0) {
                next = Take();
                if (next != '\\') break;
            }
            text += next;
        }
        return text;
    }

private:
    char Take() {
        const auto byte = static_cast<char>(*data_);
        ++data_;
        --size_;
        return byte;
    }

    const std::uint8_t* data_;
    std::size_t size_;
};

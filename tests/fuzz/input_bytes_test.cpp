// How a fuzz input is taken apart: the kept inputs of fuzz/ mean the calls they were kept for
// only as long as these rules hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "input_bytes.h"

namespace {

class Input {
public:
    explicit Input(std::string_view bytes) : bytes_(bytes), input_(Data(), bytes_.size()) {}
    InputBytes& operator*() { return input_; }
    InputBytes* operator->() { return &input_; }

private:
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }
    // Declared before input_, which is built from a pointer into this copy: members are
    // initialised in the order of their declaration, so swapping the two would read a string not
    // yet constructed.
    std::string bytes_;
    InputBytes input_;
};

TEST(InputBytes, IntegersComeFromTheEndLastByteMostSignificant) {
    Input input("\x01\x02\x03");
    // 65536 values need two bytes: 03, the last, becomes the high byte and 02 the low one, which
    // leaves 01.
    EXPECT_EQ(input->IntegerInRange<int>(0, 0xFFFF), 0x0302);
    EXPECT_EQ(input->RemainingBytes(), 1u);
    EXPECT_EQ(input->Integer<std::uint8_t>(), 0x01);
}

TEST(InputBytes, AnIntegerIsReducedModuloItsRangeFromItsMinimum) {
    const char* const letters[] = {"a", "b", "c"};
    Input input("\x05\x0C\x07");
    EXPECT_EQ(input->IntegerInRange<int>(0, 2), 1);     // 7 % 3
    EXPECT_EQ(input->IntegerInRange<int>(-1, 8), 1);    // -1 + 12 % 10
    EXPECT_EQ(input->Pick(letters), std::string("c"));  // 5 % 3
    EXPECT_EQ(input->RemainingBytes(), 0u);
}

TEST(InputBytes, ARangeOfOneValueTakesNoByte) {
    Input input("x");
    EXPECT_EQ(input->IntegerInRange<int>(4, 4), 4);
    EXPECT_EQ(input->RemainingBytes(), 1u);
}

TEST(InputBytes, BoolIsTheLowBitOfAByte) {
    Input input("\x02\x03");
    // Read from the end: 03 is odd and so true, then 02 is even and so false.
    EXPECT_TRUE(input->Bool());
    EXPECT_FALSE(input->Bool());
}

TEST(InputBytes, TextsComeFromTheFrontABackslashEscapingTheNextByte) {
    // The bytes are ab\\c\dxy: the doubled backslash gives one, and what follows "\d" is left for
    // the next call.
    Input input("ab\\\\c\\dxy");
    EXPECT_EQ(input->Text(10), "ab\\c");  // "\d" ends the text and is taken with it
    EXPECT_EQ(input->Text(1), "x");
    EXPECT_EQ(input->RemainingBytes(), 1u);
}

TEST(InputBytes, OnceTheBytesRunOutIntegersAreTheirMinimumAndTextsEmpty) {
    Input input("");
    EXPECT_EQ(input->IntegerInRange<int>(5, 9), 5);
    // Integer spans its whole type, so its minimum is INT32_MIN and not zero.
    EXPECT_EQ(input->Integer<std::int32_t>(), INT32_MIN);
    EXPECT_FALSE(input->Bool());
    EXPECT_EQ(input->Text(8), "");
}

}  // namespace

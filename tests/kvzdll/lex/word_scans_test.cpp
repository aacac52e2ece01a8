// The scans and comparisons that go a word at a time against what the byte-by-byte rule says,
// at every length around the words' sizes and at every place the text may end.

#include <gtest/gtest.h>

#include <string>

#include "short_bytes.h"
#include "text_scan.h"

namespace {

// Runs of whitespace of each length, of spaces alone and with the other three among them, then
// a byte that ends them, or the end.
TEST(WordScans, SkipSpaceStopsWhereTheFirstByteThatIsNoWhitespaceStands) {
    for (const std::string others : {"", "\n", "\t", "\r", "\n\t\r"}) {
        for (std::size_t length = 0; length <= 26; ++length) {
            std::string run(length, ' ');
            for (std::size_t i = 0; i < others.size() && i < length; ++i)
                run[(i * 7 + 3) % length] = others[i];
            for (const std::string after : {"x", "<", "\x01", ""}) {
                const std::string text = run + after + "   ";
                const char* end = text.data() + run.size() + after.size();
                EXPECT_EQ(kvzdll::SkipSpace(text.data(), end) - text.data(),
                          static_cast<std::ptrdiff_t>(length))
                    << "length " << length << ", others " << others.size() << ", after '" << after << "'";
            }
        }
    }
}

TEST(WordScans, SameBytesTellsEachByteThatDiffers) {
    for (std::size_t size = 0; size <= 24; ++size) {
        const std::string a(size, 'n');
        EXPECT_TRUE(kvzdll::SameBytes(a.data(), std::string(a).data(), size)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string b = a;
            b[at] = 'm';
            EXPECT_FALSE(kvzdll::SameBytes(a.data(), b.data(), size)) << size << " at " << at;
        }
    }
}

// The same first bytes give the same word, and a name of up to eight bytes is all in it.
TEST(WordScans, HeadWordDependsOnTheFirstBytesAlone) {
    const std::string name = "Part-number";
    for (std::size_t size = 0; size <= name.size(); ++size) {
        const std::string copy = name.substr(0, size) + "??";
        EXPECT_EQ(kvzdll::HeadWord(name.data(), size), kvzdll::HeadWord(copy.data(), size)) << size;
        if (size == 0 || size > 8) continue;
        std::string changed = copy;
        changed[size - 1] = '!';
        EXPECT_NE(kvzdll::HeadWord(name.data(), size), kvzdll::HeadWord(changed.data(), size)) << size;
    }
}

}  // namespace

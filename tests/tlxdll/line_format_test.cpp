#include "line_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

struct StampCase {
    const char* name;
    const char* timeZone;
    long long millisSinceEpoch;
    const char* expected;
};

void PrintTo(const StampCase& stampCase, std::ostream* out) { *out << stampCase.name; }

// Sets the process's time zone for one test and puts the old one back.
class LocalStamp : public ::testing::TestWithParam<StampCase> {
protected:
    void SetUp() override {
        if (const char* tz = getenv("TZ")) savedTz_ = tz;
        setenv("TZ", GetParam().timeZone, 1);
        tzset();
    }
    void TearDown() override {
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> savedTz_;
};

TEST_P(LocalStamp, SpellsTheLocalTimeToTheMillisecond) {
    const system_clock::time_point instant{milliseconds(GetParam().millisSinceEpoch)};
    EXPECT_EQ(tlxdll::LocalStamp(instant), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalStamp,
    ::testing::Values(StampCase{"Utc", "UTC0", 1709211909007LL, "2024-02-29 13:05:09.007"},
                      // Two hours east: the last millisecond of 1999 is already the next day and year there.
                      StampCase{"EastOfUtc", "XYZ-2", 946684799999LL, "2000-01-01 01:59:59.999"},
                      StampCase{"WestOfUtc", "XYZ+5", 5LL, "1969-12-31 19:00:00.005"},
                      // A millisecond before the epoch belongs to the previous second, not to second 0.
                      StampCase{"BeforeEpoch", "UTC0", -1LL, "1969-12-31 23:59:59.999"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const EscapeCase& escapeCase, std::ostream* out) { *out << escapeCase.name; }

class Escaped : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaped, KeepsTheTextOnOneLine) { EXPECT_EQ(tlxdll::Escaped(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Texts, Escaped,
    ::testing::Values(
        EscapeCase{"Empty", "", ""},
        EscapeCase{"PrintableAsciiUnchanged", "  Order number   [no group]", "  Order number   [no group]"},
        EscapeCase{"CarriageReturn", "a\rb", "a\\rb"}, EscapeCase{"LineFeed", "a\nb", "a\\nb"},
        EscapeCase{"CrLf", "a\r\nb", "a\\r\\nb"}, EscapeCase{"Tab", "a\tb", "a\\tb"},
        EscapeCase{"ControlByte01",
                   "a\x01"
                   "b",
                   "a\\x01b"},
        EscapeCase{"ControlByte1F", "\x1f", "\\x1f"}, EscapeCase{"TerminalEscape", "\x1b[31m", "\\x1b[31m"},
        EscapeCase{"Delete", "a\x7f", "a\\x7f"}, EscapeCase{"Backslash", "a\\b", "a\\\\b"},
        // A literal backslash-n in the text must not read back as an escaped line feed.
        EscapeCase{"BackslashThenN", "\\n", "\\\\n"},
        EscapeCase{"Utf8Unchanged",
                   "Gr\xc3\xbc\xc3\x9f"
                   "e \xe2\x82\xac",
                   "Gr\xc3\xbc\xc3\x9f"
                   "e \xe2\x82\xac"},
        // Bytes that are no UTF-8 character, each escaped, so that every line is valid UTF-8.
        EscapeCase{"HighBytes", "\x80\xff", "\\x80\\xff"},
        EscapeCase{"LoneNextLineByte", "a\x85z", "a\\x85z"},
        EscapeCase{"StrayContinuationBytes", "\xbf\xbf\xc3\xbc\x80", "\\xbf\\xbf\xc3\xbc\\x80"},
        EscapeCase{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
        EscapeCase{"OverlongNextLine", "\xc1\x85", "\\xc1\\x85"},
        EscapeCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        EscapeCase{"OverlongFourBytes", "\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
        EscapeCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        EscapeCase{"AboveTheLastCodePoint", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        EscapeCase{"BytesNoCharacterStartsWith", "\xf5\x80\xfe", "\\xf5\\x80\\xfe"},
        EscapeCase{"TruncatedAtTheEnd", "a\xe2\x82", "a\\xe2\\x82"},
        EscapeCase{"TruncatedBeforeAnAsciiByte", "\xe2\x82z", "\\xe2\\x82z"},
        // The characters at the edges of UTF-8's ranges stay as they are, but for the C1 control
        // U+0080 and the noncharacter U+10FFFF.
        EscapeCase{"EdgesOfTheRanges",
                   "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
                   "\\u0080\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\\U0010ffff"},
        // The line breaks of Unicode, which some readers split lines at.
        EscapeCase{"NextLine", "a\xc2\x85z", "a\\u0085z"},
        EscapeCase{"LineSeparator", "a\xe2\x80\xa8z", "a\\u2028z"},
        EscapeCase{"ParagraphSeparator", "a\xe2\x80\xa9z", "a\\u2029z"},
        EscapeCase{"UnicodeBreaksInARow", "\xe2\x80\xa9\xc2\x85\xe2\x80\xa8", "\\u2029\\u0085\\u2028"},
        // The C1 controls, bidi controls, what shows nothing, and noncharacters, which a text
        // widget may take for a block's end.
        EscapeCase{"C1Control", "a\xc2\x9bz", "a\\u009bz"},
        EscapeCase{"RightToLeftOverride",
                   "\xe2\x80\xae"
                   "61",
                   "\\u202e61"},
        EscapeCase{"Isolates", "\xe2\x81\xa6\xe2\x81\xa9", "\\u2066\\u2069"},
        EscapeCase{"Invisible", "\xe2\x80\x8b\xef\xbb\xbf\xc2\xad", "\\u200b\\ufeff\\u00ad"},
        EscapeCase{"Noncharacters", "\xef\xb7\x90\xef\xb7\x91\xef\xbf\xbe", "\\ufdd0\\ufdd1\\ufffe"},
        EscapeCase{"Tag", "\xf3\xa0\x80\x81", "\\U000e0001"},
        // Their neighbours, and their bytes when they are not the whole character, stay.
        EscapeCase{"NeighboursUnchanged",
                   "\xc2\xa0\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0\xef\xb7\x8f\xef\xb7\xb0\xef\xbf\xbd",
                   "\xc2\xa0\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0\xef\xb7\x8f\xef\xb7\xb0\xef\xbf\xbd"},
        EscapeCase{"LoneBytes", "\x85 \xe2\x80", "\\x85 \\xe2\\x80"},
        EscapeCase{"BackslashThenU", "\\u2028", "\\\\u2028"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::string expected;
};

void PrintTo(const CutCase& cutCase, std::ostream* out) { *out << cutCase.name; }

class Cut : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cut, EndsALongTextWithAMarkerBetweenTwoCharacters) {
    const std::string escaped = tlxdll::Escaped(GetParam().text, GetParam().maxBytes);
    EXPECT_EQ(escaped, GetParam().expected);
    EXPECT_LE(escaped.size(), GetParam().maxBytes);
}

// The room kept for the marker is 40 bytes: with 50 at most, 10 bytes of text stay.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cut,
    ::testing::Values(CutCase{"FitsExactly", std::string(50, 'a'), 50, std::string(50, 'a')},
                      CutCase{"OneByteTooMany", std::string(51, 'a'), 50, "aaaaaaaaaa\\[cut: 41 more bytes]"},
                      // Escapes count at their escaped length, and are never split.
                      CutCase{"EscapesCountAsWritten", std::string(10, 'a') + std::string(30, '\n'), 60,
                              std::string(10, 'a') + "\\n\\n\\n\\n\\n\\[cut: 25 more bytes]"},
                      CutCase{"EscapeNotSplit", "aaaaaaaaa\x01" + std::string(60, 'b'), 50,
                              "aaaaaaaaa\\[cut: 61 more bytes]"},
                      CutCase{"CharacterNotSplit", "aaaaaaaa\xe2\x82\xac" + std::string(60, 'b'), 50,
                              "aaaaaaaa\\[cut: 63 more bytes]"},
                      CutCase{"DefaultIs64KiB", std::string(tlxdll::kMaxLineText + 1, 'a'),
                              tlxdll::kMaxLineText,
                              std::string(tlxdll::kMaxLineText - 40, 'a') + "\\[cut: 41 more bytes]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

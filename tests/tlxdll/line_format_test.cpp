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

// Sets the process's time zone for one test and puts the old one back.
void PrintTo(const StampCase& stampCase, std::ostream* out) { *out << stampCase.name; }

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
        EscapeCase{"HighBytesUnchanged", "\x80\xff", "\x80\xff"},
        // The line breaks of Unicode, which some readers split lines at.
        EscapeCase{"NextLine", "a\xc2\x85z", "a\\u0085z"},
        EscapeCase{"LineSeparator", "a\xe2\x80\xa8z", "a\\u2028z"},
        EscapeCase{"ParagraphSeparator", "a\xe2\x80\xa9z", "a\\u2029z"},
        EscapeCase{"UnicodeBreaksInARow", "\xe2\x80\xa9\xc2\x85\xe2\x80\xa8", "\\u2029\\u0085\\u2028"},
        // Their neighbours, and their bytes when they are not the whole character, stay.
        EscapeCase{"NeighboursUnchanged", "\xc2\x84\xc2\x86\xe2\x80\xa7\xe2\x80\xaa",
                   "\xc2\x84\xc2\x86\xe2\x80\xa7\xe2\x80\xaa"},
        EscapeCase{"LoneBytesUnchanged", "\x85 \xe2\x80", "\x85 \xe2\x80"},
        EscapeCase{"BackslashThenU", "\\u2028", "\\\\u2028"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

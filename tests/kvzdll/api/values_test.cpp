// Values: what fits the value buffer, what comes back exactly, which names and values
// are refused.

#include <cstring>
#include <string>

#include "kvzdll_fixture.h"

namespace {

// A value whose every byte tells where it stands, so that a cut or a shift shows.
std::string Patterned(std::size_t length) {
    std::string text(length, ' ');
    // The letters cycle with a period of 26: byte 0 is 'a', byte 25 is 'z' and byte 26 is 'a'
    // again.
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// The parameter is the length in bytes of the value put, not of the buffer that receives it.
class ValueBufferTest : public KvzdllTest, public ::testing::WithParamInterface<std::size_t> {};

// Puts one value as a group's text and as an attribute, then reads each into a buffer larger than
// the library may fill. What stays of the '#' filling shows exactly how many bytes were written.
TEST_P(ValueBufferTest, WritesAtMostTheValueSize) {
    const std::size_t length = GetParam();
    const std::string put = Patterned(length);
    ASSERT_TRUE(Ok(KVZ_newFile("g")));
    ASSERT_TRUE(Ok(KVZ_newAttribute("a")));
    ASSERT_TRUE(Ok(KVZ_putGroup("g", put.c_str())));
    ASSERT_TRUE(Ok(KVZ_putAttribute("a", put.c_str())));
    // The common end of both messages. For length 257 it reads " is 257 bytes; at most 256 fit".
    const std::string tooLong =
        " is " + std::to_string(length) + " bytes; at most " + std::to_string(KVZ_VALUE_SIZE) + " fit";
    // KVZ_getAttribute serves both reads: the selected group's own name gives its text, an
    // attribute's name gives the attribute's value. Only the start of the error tells them apart.
    const struct {
        const char* name;
        std::string tooLong;
    } sources[] = {
        {"g", "text of group \"g\"" + tooLong},
        {"a", "value of attribute \"a\" of group \"g\"" + tooLong},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        // Must stay larger than KVZ_VALUE_SIZE: the 44 bytes past the 256 are there to show a
        // write beyond the limit.
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        const int32_t result = KVZ_getAttribute(source.name, buffer);
        // Built with an explicit size, so that all 300 bytes are compared; from a plain char
        // pointer the string would end at the first NUL.
        const std::string after = std::string(buffer, sizeof buffer);
        // Too long fails as a whole: no cut value and no NUL reaches the buffer.
        if (length > KVZ_VALUE_SIZE) {
            EXPECT_EQ(Failure(result), source.tooLong);
            EXPECT_EQ(after, std::string(sizeof buffer, '#'));
        } else if (length == KVZ_VALUE_SIZE) {
            EXPECT_TRUE(Ok(result));
            // A value of exactly 256 bytes leaves no room for a NUL, so a caller must bound its
            // reading by the size.
            EXPECT_EQ(after, put + std::string(sizeof buffer - KVZ_VALUE_SIZE, '#'));
        } else {
            EXPECT_TRUE(Ok(result));
            // A shorter value gets one NUL and no padding: for length 1 the buffer holds 'a', a
            // NUL and 298 times '#'.
            EXPECT_EQ(after, put + '\0' + std::string(sizeof buffer - length - 1, '#'));
        }
    }
}

// The empty value, the shortest, and the three lengths around the limit: 255 gets a NUL, 256 gets
// none, 257 fails.
INSTANTIATE_TEST_SUITE_P(Lengths, ValueBufferTest,
                         ::testing::Values(0, 1, KVZ_VALUE_SIZE - 1, KVZ_VALUE_SIZE, KVZ_VALUE_SIZE + 1));

// The label becomes part of the test's name, so GoogleTest needs it unique in its suite and made
// of letters and digits only.
struct Tricky {
    const char* label;
    std::string value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Tricky.
// It shows the label in place of raw control bytes.
void PrintTo(const Tricky& value, std::ostream* out) { *out << value.label; }

class RoundTripTest : public KvzdllTest, public ::testing::WithParamInterface<Tricky> {};

// The value goes into the text and an attribute of a group with text only, and of a group
// with text and a child (mixed content), which holds it again.
TEST_P(RoundTripTest, ComesBackExactly) {
    // The library takes C strings, so a value in the table must hold no NUL: everything after it
    // would be left out of the test.
    const char* put = GetParam().value.c_str();
    ASSERT_TRUE(Ok(KVZ_newFile("Doc")));
    ASSERT_TRUE(Ok(KVZ_newGroup("plain")));
    // KVZ_newGroup adds to the selected group and does not select what it adds. Both groups must
    // therefore be made while "Doc" is still selected; after the next line "mixed" would land
    // inside "plain".
    ASSERT_TRUE(Ok(KVZ_newGroup("mixed")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("plain", 1)));
    ASSERT_TRUE(Ok(KVZ_putGroup("plain", put)));
    ASSERT_TRUE(Ok(KVZ_newAttribute("a")));
    ASSERT_TRUE(Ok(KVZ_putAttribute("a", put)));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("mixed", 1)));
    ASSERT_TRUE(Ok(KVZ_putGroup("mixed", put)));
    ASSERT_TRUE(Ok(KVZ_newGroup("child")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("child", 2)));
    ASSERT_TRUE(Ok(KVZ_putGroup("child", put)));
    ASSERT_TRUE(Ok(KVZ_newAttribute("a")));
    ASSERT_TRUE(Ok(KVZ_putAttribute("a", put)));
    ASSERT_TRUE(Ok(KVZ_writeFile("values.xml")));
    // Drops the document in memory, so that the values compared below can come only from the file.
    ASSERT_TRUE(Ok(KVZ_reset()));
    ExpectWellFormed("values.xml");

    ASSERT_TRUE(Ok(KVZ_readFile("values.xml", "Doc")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("plain", 1)));
    EXPECT_EQ(Value("plain"), put);
    EXPECT_EQ(Value("a"), put);
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("mixed", 1)));
    // The text must come back without the child's text and without any whitespace from laying out
    // the file.
    EXPECT_EQ(Value("mixed"), put);
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("child", 2)));
    EXPECT_EQ(Value("child"), put);
    EXPECT_EQ(Value("a"), put);
}

// An XML parser turns CR LF and a lone CR into a line feed, and tabs and line feeds in an
// attribute into spaces, so these survive only when written as character references. In "markup",
// the characters "&amp;" are themselves the value and must not come back as a single "&". The
// literals are split where a following letter would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTripTest,
    ::testing::Values(Tricky{"empty", ""}, Tricky{"spacesAround", "  leading and trailing  "},
                      Tricky{"oneSpace", " "}, Tricky{"oneTab", "\t"}, Tricky{"oneLineFeed", "\n"},
                      Tricky{"crLf", "\r\n"}, Tricky{"whitespaceOnly", " \t\r\n \n"},
                      Tricky{"crLfInside", "a\r\nb"}, Tricky{"loneCr", "a\rb\r"},
                      Tricky{"tabInside", "tab\tinside"}, Tricky{"markup", "& < > \" ' ]]> &amp; &#32;"},
                      Tricky{"nonAscii",
                             "Gr\xC3\xBC\xC3\x9F"
                             "e \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"},
                      Tricky{"edgeCharacters", "\x7F\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
                      Tricky{"fillsTheBuffer", Patterned(KVZ_VALUE_SIZE)}),
    [](const ::testing::TestParamInfo<Tricky>& info) { return info.param.label; });

struct NameCase {
    const char* label;
    std::string name;
    bool valid;
};

void PrintTo(const NameCase& name, std::ostream* out) { *out << name.label; }

class NameTest : public KvzdllTest, public ::testing::WithParamInterface<NameCase> {};

// A valid name must work for a group, an attribute and a root, and survive a file. An invalid one
// must be refused in all three places and leave the document as it was.
TEST_P(NameTest, OnlyXmlNamesNameGroupsAndAttributes) {
    const std::string& name = GetParam().name;
    ASSERT_TRUE(Ok(KVZ_newFile("Doc")));
    // A witness: its value, read after the refusals, shows that the document and its selection are
    // still there.
    ASSERT_TRUE(Ok(KVZ_newAttribute("kept")));
    ASSERT_TRUE(Ok(KVZ_putAttribute("kept", "yes")));
    if (GetParam().valid) {
        EXPECT_TRUE(Ok(KVZ_newGroup(name.c_str())));
        EXPECT_TRUE(Ok(KVZ_newAttribute(name.c_str())));
        // The parser takes back every name the library lets in.
        ASSERT_TRUE(Ok(KVZ_newFile(name.c_str())));
        ASSERT_TRUE(Ok(KVZ_writeFile("named.xml")));
        // KVZ_readFile compares the root with the name passed, so success means that the name came
        // back unchanged.
        EXPECT_TRUE(Ok(KVZ_readFile("named.xml", name.c_str())));
        return;
    }
    // The messages repeat the name byte for byte, even when it is empty or not valid UTF-8.
    const std::string quoted = "\"" + name + "\"";
    EXPECT_EQ(Failure(KVZ_newGroup(name.c_str())),
              "cannot add the group " + quoted + " to group \"Doc\": not an XML name");
    EXPECT_EQ(Failure(KVZ_newAttribute(name.c_str())),
              "cannot add the attribute " + quoted + " to group \"Doc\": not an XML name");
    EXPECT_EQ(Failure(KVZ_newFile(name.c_str())),
              "cannot start a document with the root " + quoted + ": not an XML name");
    // Must come before the last check, whose failed selection leaves no group selected for Value
    // to read. It also shows that the refused KVZ_newFile did not replace the document.
    EXPECT_EQ(Value("kept"), "yes");
    // Looking for an invalid name is no error of its own: it is simply not found, which also shows
    // that the refused KVZ_newGroup added nothing.
    EXPECT_EQ(Failure(KVZ_getFrstGroup(name.c_str(), 1)), "group \"Doc\" has no group " + quoted);
}

// Digits, the hyphen, the full stop and the middle dot may stand inside a name but not begin it,
// so each appears in both positions.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(NameCase{"letter", "a", true}, NameCase{"underscoreStart", "_x", true},
                      NameCase{"colonStart", ":ns", true},
                      NameCase{"hyphenDotDigit", "Part-number.2_b", true},
                      NameCase{"latinLetter", "\xC3\x84rger", true},
                      NameCase{"cjk", "\xE5\x90\x8D\xE5\x89\x8D", true},
                      NameCase{"middleDotInside",
                               "a\xC2\xB7"
                               "b",
                               true},
                      NameCase{"empty", "", false}, NameCase{"digitStart", "1a", false},
                      NameCase{"hyphenStart", "-a", false}, NameCase{"dotStart", ".a", false},
                      NameCase{"middleDotStart",
                               "\xC2\xB7"
                               "a",
                               false},
                      NameCase{"space", "a b", false}, NameCase{"markup", "a<b", false},
                      NameCase{"ampersand", "a&b", false}, NameCase{"quote", "a\"b", false},
                      NameCase{"controlCharacter", "a\x01", false}, NameCase{"invalidByte", "\xFF", false},
                      NameCase{"truncatedSequence", "a\xC3", false}, NameCase{"overlong", "\xC1\x81", false},
                      NameCase{"surrogate", "a\xED\xA0\x80", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

// The fault is the end of the message, the same for a group's text and an attribute; the test puts
// the start of each before it.
struct BadValue {
    const char* label;
    std::string value;
    const char* fault;
};

void PrintTo(const BadValue& bad, std::ostream* out) { *out << bad.label; }

class BadValueTest : public KvzdllTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueTest, IsRefusedAndTheOldValueStays) {
    const std::string fault = GetParam().fault;
    ASSERT_TRUE(Ok(KVZ_newFile("Doc")));
    ASSERT_TRUE(Ok(KVZ_putGroup("Doc", "old text")));
    ASSERT_TRUE(Ok(KVZ_newAttribute("a")));
    ASSERT_TRUE(Ok(KVZ_putAttribute("a", "old value")));
    EXPECT_EQ(Failure(KVZ_putGroup("Doc", GetParam().value.c_str())),
              "cannot set the text of group \"Doc\": " + fault);
    EXPECT_EQ(Failure(KVZ_putAttribute("a", GetParam().value.c_str())),
              "cannot set attribute \"a\" of group \"Doc\": " + fault);
    // Read only after both refusals, so a value cleared or half replaced by either call would
    // show.
    EXPECT_EQ(Value("Doc"), "old text");
    EXPECT_EQ(Value("a"), "old value");
}

// Two kinds of fault: a character that decodes but that XML forbids is given by its code point,
// bytes that do not decode only by their place. Places count from 1 and point at the first byte of
// the sequence: "ok\x0B" fails at byte 3, and a sequence cut after two bytes fails at byte 1, not
// where it breaks off.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(BadValue{"control", "\x01", "U+0001 at byte 1 is not an XML character"},
                      BadValue{"verticalTab", "ok\x0B", "U+000B at byte 3 is not an XML character"},
                      BadValue{"fffe", "x\xEF\xBF\xBE", "U+FFFE at byte 2 is not an XML character"},
                      BadValue{"ffff", "\xEF\xBF\xBF", "U+FFFF at byte 1 is not an XML character"},
                      BadValue{"invalidByte", "ab\xFF", "byte 3 is not valid UTF-8"},
                      BadValue{"truncated", "\xE6\x9D", "byte 1 is not valid UTF-8"},
                      BadValue{"overlong", "\xC0\xAF", "byte 1 is not valid UTF-8"},
                      BadValue{"surrogate", "a\xED\xA0\x80", "byte 2 is not valid UTF-8"},
                      BadValue{"beyondUnicode", "\xF4\x90\x80\x80", "byte 1 is not valid UTF-8"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return info.param.label; });

}  // namespace

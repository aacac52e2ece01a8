// Loading files: what is refused and how it is reported, encodings, entities, text in pieces.

#include <iconv.h>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include <array>
#include <filesystem>

#include "kvzdll_fixture.h"

namespace {

// text (UTF-8) in EBCDIC, code page 037.
std::string Ebcdic(std::string text) {
    // iconv_open takes the target encoding first and the source second, so this converts from
    // UTF-8 to code page 037. It reports failure with a pointer value of minus one, not with null.
    const iconv_t converter = iconv_open("IBM037", "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr)
    // Code page 037 uses one byte for each character and UTF-8 at least one, so twice the input is
    // more room than the conversion can need, and it cannot stop for lack of space. The surplus is
    // cut off below.
    std::string out(text.size() * 2, '\0');
    // iconv wants a pointer to non-const characters for its input, which is why text is taken by
    // value and not by const reference.
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // The call moves both pointers on and counts both lengths down as it goes. A return of minus
    // one would mean that it stopped early, at a character the code page lacks for example, and
    // the case built on it would then test a truncated document.
    EXPECT_NE(iconv(converter, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);
    // outLeft is now the part of the buffer not written. For 10 ASCII characters the buffer starts
    // at 20 bytes, 10 are left over, and the result is cut to 10; without this the file would end
    // in NUL bytes.
    out.resize(out.size() - outLeft);
    return out;
}

// What is put at the name before the read. For kMissing nothing is created, so the read meets a
// name that does not exist.
enum class Kind { kMissing, kFile, kFolder, kFifo };

// One refusal: what to put at Qarvex.xml and how the message about it has to begin.
struct BadFile {
    const char* label;
    Kind kind;
    // Used for kFile alone. It is a std::string because some cases hold NUL bytes, which a C
    // string would end at; those are built with an explicit length, as the 5 bytes of "<\0d/>"
    // are.
    std::string bytes;
    // The start of the message, not all of it. Cases about content mostly stop after the rule, as
    // in "element:", so the wording behind it may change without touching the table.
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case, in
// place of a dump of the struct's bytes.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.label; }

// Joins the library's fixture with a parameter, so that a case is its own test and starts from the
// fixture's own set-up.
class BadFileTest : public KvzdllTest, public ::testing::WithParamInterface<BadFile> {};

// Puts the bad thing in place, opens a document, then reads. Two results are checked: the message
// of the failed read, and that the document opened before it is gone as well.
TEST_P(BadFileTest, IsRefusedAndLeavesNoDocument) {
    const BadFile& bad = GetParam();
    switch (bad.kind) {
        case Kind::kMissing: break;
        case Kind::kFile: PutFileBytes("Qarvex.xml", bad.bytes); break;
        case Kind::kFolder: std::filesystem::create_directory("Qarvex.xml"); break;
        // An open of a FIFO for reading waits until some process opens it for writing, and none
        // does here. A read that opened it in the plain way would hang the test instead of failing
        // it.
        case Kind::kFifo: ASSERT_EQ(::mkfifo("Qarvex.xml", 0600), 0); break;
    }
    // There has to be an open document before the read. Without one, the last check would pass
    // even if a failed read left the earlier document in place.
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    // A file that breaks a rule is told by its line, column and rule, not by the wording.
    EXPECT_THAT(Failure(KVZ_readFile("Qarvex.xml", "Order")), ::testing::StartsWith(bad.error));
    // A failed read does not fall back to the document that was open: a call that needs one now
    // reports that there is none.
    EXPECT_EQ(Failure(KVZ_newGroup("Date")), "no document is open");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFile{"missing", Kind::kMissing, "", "cannot read \"Qarvex.xml\": No such file or directory"},
        BadFile{"empty", Kind::kFile, "",
                "\"Qarvex.xml\" line 1, column 1: element: the document has no root element"},
        BadFile{"byteOrderMarkOnly", Kind::kFile, "\xEF\xBB\xBF",
                "\"Qarvex.xml\" line 1, column 1: element: the document has no root element"},
        BadFile{"folder", Kind::kFolder, "", "\"Qarvex.xml\" is a folder"},
        BadFile{"fifo", Kind::kFifo, "", "\"Qarvex.xml\" is not a regular file"},
        BadFile{"whitespaceOnly", Kind::kFile, " \n  ", "\"Qarvex.xml\" line 2, column 3: element:"},
        BadFile{"tagMismatch", Kind::kFile, "<Order>\n  <Date>\n  </Dat>\n</Order>\n",
                "\"Qarvex.xml\" line 3, column 5: element:"},
        BadFile{"crLfLines", Kind::kFile, "<Order>\r\n<A>\r\n\r<B x=1/>\r\n</A></Order>",
                "\"Qarvex.xml\" line 4, column 6: syntax:"},
        BadFile{"columnInCharacters", Kind::kFile,
                "<Order>\n<Gr\xC3\xBC\xC3\x9F"
                "e></Gr\xC3\xBC>",
                "\"Qarvex.xml\" line 2, column 10: element:"},
        BadFile{"byteOrderMark", Kind::kFile, "\xEF\xBB\xBF<Order></Ordr>",
                "\"Qarvex.xml\" line 1, column 10: element:"},
        BadFile{"utf16", Kind::kFile, Utf16le("<Order>\n</Ordr>"),
                "\"Qarvex.xml\" line 2, column 3: element:"},
        BadFile{"unclosed", Kind::kFile, "<Order>\n<Date>", "\"Qarvex.xml\" line 2, column 7: element:"},
        BadFile{"twoRoots", Kind::kFile, "<Order/>\n<Order/>\n", "\"Qarvex.xml\" line 2, column 1: element:"},
        BadFile{"wrongRoot", Kind::kFile, "<Foo><Order/></Foo>",
                "root of \"Qarvex.xml\" is \"Foo\", expected \"Order\""},
        BadFile{"duplicateAttribute", Kind::kFile, "<Order a=\"1\" a=\"2\"/>",
                "\"Qarvex.xml\" line 1, column 14: attribute:"},
        BadFile{"lessThanInAttribute", Kind::kFile, "<Order a=\"<\"/>",
                "\"Qarvex.xml\" line 1, column 11: attribute:"},
        BadFile{"bareAmpersand", Kind::kFile, "<Order>Smith & Sons</Order>",
                "\"Qarvex.xml\" line 1, column 15: name:"},
        BadFile{"cdataEndInText", Kind::kFile, "<Order>a]]>b</Order>",
                "\"Qarvex.xml\" line 1, column 9: syntax:"},
        BadFile{"doubleHyphenInComment", Kind::kFile, "<Order><!-- a -- b --></Order>",
                "\"Qarvex.xml\" line 1, column 15: syntax:"},
        BadFile{"controlCharacter", Kind::kFile, "<Order>\x01</Order>",
                "\"Qarvex.xml\" line 1, column 8: character:"},
        BadFile{"nulReference", Kind::kFile, "<Order a=\"x&#0;y\"/>",
                "\"Qarvex.xml\" line 1, column 12: character:"},
        BadFile{"surrogateReference", Kind::kFile, "<Order>&#xD800;</Order>",
                "\"Qarvex.xml\" line 1, column 8: character:"},
        BadFile{"notACharacter", Kind::kFile, "<Order>\xEF\xBF\xBF</Order>",
                "\"Qarvex.xml\" line 1, column 8: character:"},
        // Characters outside ASCII in a run, checked one after the other: the fault is where it stands.
        BadFile{"faultInRunOfText", Kind::kFile, "<Order>\xE7\x94\x9F\xC3\xA9\xEF\xBF\xBEx</Order>",
                "\"Qarvex.xml\" line 1, column 10: character:"},
        BadFile{"faultInRunOfValue", Kind::kFile, "<Order a=\"\xC3\xA9\xE7\x94\x9F\xFF\"/>",
                "\"Qarvex.xml\" line 1, column 13: encoding:"},
        BadFile{"textAfterRoot", Kind::kFile, "<Order/>\ntext", "\"Qarvex.xml\" line 2, column 1: element:"},
        BadFile{"secondDeclaration", Kind::kFile, "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><Order/>",
                "\"Qarvex.xml\" line 1, column 22: syntax:"},
        BadFile{"combiningNameStart", Kind::kFile,
                "<Order><\xCC\x80"
                "a/></Order>",
                "\"Qarvex.xml\" line 1, column 9: name:"},
        BadFile{"undeclaredEntity", Kind::kFile, "<Order>&nobody;</Order>",
                "\"Qarvex.xml\" line 1, column 8: reference:"},
        BadFile{"unknownEncoding", Kind::kFile,
                "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><Order/>",
                "\"Qarvex.xml\" line 1, column 31: encoding:"},
        BadFile{"encodingAgainstByteOrderMark", Kind::kFile,
                Utf16le("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Order/>"),
                "\"Qarvex.xml\" line 1, column 31: encoding:"},
        BadFile{"notValidInDeclaredEncoding", Kind::kFile,
                "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<Order>M\xFCller</Order>",
                "\"Qarvex.xml\" line 2, column 9: encoding:"},
        BadFile{"recursiveEntity", Kind::kFile,
                "<!DOCTYPE Order [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><Order>&a;</Order>",
                "\"Qarvex.xml\" line 1, column 61: entity:"},
        // The XML declaration's version is "1." and digits.
        BadFile{"versionTwo", Kind::kFile, "<?xml version=\"2.0\"?><Order/>",
                "\"Qarvex.xml\" line 1, column 16: declaration:"},
        BadFile{"versionWithoutMinor", Kind::kFile, "<?xml version='1'?><Order/>",
                "\"Qarvex.xml\" line 1, column 16: declaration:"},
        BadFile{"versionWithLetter", Kind::kFile, "<?xml version='1.0a'?><Order/>",
                "\"Qarvex.xml\" line 1, column 16: declaration:"},
        BadFile{"versionEmpty", Kind::kFile, "<?xml version=''?><Order/>",
                "\"Qarvex.xml\" line 1, column 16: declaration:"},
        // The declaration is read only as far as its first byte that is no ASCII.
        BadFile{
            "declarationCutByNonAscii", Kind::kFile,
            "<?xml version=\"1.0\" encoding=\"UTF-8\xC3\xA9\"?><Order/>",
            "\"Qarvex.xml\" line 1, column 30: declaration: a value of the XML declaration is not closed"},
        // 4.3.3: UTF-16 with neither a byte order mark nor an encoding declaration.
        BadFile{"utf16WithoutMarkOrDeclaration", Kind::kFile,
                Utf16le("<?xml version=\"1.0\"?><Order/>").substr(2),
                "\"Qarvex.xml\" line 1, column 1: encoding:"},
        // A character reference is no part of a name.
        BadFile{"referenceInName", Kind::kFile, "<Order><a&#xC0;/></Order>",
                "\"Qarvex.xml\" line 1, column 10: syntax:"},
        // A character that XML does not allow is the fault wherever it stands.
        BadFile{"nulAfterLessThan", Kind::kFile, std::string("<\0d/>", 5),
                "\"Qarvex.xml\" line 1, column 2: character:"},
        BadFile{"nulBeforeAttribute", Kind::kFile, std::string("<Order a='1'\0/>", 15),
                "\"Qarvex.xml\" line 1, column 13: character:"},
        BadFile{"nulInDoctype", Kind::kFile, std::string("<!DOCTYPE Order [\0]><Order/>", 27),
                "\"Qarvex.xml\" line 1, column 18: character:"},
        // A default may refer only to an entity declared before it, whatever else the DTD holds.
        BadFile{"defaultBeforeItsEntityAfterParameterEntity", Kind::kFile,
                "<!DOCTYPE d [<!ENTITY % p \"\"> %p; <!ATTLIST d a CDATA \"&e;\"><!ENTITY e \"v\">]><d/>",
                "\"Qarvex.xml\" line 1, column 56: reference:"},
        BadFile{"defaultBeforeItsEntityBesideExternalSubset", Kind::kFile,
                "<!DOCTYPE d SYSTEM \"x.dtd\" [<!ATTLIST d a CDATA \"&e;\"><!ENTITY e \"v\">]><d/>",
                "\"Qarvex.xml\" line 1, column 50: reference:"},
        // Standalone, what a parameter entity declares does not count for a reference outside one.
        BadFile{"standaloneEntityFromParameterEntity", Kind::kFile,
                "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE d [<!ENTITY % p \"<!ENTITY e 'v'>\"> "
                "%p;]><Order>&e;</Order>",
                "\"Qarvex.xml\" line 1, column 96: reference:"},
        BadFile{
            "standaloneDefaultOfEntityFromParameterEntity", Kind::kFile,
            "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE d [<!ENTITY % p \"<!ENTITY e 'v'>\"> %p;\n"
            "<!ATTLIST d a CDATA \"&e;\">]><d/>",
            "\"Qarvex.xml\" line 3, column 22: reference:"},
        BadFile{"standaloneParameterEntityFromParameterEntity", Kind::kFile,
                "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE d [<!ENTITY % p \"<!ENTITY &#37; q "
                "''>\">\n"
                "%p; %q;]><d/>",
                "\"Qarvex.xml\" line 3, column 5: reference:"},
        // The place of the default itself, not of what a parameter entity declares after it.
        BadFile{"standaloneUndeclaredInDefaultBeforeParameterEntity", Kind::kFile,
                "<?xml version=\"1.0\" standalone=\"yes\"?>\n<!DOCTYPE d [\n<!ATTLIST d a CDATA \"&u;\">\n"
                "<!ENTITY % p \"<!ATTLIST d b CDATA '&#38;u;'>\">\n%p;\n]>\n<d/>",
                "\"Qarvex.xml\" line 3, column 22: reference:"},
        // Any name of an encoding of 16 or 32 bits contradicts bytes without a mark, in any case.
        BadFile{"utf16NameOnAsciiBytes", Kind::kFile, "<?xml version=\"1.0\" encoding=\"Utf-16\"?><d/>",
                "\"Qarvex.xml\" line 1, column 31: encoding:"},
        BadFile{"ucs2NameOnAsciiBytes", Kind::kFile, "<?xml version=\"1.0\" encoding=\"UCS-2\"?><d/>",
                "\"Qarvex.xml\" line 1, column 31: encoding:"},
        BadFile{"ucs4NameOnAsciiBytes", Kind::kFile, "<?xml version=\"1.0\" encoding=\"ucs-4le\"?><d/>",
                "\"Qarvex.xml\" line 1, column 31: encoding:"},
        BadFile{"ebcdicNameOnAsciiBytes", Kind::kFile, "<?xml version=\"1.0\" encoding=\"IBM037\"?><d/>",
                "\"Qarvex.xml\" line 1, column 31: encoding:"},
        BadFile{"ebcdicInUnknownEncoding", Kind::kFile,
                Ebcdic("<?xml version=\"1.0\" encoding=\"EBCDIC-NOWHERE\"?><Order/>"),
                "\"Qarvex.xml\" line 1, column 31: encoding: unsupported encoding"},
        BadFile{"ebcdicWithoutEncoding", Kind::kFile, Ebcdic("<?xml version=\"1.0\"?><Order/>"),
                "\"Qarvex.xml\" line 1, column 1: encoding:"},
        BadFile{"ebcdicAsAscii", Kind::kFile, Ebcdic("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><Order/>"),
                "\"Qarvex.xml\" line 1, column 31: encoding:"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.label; });

// U+00C0 in UTF-8, followed below by text that reads like hexadecimal digits.
const std::string kAGrave = "\xC3\x80";

// A value that a well-formed file holds, as the cursor reads it from the root.
struct ReadValue {
    // Also the name of the test case, through the generator at the end of the instantiation, so it
    // has to be unique in the table and made of letters, digits and underscores.
    const char* label;
    // The file exactly as stored, in whatever encoding the case is about. Some are computed, by
    // Ebcdic or by repeating a character.
    std::string bytes;
    const char* name;  // the root's own name for its text, else one of its attributes
    // Expected in UTF-8 whatever the file's encoding: the byte 0x80 of the windows-1252 case comes
    // back as the three bytes E2 82 AC.
    std::string value;
};

// Shows the label in the report of a failure, as for BadFile.
void PrintTo(const ReadValue& read, std::ostream* out) { *out << read.label; }

// The counterpart of BadFileTest for files that have to be accepted.
class ReadValueTest : public KvzdllTest, public ::testing::WithParamInterface<ReadValue> {};

// No call moves the cursor between the read and the look-up, so this also relies on a successful
// read leaving the cursor at the root.
TEST_P(ReadValueTest, IsWhatTheDocumentHolds) {
    const ReadValue& read = GetParam();
    PutFileBytes("Qarvex.xml", read.bytes);
    // Asserted rather than expected: after a failed read there is no document, and the comparison
    // below would only add a second, misleading failure.
    ASSERT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
    EXPECT_EQ(Value(read.name), read.value);
}

// Whitespace between elements is dropped when the element holds no other text, as in
// indentationIsNoValue, but kept when it is the whole content or stands beside real text: "x<a/>
// <b/>y" reads "x y". In an attribute a tab or line end becomes a space, and only a tokenized type
// also trims and joins them, so " 1  2 " reads "1 2". An entity declared as "&#38;#xC0;" holds
// "&#xC0;", which becomes one character when the entity is referenced; written directly in text,
// the same characters are resolved once and stay "&#xC0;". The runs of 70 spaces are longer than
// four blocks of 16.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadValueTest,
    ::testing::Values(
        ReadValue{"entityInText", "<!DOCTYPE Order [<!ENTITY n \"Snow&#77;an\">]><Order>&n;!</Order>",
                  "Order", "SnowMan!"},
        ReadValue{"entityInAttribute", "<!DOCTYPE Order [<!ENTITY n \"Snow\">]><Order a=\"&n;Man\"/>", "a",
                  "SnowMan"},
        ReadValue{"entityWithMarkup",
                  "<!DOCTYPE Order [<!ENTITY i \"<b>in</b>\"><!ENTITY o \"[&i;]\">]><Order>&o;</Order>",
                  "Order", "[]"},
        ReadValue{"attributeDefault", "<!DOCTYPE Order [<!ATTLIST Order d CDATA \"x y\">]><Order/>", "d",
                  "x y"},
        ReadValue{"tokenizedValueNormalised",
                  "<!DOCTYPE Order [<!ATTLIST Order t NMTOKENS #IMPLIED>]><Order t=\" 1  2 \"/>", "t", "1 2"},
        ReadValue{"cdataValueKeepsSpaces", "<Order a=\" 1\t 2\n\"/>", "a", " 1  2 "},
        ReadValue{"spaceBetweenCdata", "<Order><![CDATA[Acme]]> <![CDATA[Ltd]]></Order>", "Order",
                  "Acme Ltd"},
        ReadValue{"spaceInMixedContent", "<Order>x<a/> <b/>y</Order>", "Order", "x y"},
        ReadValue{"indentationIsNoValue", "<Order>\n  <a/>\n  <b/>\n</Order>", "Order", ""},
        ReadValue{"spaceAloneIsAValue", "<Order>  </Order>", "Order", "  "},
        ReadValue{"referencedSpaceIsAValue", "<Order>&#32;<a/>\n</Order>", "Order", " \n"},
        // What an entity brings is no whitespace written as such, even all of it white.
        ReadValue{"entityOfSpaceIsAValue", "<!DOCTYPE Order [<!ENTITY sp \" \">]><Order>&sp;<e/></Order>",
                  "Order", " "},
        ReadValue{"entityOfReferencedSpaceIsAValue",
                  "<!DOCTYPE Order [<!ENTITY sp \"&#32;\">]><Order>&sp;<e/></Order>", "Order", " "},
        ReadValue{"spaceBetweenElementsOfEntityIsAValue",
                  "<!DOCTYPE Order [<!ENTITY x \"<a/>\n<b/>\">]><Order>&x;</Order>", "Order", "\n"},
        ReadValue{
            "ebcdic",
            Ebcdic("<?xml version=\"1.0\" encoding=\"IBM037\"?>\n<Order a=\"[x]\">Gr\u00FC\u00DF</Order>"),
            "Order", "Gr\u00FC\u00DF"},
        // The content starts after the declaration as it stands once its line ends are normalised.
        ReadValue{"declarationOverCrLfLines", "<?xml version=\"1.0\"\r\n?><Order>x</Order>", "Order", "x"},
        ReadValue{"lineEndsNormalised", "<Order>a\r\nb\rc&#13;</Order>", "Order", "a\nb\nc\r"},
        // The scans of text and tags look at 16 bytes at once (text_scan.h), so some values and
        // tags span blocks.
        ReadValue{"mixedContentAcrossBlocks",
                  "<Order>" + std::string(70, ' ') + "x<a/>" + std::string(70, ' ') + "<b/></Order>", "Order",
                  std::string(70, ' ') + "x" + std::string(70, ' ')},
        ReadValue{"greaterThanInText", "<Order>a > b</Order>", "Order", "a > b"},
        // A character reference of any length is one character, whatever follows it, and so is
        // one that an entity builds out of two references.
        ReadValue{"referenceWithLeadingZeros", "<Order>&#x0000000C0;E9.</Order>", "Order", kAGrave + "E9."},
        ReadValue{"referenceAfterSystemLiteral", "<!DOCTYPE Order SYSTEM \"<!--\"><Order>&#xC0;E9.</Order>",
                  "Order", kAGrave + "E9."},
        ReadValue{"referenceBuiltByEntity",
                  "<!DOCTYPE Order [<!ENTITY e \"&#38;&#35;xC0;E9.\">]><Order>&e;</Order>", "Order",
                  kAGrave + "E9."},
        ReadValue{"undeclaredThroughEntityInAttribute",
                  "<!DOCTYPE Order SYSTEM 'x' [<!ENTITY e 'p&u;q'>]><Order a='&e;'/>", "a", "p&u;q"},
        ReadValue{"quotesInText", "<Order>say \"it's\"</Order>", "Order", "say \"it's\""},
        ReadValue{"apostropheQuotedValue", "<Order a='x\"y>' b=\"it's\"/>", "a", "x\"y>"},
        ReadValue{"longTagAcrossBlocks", "<Order " + std::string(100, 'z') + "=\"1\" a=\"2\"/>", "a", "2"},
        ReadValue{"fifthEditionName", "<Order a\xC4\xB2=\"1\"/>", "a\xC4\xB2", "1"},
        ReadValue{"windows1252",
                  "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Order>M\xFCller \x80</Order>", "Order",
                  "M\xC3\xBCller \xE2\x82\xAC"},
        ReadValue{"koi8r", "<?xml version='1.0' encoding='KOI8-R'?><Order>\xF0\xD2\xC9</Order>", "Order",
                  "\xD0\x9F\xD1\x80\xD0\xB8"},
        ReadValue{"unreadExternalSubset",
                  "<!DOCTYPE Order SYSTEM \"order.dtd\"><Order a=\"&e;!\">&e;&amp;</Order>", "a", "&e;!"},
        // Character references are turned into characters once where they are written, and
        // again in an entity's value where the entity is referenced.
        ReadValue{"referenceTwiceInEntityText",
                  "<!DOCTYPE Order [<!ENTITY e \"&#38;#xC0;\">]><Order>&e;1.</Order>", "Order",
                  kAGrave + "1."},
        ReadValue{"referenceTwiceInEntityAttribute",
                  "<!DOCTYPE Order [<!ENTITY e \"&#38;#xC0;\">]><Order a=\"&e;1.\"/>", "a", kAGrave + "1."},
        ReadValue{"referenceToAmpersandInText", "<Order>&#38;#xC0;1.</Order>", "Order", "&#xC0;1."},
        ReadValue{"commentOpenInEntityValue",
                  "<!DOCTYPE Order [<!ENTITY a \"&#xC0;\"><!ENTITY c \"<!--\">]><Order>&#xC0;1.</Order>",
                  "Order", kAGrave + "1."},
        ReadValue{"unreadExternalSubsetInText",
                  "<!DOCTYPE Order SYSTEM \"order.dtd\"><Order>&e;&amp;</Order>", "Order", "&e;&"}),
    [](const ::testing::TestParamInfo<ReadValue>& info) { return info.param.label; });

// A document type declaration that declares nothing changes nothing: a document with one and
// the same document without it read, replace and write alike.
class TextFormsTest : public KvzdllTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The file written after reading bytes and replacing the text of the root's first child.
    std::string Rewritten(const std::string& bytes) {
        // Replaces what an earlier call wrote under the same name, so each call starts from its
        // own bytes and the result does not depend on which call came first.
        PutFileBytes("Qarvex.xml", bytes);
        // Expected, not asserted: the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
        // The bars keep neighbouring values apart, so that text moving from one value to the next
        // cannot give the same joined string.
        std::string texts = Value("Order") + "|";
        // A return of 0 means that there is no such child, as in "<Order/>"; the replacement is
        // then skipped and only the root's text and the written file are compared.
        if (KVZ_getFrstGroup("A", 1) != 0) {
            texts += Value("A") + "|";
            EXPECT_TRUE(Ok(KVZ_putGroup("A", "new")));
            // Read a second time to show the new text through the cursor as well, before the file
            // is written.
            texts += Value("A") + "|";
        }
        // Overwrites the input, so what is returned below is the library's output and not the
        // bytes put there at the start.
        EXPECT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
        return texts + FileBytes("Qarvex.xml");
    }
};

// Runs the same steps on the document with and without the declaration and compares everything
// they gave, values and written bytes, as one string.
TEST_P(TextFormsTest, ReadReplaceAndWriteAlike) {
    const std::string plain = GetParam();
    // The two calls may run in either order, but never interleaved, and each reads its file
    // afresh. Since the written bytes are part of the result, equality also requires that the
    // document type declaration is not written back.
    EXPECT_EQ(Rewritten(plain), Rewritten("<!DOCTYPE Order>" + plain));
}

// No name generator is given, so the cases are numbered. They cover text, whitespace alone and
// nothing at all, in the root and in its child, with and without siblings and indentation.
INSTANTIATE_TEST_SUITE_P(Documents, TextFormsTest,
                         ::testing::Values("<Order>text</Order>", "<Order>  </Order>", "<Order/>",
                                           "<Order>\n  <A x=\"1\">v</A>\n  <B> </B>\n  <C/>\n</Order>",
                                           "<Order><A> </A></Order>", "<Order><A/><B>b</B></Order>",
                                           "<Order><A>a</A>x</Order>"));

using ReadFileTest = KvzdllTest;

// The bound on what entities bring into content counts bytes, the same whatever characters an
// entity holds: 2000 references to 1000 "\xC3\xA9" read as 2000 to 1000 "ee" do.
// A name of a megabyte costs a message of its first 256 characters, whichever call quotes it.
TEST_F(ReadFileTest, AnErrorQuotesAHugeNameInPart) {
    // One character of two bytes and then 1048576 of one byte: 1048578 bytes in 1048577
    // characters. The two-byte start makes a cut after 256 bytes differ from a cut after 256
    // characters.
    const std::string name = "\xC3\xA9" + std::string(std::size_t{1} << 20, 'N');
    // The expected quotation: 256 characters, which are the accented one and 255 letters, and then
    // the number of bytes left out.
    const auto quoted = [](std::size_t more) {
        return "\"\xC3\xA9" + std::string(255, 'N') + "\" (and " + std::to_string(more) + " bytes more)";
    };
    // The file is well-formed. It is refused only because its root is not the one asked for, which
    // makes the message quote the root's name.
    PutFileBytes("Qarvex.xml", "<" + name + "/>");
    // The 256 quoted characters take 2 + 255 = 257 bytes, so 1048578 - 257 = 1048321 are reported
    // as left out.
    EXPECT_EQ(Failure(KVZ_readFile("Qarvex.xml", "Order")),
              "root of \"Qarvex.xml\" is " + quoted(name.size() - 257) + ", expected \"Order\"");
    // The space at the end is what makes this no XML name. It also makes the string one byte
    // longer than name, so one byte more is left out: 1048322, which is name.size() - 256.
    EXPECT_EQ(Failure(KVZ_newFile((name + " ").c_str())),
              "cannot start a document with the root " + quoted(name.size() - 256) + ": not an XML name");
}

// Builds the same document twice, with an entity of equal size in bytes but not in characters, and
// requires that both are read.
TEST_F(ReadFileTest, EntityExpansionIsBoundedAlikeForEveryCharacter) {
    // Both strings are two bytes long, the first being one character and the second two. A count
    // of characters would see half as much in the first document as in the second.
    for (const std::string character : {"\xC3\xA9", "ee"}) {
        std::string value;
        // The entity's value is 2000 bytes in either round.
        for (int i = 0; i < 1000; ++i) value += character;
        std::string document = "<!DOCTYPE Order [<!ENTITY e \"" + value + "\">]><Order>";
        // With 2000 references the content grows to 2000 * 2000 = 4000000 bytes, from a file of
        // only some thousands.
        for (int i = 0; i < 2000; ++i) document += "&e;";
        PutFileBytes("Qarvex.xml", document + "</Order>");
        // Expected and not asserted, so that the second string is tried even when the first fails;
        // the string appended to the message tells which one it was.
        EXPECT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order"))) << character;
    }
}

// The file is put together from three pieces, and the numeric attribute and the text after it
// check that the pieces join into one run of 16-bit units.
TEST_F(ReadFileTest, Utf16WithByteOrderMarkIsRead) {
    std::string bytes = Utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Order n=\"1234\">Gr");
    // Low byte first, as in the rest of the file. The unit is written by hand instead of going
    // through Utf16le.
    bytes += {'\xFC', '\0'};  // U+00FC
    // Utf16le starts its result with a byte order mark, which belongs only at the start of a file.
    // Left in here, it would be read as the character U+FEFF and become part of the text.
    bytes += Utf16le("</Order>").substr(2);
    PutFileBytes("Qarvex.xml", bytes);
    ASSERT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
    EXPECT_EQ(Value("n"), "1234");
    EXPECT_EQ(Value("Order"), "Gr\xC3\xBC");
}

// The root's text is in four places: "a", the CDATA section, "d", and "e" behind the child. They
// read as one value in document order, and a replacement has to remove them all.
TEST_F(ReadFileTest, TextInPiecesIsOneValueAndPutGroupReplacesItAll) {
    PutFileBytes("Qarvex.xml", "<Order>a<![CDATA[<b> & c]]>d<Child/>e</Order>");
    ASSERT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
    // The markup characters inside the CDATA section come back as plain characters, and the child
    // between "d" and "e" leaves no trace in the value.
    EXPECT_EQ(Value("Order"), "a<b> & cde");
    // Replaces text only: the element Child stays. Had only the first piece been replaced, the
    // look-up below would still find the others behind "new".
    ASSERT_TRUE(Ok(KVZ_putGroup("Order", "new")));
    EXPECT_EQ(Value("Order"), "new");
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    // The new text stands where the first piece was, before the child, and nothing is left behind
    // it. The declaration and the last line end come from the writer, as the input had neither.
    EXPECT_EQ(FileBytes("Qarvex.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order>new<Child/></Order>\n");
}

// The value is kept but not the form it was written in: the section is gone from the output, so
// its special characters have to be escaped there.
TEST_F(ReadFileTest, CdataIsWrittenAsText) {
    PutFileBytes("Qarvex.xml", "<Order><![CDATA[<b> & c]]></Order>");
    ASSERT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(FileBytes("Qarvex.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order>&lt;b&gt; &amp; c</Order>\n");
}

// The pieces add up to 200 + (KVZ_VALUE_SIZE - 199) = KVZ_VALUE_SIZE + 1 bytes, one too many. The
// second piece alone would fit, so a check made piece by piece could miss the excess.
TEST_F(ReadFileTest, TextInPiecesIsMeasuredWholeForTheBuffer) {
    PutFileBytes("Qarvex.xml", "<Order>" + std::string(200, 'a') + "<![CDATA[" +
                                   std::string(KVZ_VALUE_SIZE - 199, 'b') + "]]></Order>");
    ASSERT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
    // Filled with zeros, so that a single letter copied into it before the refusal would show in
    // the comparison at the end.
    std::array<char, KVZ_VALUE_SIZE> buffer{};
    // The message gives the length of the whole value, not of the piece at which the limit was
    // passed.
    EXPECT_EQ(Failure(KVZ_getAttribute("Order", buffer.data())),
              "text of group \"Order\" is " + std::to_string(KVZ_VALUE_SIZE + 1) + " bytes; at most " +
                  std::to_string(KVZ_VALUE_SIZE) + " fit");
    // The refusal comes before anything is copied: the caller's buffer is untouched and does not
    // hold a shortened value.
    EXPECT_EQ(buffer, (std::array<char, KVZ_VALUE_SIZE>{}));
}

}  // namespace

// Loading files: what is refused and how it is reported, encodings, entities, text in pieces.

#include <sys/stat.h>

#include <array>
#include <filesystem>

#include "kvzdll_fixture.h"

namespace {

// Each test puts something under one file name, reads it through the KVZ calls and checks either
// the exact failure message or what the opened document then gives back. The refused inputs run as
// one parameterised test over a table of BadFile entries, in which Kind picks what is created at
// the path. The other tests load well-formed documents and look at them through value(),
// KVZ_getAttribute or a written copy. The calls pass no handle and work on the document the
// library holds open, so the read has to come before the queries.
enum class Kind { missing, file, folder, fifo };

struct BadFile {
    const char* label;
    Kind kind;
    // Written for Kind::file only; the other kinds carry an empty string.
    std::string bytes;
    const char* error;
};

// googletest finds this by argument-dependent lookup and shows the label instead of the struct's
// raw bytes.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.label; }

class BadFileTest : public KvzdllTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsRefusedAndLeavesNoDocument) {
    const BadFile& bad = GetParam();
    switch (bad.kind) {
        case Kind::missing: break;
        case Kind::file: putFileBytes("Qarvex.xml", bad.bytes); break;
        case Kind::folder: std::filesystem::create_directory("Qarvex.xml"); break;
        // Opening a FIFO for reading normally blocks until a writer comes, and none comes here, so
        // a read that did not turn it away could hang the test.
        case Kind::fifo: ASSERT_EQ(::mkfifo("Qarvex.xml", 0600), 0); break;
    }
    // A document is opened first so that the last check means something: the refused read must
    // also drop the document that was open before it.
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    EXPECT_EQ(failure(KVZ_readFile("Qarvex.xml", "Order")), bad.error);
    EXPECT_EQ(failure(KVZ_newGroup("Date")), "no document is open");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadFile{"missing", Kind::missing, "",
                              "cannot read \"Qarvex.xml\": No such file or directory"},
                      BadFile{"empty", Kind::file, "", "\"Qarvex.xml\" is empty"},
                      BadFile{"folder", Kind::folder, "", "\"Qarvex.xml\" is a folder"},
                      BadFile{"fifo", Kind::fifo, "", "\"Qarvex.xml\" is not a regular file"},
                      BadFile{"whitespaceOnly", Kind::file, " \n  ",
                              "\"Qarvex.xml\" line 2, column 3: no document element found"},
                      BadFile{"tagMismatch", Kind::file, "<Order>\n  <Date>\n  </Dat>\n</Order>\n",
                              "\"Qarvex.xml\" line 3, column 5: start-end tags mismatch"},
                      BadFile{"crLfLines", Kind::file, "<Order>\r\n<A>\r\n\r<B x=1/>\r\n</A></Order>",
                              "\"Qarvex.xml\" line 4, column 6: error parsing element attribute"},
                      BadFile{"columnInCharacters", Kind::file,
                              "<Order>\n<Gr\xC3\xBC\xC3\x9F"
                              "e></Gr\xC3\xBC>",
                              "\"Qarvex.xml\" line 2, column 10: start-end tags mismatch"},
                      BadFile{"byteOrderMark", Kind::file, "\xEF\xBB\xBF<Order></Ordr>",
                              "\"Qarvex.xml\" line 1, column 10: start-end tags mismatch"},
                      BadFile{"utf16", Kind::file, utf16le("<Order>\n</Ordr>"),
                              "\"Qarvex.xml\" line 2, column 3: start-end tags mismatch"},
                      BadFile{"unclosed", Kind::file, "<Order>\n<Date>",
                              "\"Qarvex.xml\" line 2, column 6: start-end tags mismatch"},
                      BadFile{"twoRoots", Kind::file, "<Order/>\n<Order/>\n",
                              "\"Qarvex.xml\" has more than one root element"},
                      BadFile{"wrongRoot", Kind::file, "<Foo><Order/></Foo>",
                              "root of \"Qarvex.xml\" is \"Foo\", expected \"Order\""}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.label; });

using ReadFileTest = KvzdllTest;

TEST_F(ReadFileTest, Utf16WithByteOrderMarkIsRead) {
    std::string bytes = utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Order n=\"1234\">Gr");
    // Low byte first, and given as a list of chars because a plain string literal would end at the
    // zero.
    bytes += {'\xFC', '\0'};  // U+00FC
    // Drops the byte order mark that utf16le puts in front, which belongs only at the start of the
    // file.
    bytes += utf16le("</Order>").substr(2);
    putFileBytes("Qarvex.xml", bytes);
    ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
    EXPECT_EQ(value("n"), "1234");
    EXPECT_EQ(value("Order"), "Gr\xC3\xBC");
}

// Only the predefined entity and the character reference are resolved, to "<" and "A". References
// to entities declared in the DOCTYPE stay as written, in attributes and in text, so the file
// named by outer never gets into a value.
TEST_F(ReadFileTest, EntitiesOfTheDoctypeStayLiteral) {
    putFileBytes("Qarvex.xml",
                 "<!DOCTYPE Order [\n"
                 "  <!ENTITY inner \"expanded\">\n"
                 "  <!ENTITY outer SYSTEM \"file:///etc/passwd\">\n"
                 "]>\n"
                 "<Order a=\"&inner;\">&inner;&outer;&lt;&#65;</Order>");
    ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
    EXPECT_EQ(value("a"), "&inner;");
    EXPECT_EQ(value("Order"), "&inner;&outer;<A");
}

TEST_F(ReadFileTest, TextInPiecesIsOneValueAndPutGroupReplacesItAll) {
    putFileBytes("Qarvex.xml", "<Order>a<![CDATA[<b> & c]]>d<Child/>e</Order>");
    ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
    // The pieces "a", the CDATA content, "d" and "e" are joined; the Child element between the
    // last two adds nothing.
    EXPECT_EQ(value("Order"), "a<b> & cde");
    ASSERT_TRUE(ok(KVZ_putGroup("Order", "new")));
    EXPECT_EQ(value("Order"), "new");
    ASSERT_TRUE(ok(KVZ_writeFile("Qarvex.xml")));
    // The new text stands where the first piece was, before Child, and the "e" after Child is gone
    // too.
    EXPECT_EQ(fileBytes("Qarvex.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order>new<Child/></Order>\n");
}

TEST_F(ReadFileTest, CdataIsWrittenAsText) {
    putFileBytes("Qarvex.xml", "<Order><![CDATA[<b> & c]]></Order>");
    ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
    ASSERT_TRUE(ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(fileBytes("Qarvex.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order>&lt;b&gt; &amp; c</Order>\n");
}

TEST_F(ReadFileTest, TextInPiecesIsMeasuredWholeForTheBuffer) {
    // 200 + (KVZ_VALUE_SIZE - 199) is KVZ_VALUE_SIZE + 1, one byte too many, so the refusal
    // depends on adding up both pieces.
    putFileBytes("Qarvex.xml", "<Order>" + std::string(200, 'a') + "<![CDATA[" +
                                   std::string(KVZ_VALUE_SIZE - 199, 'b') + "]]></Order>");
    ASSERT_TRUE(ok(KVZ_readFile("Qarvex.xml", "Order")));
    std::array<char, KVZ_VALUE_SIZE> buffer{};
    EXPECT_EQ(failure(KVZ_getAttribute("Order", buffer.data())),
              "text of group \"Order\" is " + std::to_string(KVZ_VALUE_SIZE + 1) + " bytes; at most " +
                  std::to_string(KVZ_VALUE_SIZE) + " fit");
    // The buffer started out zeroed, so a partly copied value would show here.
    EXPECT_EQ(buffer, (std::array<char, KVZ_VALUE_SIZE>{}));
}

}  // namespace

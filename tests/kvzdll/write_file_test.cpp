// Writing files: the layout of each kind of group, and replacing a file atomically.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "kvzdll_fixture.h"

namespace {

namespace fs = std::filesystem;

using WriteFileTest = KvzdllTest;

// Groups that hold only groups get a line per child, indented two spaces a level. Once a group has
// text, everything inside it stays on one line, however deep, because added line breaks or spaces
// would become part of that text: "mixed" keeps child and deep inline.
TEST_F(WriteFileTest, LayoutOfEachKindOfGroup) {
    ASSERT_TRUE(ok(KVZ_newFile("r")));
    ASSERT_TRUE(ok(KVZ_newAttribute("first")));
    ASSERT_TRUE(ok(KVZ_newAttribute("second")));
    // Tab, line feed and carriage return must come out as character references: an XML parser
    // turns literal ones in an attribute value into spaces. The apostrophe can stay, as the value
    // stands in double quotes.
    ASSERT_TRUE(ok(KVZ_putAttribute("second", "a\tb\nc\rd\"e&<>'")));
    for (const char* name : {"empty", "text", "mixed", "blank", "nested"}) {
        ASSERT_TRUE(ok(KVZ_newGroup(name)));
    }
    // The number is the level searched. The group found becomes the parent for the next
    // KVZ_newGroup, which does not itself descend, so going back to level 1 leaves the branch
    // built at level 2.
    ASSERT_TRUE(ok(KVZ_getFrstGroup("text", 1)));
    // In text only the carriage return needs a reference, since a parser reads a literal "\r\n" as
    // a single "\n"; the line feed and both quotes stay as they are.
    ASSERT_TRUE(ok(KVZ_putGroup("text", "a<b>&c\r\n'\"")));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("mixed", 1)));
    ASSERT_TRUE(ok(KVZ_putGroup("mixed", "lead ")));
    ASSERT_TRUE(ok(KVZ_newGroup("child")));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("child", 2)));
    // Text of nothing but white space has its first character written as a reference, which sets
    // it apart from indentation: " " becomes "&#32;", and "\n " below becomes "&#10; ".
    ASSERT_TRUE(ok(KVZ_putGroup("child", " ")));
    ASSERT_TRUE(ok(KVZ_newGroup("deep")));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("blank", 1)));
    ASSERT_TRUE(ok(KVZ_putGroup("blank", "\n ")));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("nested", 1)));
    ASSERT_TRUE(ok(KVZ_newGroup("inner")));
    ASSERT_TRUE(ok(KVZ_getFrstGroup("inner", 2)));
    ASSERT_TRUE(ok(KVZ_newGroup("leaf")));
    ASSERT_TRUE(ok(KVZ_writeFile("layout.xml")));
    EXPECT_EQ(fileBytes("layout.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<r first=\"\" second=\"a&#9;b&#10;c&#13;d&quot;e&amp;&lt;&gt;'\">\n"
              "  <empty/>\n"
              "  <text>a&lt;b&gt;&amp;c&#13;\n'\"</text>\n"
              "  <mixed>lead <child>&#32;<deep/></child></mixed>\n"
              "  <blank>&#10; </blank>\n"
              "  <nested>\n"
              "    <inner>\n"
              "      <leaf/>\n"
              "    </inner>\n"
              "  </nested>\n"
              "</r>\n");
    expectWellFormed("layout.xml");
}

// Indenting every level would make the file grow with the square of the depth; from level 32 on,
// every line is indented as level 32 is, so the file grows with the depth alone.
TEST_F(WriteFileTest, IndentationStopsGrowingAtLevel32) {
    // Deep enough to tell the two kinds of growth apart: two spaces for every level would take
    // about 18 million bytes of indentation, while the bound below comes to 420240 bytes.
    constexpr int32_t kDepth = 3000;
    ASSERT_TRUE(ok(KVZ_newFile("g")));
    for (int32_t level = 1; level <= kDepth; ++level) {
        ASSERT_TRUE(ok(KVZ_newGroup("g")));
        // Steps into the group just made, so that the next one nests in it instead of becoming its
        // sibling.
        ASSERT_TRUE(ok(KVZ_getFrstGroup("g", level)));
    }
    ASSERT_TRUE(ok(KVZ_writeFile("deep.xml")));
    const std::string file = fileBytes("deep.xml");
    // A start tag and an end tag a level (the deepest is one "<g/>"), each on a line of at most
    // 64 spaces.
    EXPECT_LE(file.size(), 100 + (kDepth + 1) * 2 * (1 + 64 + sizeof("</g>")));

    // Skips the XML declaration, so that the line count equals the level, with the root at 0.
    std::istringstream lines(file.substr(file.find('\n') + 1));
    std::size_t level = 0;
    // Stops at the first end tag. The deepest "<g/>" does not contain "</" and is still counted,
    // which gives 3001 lines for levels 0 to 3000. Level 40, for example, has min(40, 32) * 2 = 64
    // spaces.
    for (std::string line; std::getline(lines, line) && line.find("</") == std::string::npos; ++level) {
        const std::size_t indent = std::min<std::size_t>(level, 32) * 2;
        ASSERT_EQ(line, std::string(indent, ' ') + (level < kDepth ? "<g>" : "<g/>")) << "level " << level;
    }
    EXPECT_EQ(level, kDepth + 1);

    ASSERT_TRUE(ok(KVZ_readFile("deep.xml", "g")));
    for (int32_t level = 1; level <= kDepth; ++level) {
        ASSERT_TRUE(ok(KVZ_getFrstGroup("g", level)));
    }
    EXPECT_EQ(failure(KVZ_getFrstGroup("g", kDepth + 1)), "group \"g\" has no group \"g\"");
}

TEST_F(WriteFileTest, ReplacingKeepsTheModeAndLeavesNoTemporaryFile) {
    putFileBytes("Qarvex.xml", "old");
    // Set explicitly, so that the mode expected does not depend on the umask the tests run under.
    ASSERT_EQ(::chmod("Qarvex.xml", 0640), 0);
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    ASSERT_TRUE(ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(fileBytes("Qarvex.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order/>\n");
    EXPECT_EQ(fs::status("Qarvex.xml").permissions(), fs::perms(0640));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

TEST_F(WriteFileTest, NewFileModeFollowsTheUmask) {
    const mode_t previous = ::umask(027);
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    // The result is kept and asserted only after the umask is back: the umask belongs to the whole
    // process, and a failing ASSERT returns at once. 0666 without the bits of 027 is 0640.
    const bool written = ok(KVZ_writeFile("Qarvex.xml"));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status("Qarvex.xml").permissions(), fs::perms(0640));
}

TEST_F(WriteFileTest, FolderInTheWayIsReportedAndLeftAlone) {
    fs::create_directory("Qarvex.xml");
    // A file inside shows that the folder is neither emptied nor replaced.
    putFileBytes("Qarvex.xml/inside", "kept");
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    EXPECT_EQ(failure(KVZ_writeFile("Qarvex.xml")), "cannot write \"Qarvex.xml\": Is a directory");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Qarvex.xml"});
    EXPECT_EQ(fileBytes("Qarvex.xml/inside"), "kept");
}

TEST_F(WriteFileTest, FailedWriteLeavesTheOldFileIntact) {
    putFileBytes("Qarvex.xml", "old contents");
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    ASSERT_TRUE(ok(KVZ_putGroup("Order", std::string(100000, 'x').c_str())));
    // A file size limit makes the write itself fail, part way through.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, the error
    // expected below.
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = failure(KVZ_writeFile("Qarvex.xml"));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, handler);
    EXPECT_EQ(error, "cannot write \"Qarvex.xml\": File too large");
    EXPECT_EQ(fileBytes("Qarvex.xml"), "old contents");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

TEST_F(WriteFileTest, SymbolicLinkStaysALinkToTheReplacedFile) {
    fs::create_directory("real");
    putFileBytes("real/order.xml", "old");
    // The target is relative to the link's folder, and the link must keep that very text. Both
    // folders are listed at the end, since a leftover could lie beside the link or beside the
    // file.
    fs::create_symlink("real/order.xml", "Qarvex.xml");
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    ASSERT_TRUE(ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_TRUE(fs::is_symlink("Qarvex.xml"));
    EXPECT_EQ(fs::read_symlink("Qarvex.xml"), "real/order.xml");
    EXPECT_EQ(fileBytes("real/order.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order/>\n");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"Qarvex.xml", "real"}));
    EXPECT_EQ(folderEntries("real"), std::vector<std::string>{"order.xml"});
}

TEST_F(WriteFileTest, ALinkToSomethingThatIsNotAFileIsLeftAlone) {
    // A pipe without a reader would block a plain open for writing, so a writer that did not check
    // the type first could hang here.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    fs::create_symlink("pipe", "Qarvex.xml");
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    const std::string error = failure(KVZ_writeFile("Qarvex.xml"));
    // The message gives the resolved absolute path of the target, not the text stored in the link.
    EXPECT_EQ(error, "cannot write \"Qarvex.xml\": it links to \"" + fs::canonical("pipe").string() +
                         "\", which is not a regular file");
    EXPECT_TRUE(fs::is_fifo("pipe"));
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"Qarvex.xml", "pipe"}));
}

TEST_F(WriteFileTest, MissingFolderIsReported) {
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    EXPECT_EQ(failure(KVZ_writeFile("no/Qarvex.xml")),
              "cannot write \"no/Qarvex.xml\": No such file or directory");
    // The missing folder is not created on the way to the failure.
    EXPECT_TRUE(folderEntries().empty());
}

}  // namespace

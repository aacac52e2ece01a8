// Writing files: the layout of each kind of group, and replacing a file atomically: only a
// regular file that the caller may write, through links, keeping its owner and mode.

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "kvzdll_fixture.h"

namespace {

namespace fs = std::filesystem;

using WriteFileTest = KvzdllTest;

// KVZ_newGroup adds a group inside the current one without entering it, so the five names of the
// loop become siblings under r. KVZ_getFrstGroup enters a group; its second argument is the depth,
// with the root at 0, so "child" at 2 is looked for in "mixed", the group chosen at 1.
TEST_F(WriteFileTest, LayoutOfEachKindOfGroup) {
    ASSERT_TRUE(Ok(KVZ_newFile("r")));
    ASSERT_TRUE(Ok(KVZ_newAttribute("first")));
    ASSERT_TRUE(Ok(KVZ_newAttribute("second")));
    // A parser turns a literal tab, line feed or carriage return in an attribute into a space, so
    // these are expected as references. The apostrophe stays as it is because the value stands in
    // double quotes. "first" never gets a value and is written as first="".
    ASSERT_TRUE(Ok(KVZ_putAttribute("second", "a\tb\nc\rd\"e&<>'")));
    for (const char* name : {"empty", "text", "mixed", "blank", "nested"}) {
        ASSERT_TRUE(Ok(KVZ_newGroup(name)));
    }
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("text", 1)));
    // In text only the carriage return needs a reference: a parser reads a literal "\r\n" as "\n".
    // The line feed and both quotes are written as they are.
    ASSERT_TRUE(Ok(KVZ_putGroup("text", "a<b>&c\r\n'\"")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("mixed", 1)));
    // Text of its own makes "mixed" a group whose contents stay on one line, since any indentation
    // added beside the text would be read back as part of the value.
    ASSERT_TRUE(Ok(KVZ_putGroup("mixed", "lead ")));
    ASSERT_TRUE(Ok(KVZ_newGroup("child")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("child", 2)));
    // A lone space in front of a group would pass for indentation, so it comes out as "&#32;". In
    // "blank" below only the first character, the line feed, becomes a reference; the space after
    // it is then plain text.
    ASSERT_TRUE(Ok(KVZ_putGroup("child", " ")));
    ASSERT_TRUE(Ok(KVZ_newGroup("deep")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("blank", 1)));
    ASSERT_TRUE(Ok(KVZ_putGroup("blank", "\n ")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("nested", 1)));
    ASSERT_TRUE(Ok(KVZ_newGroup("inner")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("inner", 2)));
    ASSERT_TRUE(Ok(KVZ_newGroup("leaf")));
    ASSERT_TRUE(Ok(KVZ_writeFile("layout.xml")));
    EXPECT_EQ(FileBytes("layout.xml"),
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
    ExpectWellFormed("layout.xml");
}

// Indenting every level would make the file grow with the square of the depth; from level 32 on,
// every line is indented as level 32 is, so the file grows with the depth alone.
TEST_F(WriteFileTest, IndentationStopsGrowingAtLevel32) {
    // Counts the groups below the root, so the file has 3001 elements at levels 0 to 3000.
    constexpr int32_t kDepth = 3000;
    ASSERT_TRUE(Ok(KVZ_newFile("g")));
    // Each new group is entered at once, so that the next one is created inside it and not beside
    // it.
    for (int32_t level = 1; level <= kDepth; ++level) {
        ASSERT_TRUE(Ok(KVZ_newGroup("g")));
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("g", level)));
    }
    ASSERT_TRUE(Ok(KVZ_writeFile("deep.xml")));
    const std::string file = FileBytes("deep.xml");
    // A start tag and an end tag a level (the deepest is one "<g/>"), each on a line of at most
    // 64 spaces.
    EXPECT_LE(file.size(), 100 + (kDepth + 1) * 2 * (1 + 64 + sizeof("</g>")));

    std::istringstream lines(file.substr(file.find('\n') + 1));
    std::size_t level = 0;
    // Walks down the start tags and stops at the first end tag. The deepest group, "<g/>", has no
    // "</" in it and is still counted, which makes 3001 lines. At level 31 the indentation is 62
    // spaces, at 32 and at 3000 it is 64.
    for (std::string line; std::getline(lines, line) && line.find("</") == std::string::npos; ++level) {
        const std::size_t indent = std::min<std::size_t>(level, 32) * 2;
        ASSERT_EQ(line, std::string(indent, ' ') + (level < kDepth ? "<g>" : "<g/>")) << "level " << level;
    }
    EXPECT_EQ(level, kDepth + 1);

    // Reading the file back shows that the capped indentation loses no nesting: 3000 groups can be
    // entered one inside the other, and a further one is refused.
    ASSERT_TRUE(Ok(KVZ_readFile("deep.xml", "g")));
    for (int32_t level = 1; level <= kDepth; ++level) {
        ASSERT_TRUE(Ok(KVZ_getFrstGroup("g", level)));
    }
    EXPECT_EQ(Failure(KVZ_getFrstGroup("g", kDepth + 1)), "group \"g\" has no group \"g\"");
}

// What a root without contents gives. The tests below compare with it to tell the new file from
// the old one.
constexpr std::string_view kEmptyOrder = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order/>\n";

// Comments and processing instructions read from a file are written where they stood, around
// the root and inside it, also once the text around them is replaced.
struct KeptMarkup {
    const char* label;
    const char* read;
    const char* written;
};

// Each case gives the file to read and the exact bytes expected from the first write; the bytes
// for the second write are derived from those in the test.
class KeptMarkupTest : public KvzdllTest, public ::testing::WithParamInterface<KeptMarkup> {};

TEST_P(KeptMarkupTest, ReadAndWrittenWhereTheyStand) {
    PutFileBytes("in.xml", GetParam().read);
    ASSERT_TRUE(Ok(KVZ_readFile("in.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("A", 1)));
    // The comment inside A splits its text into two pieces, which read as one value.
    EXPECT_EQ(Value("A"), "ab");
    ASSERT_TRUE(Ok(KVZ_writeFile("out.xml")));
    EXPECT_EQ(FileBytes("out.xml"), GetParam().written);
    ASSERT_TRUE(Ok(KVZ_putGroup("A", "new")));
    ASSERT_TRUE(Ok(KVZ_writeFile("out.xml")));
    std::string replaced = GetParam().written;
    // The 16 characters are "a", the 14 of the comment, and "b". The new value goes where the
    // first piece stood, in front of the comment, and nothing is left behind it.
    replaced.replace(replaced.find("a<!--in text-->b"), 16, "new<!--in text-->");
    EXPECT_EQ(FileBytes("out.xml"), replaced);
}

// Serves as input and as expected output, so a file already in this layout must come back byte for
// byte. Order holds no text and has its contents on lines of their own; A holds text, and B
// nothing but a comment and an instruction, so both stay on one line.
constexpr const char* kMarkupWritten =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<?style href=\"a.css\"?>\n"
    "<!-- before -->\n"
    "<Order n=\"1\">\n"
    "  <!-- first -->\n"
    "  <A>a<!--in text-->b</A>\n"
    "  <?work?>\n"
    "  <B><!--alone--><?p d?></B>\n"
    "</Order>\n"
    "<!--after-->\n";

// The second case has no line breaks and carries a document type. The write adds the layout but
// drops the document type, together with the comment and the instruction inside it, while the
// markup before and after it stays.
INSTANTIATE_TEST_SUITE_P(
    Files, KeptMarkupTest,
    ::testing::Values(
        KeptMarkup{"asWritten", kMarkupWritten, kMarkupWritten},
        KeptMarkup{"withDocumentType",
                   "<?style href=\"a.css\"?><!-- before --><!DOCTYPE Order [<!--in the DTD--><?dtd x?>]>"
                   "<Order n=\"1\"><!-- first --><A>a<!--in text-->b</A><?work?>"
                   "<B><!--alone--><?p d?></B></Order><!--after-->",
                   kMarkupWritten}),
    [](const ::testing::TestParamInfo<KeptMarkup>& info) { return info.param.label; });

// A value that starts with whitespace, in pieces (references, written spaces) and beside
// groups: the first write may tidy it, and from then on a read and a write give the same bytes.
TEST_F(KvzdllTest, WhitespaceValueReadBackWritesTheSameBytes) {
    // The value is spread over three places: five spaces before A (two references and three
    // written ones), two between A and B, and a tab after B.
    PutFileBytes("in.xml", "<Order>&#32;&#32;   <A>a</A> &#32;<B/>\t</Order>");
    ASSERT_TRUE(Ok(KVZ_readFile("in.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("first.xml")));
    ASSERT_TRUE(Ok(KVZ_readFile("first.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("second.xml")));
    ASSERT_TRUE(Ok(KVZ_readFile("second.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("third.xml")));
    EXPECT_EQ(FileBytes("third.xml"), FileBytes("second.xml"));
    // Seven spaces and a tab: after two writes and reads no whitespace has been lost, and none of
    // the layout has been added to the value.
    EXPECT_EQ(Value("Order"), "       \t");
}

// Comments added and removed through the library are kept, and found again, as those of the file.
TEST_F(KvzdllTest, CommentsAddedAndRemovedAreKeptThroughAWriteAndARead) {
    PutFileBytes("in.xml", kMarkupWritten);
    ASSERT_TRUE(Ok(KVZ_readFile("in.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("B", 1)));
    ASSERT_TRUE(Ok(KVZ_newComment("added")));
    // Level 0 goes back to the root. A comment is added to the current group behind what is
    // already there, so " last " lands after B and "added" after the instruction in B.
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("Order", 0)));
    ASSERT_TRUE(Ok(KVZ_newComment(" last ")));
    // The text has to include the spaces inside the comment marks, as it does for " last ".
    ASSERT_TRUE(Ok(KVZ_delComment(" first ")));
    ASSERT_TRUE(Ok(KVZ_writeFile("out.xml")));
    std::string edited = kMarkupWritten;
    // The 17 characters are the two spaces of indentation, the comment and its line feed, so
    // removing the comment leaves no empty line. The 12 in the next replacement are "<?p d?></B>"
    // and its line feed.
    edited.replace(edited.find("  <!-- first -->\n"), 17, "");
    edited.replace(edited.find("<?p d?></B>\n"), 12, "<?p d?><!--added--></B>\n  <!-- last -->\n");
    EXPECT_EQ(FileBytes("out.xml"), edited);

    // From here on the library knows the added comments only from the file. A read leaves the root
    // current, so " last " can be deleted without choosing a group first.
    ASSERT_TRUE(Ok(KVZ_readFile("out.xml", "Order")));
    ASSERT_TRUE(Ok(KVZ_delComment(" last ")));
    ASSERT_TRUE(Ok(KVZ_getFrstGroup("B", 1)));
    ASSERT_TRUE(Ok(KVZ_delComment("added")));
    ASSERT_TRUE(Ok(KVZ_delComment("alone")));
    ASSERT_TRUE(Ok(KVZ_writeFile("out.xml")));
    std::string removed = kMarkupWritten;
    removed.replace(removed.find("  <!-- first -->\n"), 17, "");
    removed.replace(removed.find("<!--alone-->"), 12, "");
    EXPECT_EQ(FileBytes("out.xml"), removed);
}

TEST_F(WriteFileTest, ReplacingKeepsTheModeAndLeavesNoTemporaryFile) {
    PutFileBytes("Qarvex.xml", "old");
    // Set explicitly so that the mode does not depend on the umask: under the common 022 a newly
    // created file would get 0644, and 0640 can then only come from the old file.
    ASSERT_EQ(::chmod("Qarvex.xml", 0640), 0);
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(FileBytes("Qarvex.xml"), kEmptyOrder);
    EXPECT_EQ(fs::status("Qarvex.xml").permissions(), fs::perms(0640));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

TEST_F(WriteFileTest, NewFileModeFollowsTheUmask) {
    const mode_t previous = ::umask(027);
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    // The result is kept instead of asserted at once: a failed ASSERT returns from the test and
    // would leave the changed umask to the tests after it. A new file's 0666 without the bits of
    // 027 gives 0640.
    const bool written = Ok(KVZ_writeFile("Qarvex.xml"));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status("Qarvex.xml").permissions(), fs::perms(0640));
}

TEST_F(WriteFileTest, FailedWriteLeavesTheOldFileIntact) {
    PutFileBytes("Qarvex.xml", "old contents");
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_putGroup("Order", std::string(100000, 'x').c_str())));
    // A file size limit makes the write itself fail, part way through.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
    // again, so lowering that one could not be undone below.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Once it is ignored, the write beyond 4096 bytes fails
    // with EFBIG, the "File too large" of the expected message.
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The message is fetched first and checked only after the limit and the handler are back, so
    // the checks and later tests run under the usual conditions.
    const std::string error = Failure(KVZ_writeFile("Qarvex.xml"));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, handler);
    EXPECT_EQ(error, "cannot write \"Qarvex.xml\": File too large");
    EXPECT_EQ(FileBytes("Qarvex.xml"), "old contents");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

// Everything lstat says of each entry of the folder (a link is not followed) but the time it
// was last read: a refused write changes none of it.
std::map<std::string, std::string> FolderState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        struct stat status {};
        EXPECT_EQ(::lstat(entry.path().c_str(), &status), 0) << entry.path();
        std::ostringstream text;
        // The inode number shows a file replaced by another with the same contents. The change
        // time shows a mode or an owner that was changed and then put back. The mode includes the
        // file type.
        text << "inode " << status.st_ino << ", mode " << std::oct << status.st_mode << std::dec
             << ", device " << status.st_rdev << ", owner " << status.st_uid << ":" << status.st_gid
             << ", size " << status.st_size << ", modified " << status.st_mtim.tv_sec << "."
             << status.st_mtim.tv_nsec << ", changed " << status.st_ctim.tv_sec << "."
             << status.st_ctim.tv_nsec;
        state[entry.path().filename().string()] = text.str();
    }
    return state;
}

void MakeSocket(const char* path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    // It is bind that creates the socket's file, and the file stays after the descriptor is
    // closed.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    ::close(fd);
}

struct Refusal {
    const char* label;
    const char* file;
    // Lays out what stands in the way, in the test folder.
    std::function<void()> arrange;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for the parameter.
// Without it, it would dump the object's bytes, pointers included.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.label; }

class RefusedWriteTest : public KvzdllTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedWriteTest, IsReportedAndLeavesEverythingAsItWas) {
    // A fatal failure inside arrange only returns from the lambda, so it has to be passed on here.
    // A skip does the same, hence the check on the next line.
    ASSERT_NO_FATAL_FAILURE(GetParam().arrange());
    if (IsSkipped()) return;
    // Taken after arrange, so that only what the write does can make a difference.
    const auto before = FolderState(".");
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    EXPECT_EQ(Failure(KVZ_writeFile(GetParam().file)), GetParam().error);
    EXPECT_EQ(FolderState("."), before);
}

INSTANTIATE_TEST_SUITE_P(
    InTheWay, RefusedWriteTest,
    ::testing::Values(Refusal{"fifo", "Qarvex.xml", [] { ASSERT_EQ(::mkfifo("Qarvex.xml", 0640), 0); },
                              "cannot write \"Qarvex.xml\": it is a FIFO, not a regular file"},
                      Refusal{"socket", "Qarvex.xml", [] { MakeSocket("Qarvex.xml"); },
                              "cannot write \"Qarvex.xml\": it is a socket, not a regular file"},
                      Refusal{"device", "Qarvex.xml",
                              [] {
                                  // Making a device node takes a privilege that even root may
                                  // lack, in a container for example, so the case is skipped where
                                  // mknod fails.
                                  if (::mknod("Qarvex.xml", S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
                                      GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
                                  }
                              },
                              "cannot write \"Qarvex.xml\": it is a character device, not a regular file"},
                      Refusal{"folder", "Qarvex.xml",
                              [] {
                                  fs::create_directory("Qarvex.xml");
                                  // The temporary stream closes the file at the end of the
                                  // statement, before the state of the folder is recorded.
                                  std::ofstream("Qarvex.xml/inside") << "kept";
                              },
                              "cannot write \"Qarvex.xml\": Is a directory"},
                      Refusal{
                          "linkToAFifo", "Qarvex.xml",
                          [] {
                              ASSERT_EQ(::mkfifo("pipe", 0600), 0);
                              fs::create_symlink("pipe", "Qarvex.xml");
                          },
                          "cannot write \"Qarvex.xml\": it links to \"pipe\", a FIFO, not a regular file"},
                      Refusal{"linkToAFolder", "Qarvex.xml",
                              [] {
                                  fs::create_directory("real");
                                  fs::create_symlink("real", "Qarvex.xml");
                              },
                              "cannot write \"Qarvex.xml\": Is a directory"},
                      Refusal{"missingFolder", "no/Qarvex.xml", [] {},
                              "cannot write \"no/Qarvex.xml\": No such file or directory"},
                      Refusal{"linkIntoAMissingFolder", "Qarvex.xml",
                              [] { fs::create_symlink("no/order.xml", "Qarvex.xml"); },
                              "cannot write \"Qarvex.xml\": No such file or directory"},
                      Refusal{"linkLoop", "Qarvex.xml",
                              [] {
                                  // A symbolic link may point at a name that does not exist yet,
                                  // so the two can be made one after the other and then lead to
                                  // each other for ever.
                                  fs::create_symlink("loop", "Qarvex.xml");
                                  fs::create_symlink("Qarvex.xml", "loop");
                              },
                              "cannot write \"Qarvex.xml\": Too many levels of symbolic links"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.label; });

// Every path under the test folder, links not followed.
std::vector<std::string> AllPaths() {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        // The iterator gives "./real/order.xml"; taken relative to "." this is "real/order.xml",
        // the form the expected paths have.
        paths.push_back(entry.path().lexically_relative(".").string());
    }
    // The order of a directory iteration is unspecified, so both lists are sorted before they are
    // compared.
    std::sort(paths.begin(), paths.end());
    return paths;
}

struct Link {
    std::string path;
    // What it points at; one starting with "/" is taken from the test folder down.
    std::string target;
};

struct LinkCase {
    const char* label;
    std::vector<Link> links;  // the first is the file written
    const char* file;         // where the links lead
    bool fileExists;
};

void PrintTo(const LinkCase& links, std::ostream* out) { *out << links.label; }

class WriteThroughLinksTest : public KvzdllTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(WriteThroughLinksTest, WritesTheFileTheyLeadToAndTheLinksStay) {
    const LinkCase& links = GetParam();
    fs::create_directory("real");
    if (links.fileExists) PutFileBytes(links.file, "old");
    // The file is expected even where it does not exist beforehand, since the write has to create
    // it.
    std::vector<std::string> expected{"real", links.file};
    for (const Link& link : links.links) {
        if (fs::path(link.path).has_parent_path()) fs::create_directories(fs::path(link.path).parent_path());
        const std::string target =
            link.target.starts_with('/') ? folder_.Path().string() + link.target : link.target;
        fs::create_symlink(target, link.path);
        // Adds every folder made for the link: "links/step" adds "links". The parent of a bare
        // name is empty, which ends the loop.
        for (fs::path folder = fs::path(link.path).parent_path(); !folder.empty();
             folder = folder.parent_path()) {
            expected.push_back(folder.string());
        }
        expected.push_back(link.path);
    }
    std::sort(expected.begin(), expected.end());
    // Two links in the same folder would list that folder twice. unique drops only neighbours that
    // are equal, so the sort has to come first.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile(links.links.front().path.c_str())));
    EXPECT_EQ(FileBytes(links.file), kEmptyOrder);
    for (const Link& link : links.links) {
        // A rename onto the link's own name would have put a regular file in its place.
        EXPECT_TRUE(fs::is_symlink(link.path)) << link.path;
    }
    // Covers the link's folder as well as the target's, so a temporary file left in either one is
    // found.
    EXPECT_EQ(AllPaths(), expected);
}

// In the chain, "../real/order.xml" counts from the folder "links", where the second link stands.
// Taken from the test folder it would lead out of it.
INSTANTIATE_TEST_SUITE_P(
    Links, WriteThroughLinksTest,
    ::testing::Values(
        LinkCase{"toAFile", {{"Qarvex.xml", "real/order.xml"}}, "real/order.xml", true},
        LinkCase{"toAFileNotYetThere", {{"Qarvex.xml", "real/order.xml"}}, "real/order.xml", false},
        LinkCase{"absoluteToAFileNotYetThere", {{"Qarvex.xml", "/real/order.xml"}}, "real/order.xml", false},
        LinkCase{"chainToAFileNotYetThere",
                 {{"Qarvex.xml", "links/step"}, {"links/step", "../real/order.xml"}},
                 "real/order.xml",
                 false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

// open(2) creates names of up to 255 bytes; the temporary file's name must not add to them.
class LongNameTest : public KvzdllTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongNameTest, IsWritten) {
    // The parameter is the length of the whole name: 255 gives 251 times "n" and the 4 bytes of
    // ".xml".
    const std::string name = std::string(GetParam() - 4, 'n') + ".xml";
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile(name.c_str())));
    EXPECT_EQ(FileBytes(name), kEmptyOrder);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
    // The first write creates the file and this one replaces it; neither may need a longer name
    // than the file's own.
    ASSERT_TRUE(Ok(KVZ_writeFile(name.c_str())));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Bytes, LongNameTest, ::testing::Values(248, 255));

struct Ownership {
    uid_t owner;
    gid_t group;
    mode_t mode;

    bool operator==(const Ownership&) const = default;
};

void PrintTo(const Ownership& ownership, std::ostream* out) {
    *out << ownership.owner << ":" << ownership.group << " mode " << std::oct << ownership.mode;
}

Ownership OwnershipOf(const char* path) {
    struct stat status {};
    EXPECT_EQ(::stat(path, &status), 0) << path;
    // The mask drops the file type and keeps the permissions with the set-user-ID, set-group-ID
    // and sticky bits.
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

void WriteOwnedFile(const char* path, const Ownership& ownership) {
    std::ofstream(path) << "old";
    // The owner is set before the mode because chown clears the set-user-ID bit of an executable
    // file, which would turn 04750 into 0750.
    ASSERT_EQ(::chown(path, ownership.owner, ownership.group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path, ownership.mode), 0) << std::strerror(errno);
}

// Root may give the replacement any owner: it keeps the old file's, and its mode, including the
// set-user-ID bit that a change of owner clears.
class RootReplacesTest : public KvzdllTest, public ::testing::WithParamInterface<Ownership> {};

TEST_P(RootReplacesTest, KeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
    ASSERT_NO_FATAL_FAILURE(WriteOwnedFile("Qarvex.xml", GetParam()));
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(FileBytes("Qarvex.xml"), kEmptyOrder);
    EXPECT_EQ(OwnershipOf("Qarvex.xml"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, RootReplacesTest,
                         ::testing::Values(Ownership{1234, 5678, 0640}, Ownership{1234, 1234, 04750}));

// An ordinary user (nobody, also in group 4242) in a folder that anyone may write.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
// A supplementary group of the user, who may therefore give files to it without being root.
constexpr gid_t kOtherGroup = 4242;

struct UserCase {
    const char* label;
    Ownership before;
    const char* error;  // nullptr when the file is replaced
    Ownership after;
};

void PrintTo(const UserCase& user, std::ostream* out) { *out << user.label; }

class UserReplacesTest : public KvzdllTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(UserReplacesTest, OnlyAFileItMayWriteAndKeepsWhatItMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user takes root";
    const UserCase& user = GetParam();
    // The folder lets the user create and rename files, so a refusal can only come from the
    // permissions of the file itself.
    ASSERT_EQ(::chmod(".", 0777), 0);
    ASSERT_NO_FATAL_FAILURE(WriteOwnedFile("Qarvex.xml", user.before));
    // Runs in a child process, as giving up root cannot be undone. The groups are set first and
    // the user last: after setuid the process may no longer change its groups.
    const auto asTheUser = [&] {
        const gid_t groups[] = {kUserGroup, kOtherGroup};
        ASSERT_EQ(::setgroups(2, groups), 0) << std::strerror(errno);
        ASSERT_EQ(::setgid(kUserGroup), 0) << std::strerror(errno);
        ASSERT_EQ(::setuid(kUser), 0) << std::strerror(errno);
        ASSERT_TRUE(Ok(KVZ_newFile("Order")));
        if (user.error != nullptr) {
            EXPECT_EQ(Failure(KVZ_writeFile("Qarvex.xml")), user.error);
        } else {
            EXPECT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
        }
    };
    ASSERT_TRUE(RunInChild(asTheUser, std::chrono::seconds(30)));
    EXPECT_EQ(FileBytes("Qarvex.xml"), user.error != nullptr ? "old" : kEmptyOrder);
    // Checked by the parent, which is still root.
    EXPECT_EQ(OwnershipOf("Qarvex.xml"), user.after);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

// Replacing a file makes the user its owner, as only root could give it back. The group stays if
// the user belongs to it, like 4242; group 0 becomes the user's own 65534. The mode is kept in
// both cases. The read-only files are refused even though the folder would allow a rename over
// them.
INSTANTIATE_TEST_SUITE_P(
    Files, UserReplacesTest,
    ::testing::Values(
        UserCase{"someoneElsesReadOnlyFile",
                 {0, 0, 0444},
                 "cannot write \"Qarvex.xml\": Permission denied",
                 {0, 0, 0444}},
        UserCase{"itsOwnReadOnlyFile",
                 {kUser, kUserGroup, 0444},
                 "cannot write \"Qarvex.xml\": Permission denied",
                 {kUser, kUserGroup, 0444}},
        UserCase{
            "someoneElsesFileInAGroupOfTheUser", {0, kOtherGroup, 0664}, nullptr, {kUser, kOtherGroup, 0664}},
        UserCase{"someoneElsesFileInAnotherGroup", {0, 0, 0666}, nullptr, {kUser, kUserGroup, 0666}}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return info.param.label; });

}  // namespace

// Hostile files read by the window with the real libraries. Whatever Qarvex.xml is, the read
// shows only what the file truly holds, logs what is wrong in one line, leaves the file as it
// was, ends in bounded time, and the window writes and reads normally after it. Each case runs
// in a child process of its own, so that a crash or a hang fails the case and nothing else.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "child_process.h"
#include "driven_window.h"
#include "order_files.h"
#include "temp_folder.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Generous: the slowest case takes well under a second.
constexpr auto kTimeLimit = 60s;
// The address space a memory-limited read may add to what the process already has.
constexpr rlim_t kHeadroom = 64 << 20;

enum class Layout { kFile, kFolder, kFifo, kSymlinkLoop, kSparseFile };

struct HostileFile {
    const char* label;
    Layout layout;
    // The bytes of a file. "{secret}" and "{web}" stand for the URLs of a local file and of a
    // network address that no read may open (see Tripwires).
    std::function<std::string()> bytes;
    QString shown;       // Text6 after the read
    QStringList logged;  // the log's lines after the start-up line
    bool memoryLimited = false;
};

void PrintTo(const HostileFile& hostile, std::ostream* out) { *out << hostile.label; }

// Each line logged begins with what is expected of it: for a refused file its line, column and
// rule word, whatever the wording after them.
void ExpectLinesStartWith(const QStringList& lines, const QStringList& starts) {
    ASSERT_EQ(lines.size(), starts.size()) << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(starts[i]))
            << lines[i].toStdString() << " | " << starts[i].toStdString();
    }
}

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string result(text);
    for (std::size_t at = result.find(from); at != std::string::npos;
         at = result.find(from, at + to.size())) {
        result.replace(at, from.size(), to);
    }
    return result;
}

// The order document with every occurrence of one piece swapped for another.
std::function<std::string()> Order(std::string_view from, std::string_view to) {
    return [=] { return Replaced(OrderXml(), from, to); };
}

std::function<std::string()> Bytes(std::string_view text) {
    return [=] { return std::string(text); };
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string result;
    result.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) result += piece;
    return result;
}

// What a read of a file that fails to load shows: the heading alone.
const QString kHeadingOnly = u"1st read"_s;

// What a read shows of the order document with some values shown differently; an empty
// replacement drops the line.
QString ShownWith(std::initializer_list<std::pair<QString, QString>> lines = {}) {
    QString shown = kHeadingOnly + OrderValueLines();
    for (const auto& [line, replacement] : lines) {
        shown.replace(u"\r\n"_s + line, replacement.isEmpty() ? QString() : u"\r\n"_s + replacement);
    }
    return shown;
}

// Ten times the one before, nine times over: &lol9; would be 3 GB of text.
std::string EntityBomb() {
    std::string doctype = "<!DOCTYPE Order [\n  <!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        const std::string reference = "&lol" + std::to_string(i - 1) + ";";
        doctype += "  <!ENTITY lol" + std::to_string(i) + " \"" + Repeated(reference, 10) + "\">\n";
    }
    doctype += "]>\n";
    return Replaced(Replaced(OrderXml(), "<Order ", doctype + "<Order "), "Acme Ltd", "&lol9;");
}

// One entity of 64 kB, referenced 4096 times: 256 MB of text from a file of 100 kB, with no
// nesting for a limit on depth to catch.
std::string QuadraticBlowup() {
    const std::string doctype =
        "<!DOCTYPE Order [\n  <!ENTITY big \"" + std::string(64 << 10, 'x') + "\">\n]>\n";
    return Replaced(Replaced(OrderXml(), "<Order ", doctype + "<Order "), "Acme Ltd",
                    Repeated("&big;", 4096));
}

// A document type and entities that name the local file and the address; an entity that is not
// declared at all.
std::string ExternalEntities() {
    const std::string doctype =
        "<!DOCTYPE Order SYSTEM \"{web}/order.dtd\" [\n"
        "  <!ENTITY secret SYSTEM \"{secret}\">\n"
        "  <!ENTITY remote SYSTEM \"{web}/remote\">\n"
        "  <!ENTITY % parameter SYSTEM \"{web}/parameter.dtd\">\n"
        "  %parameter;\n"
        "]>\n";
    std::string text = Replaced(OrderXml(), "<Order ", doctype + "<Order ");
    text = Replaced(text, "Acme Ltd", "&secret;");
    text = Replaced(text, "\"1234A\"", "\"&undeclared;\"");
    return Replaced(text, "Production-Class Widget A", "&remote;");
}

const std::string kMegabyte(1 << 20, 'x');
// How the library refuses a value of kMegabyte for the buffer.
const QString kMegabyteTooLong = u" is 1048576 bytes; at most %1 fit]"_s.arg(KVZ_VALUE_SIZE);

const HostileFile kHostileFiles[] = {
    {"empty",
     Layout::kFile,
     Bytes(""),
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 1, column 1: element: the document has no root element"_s}},
    {"notText",
     Layout::kFile,
     Bytes(std::string_view("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\xff\xd8\xff\xe0", 24)),
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 1, column 1: encoding:"_s}},
    {"cutOff",
     Layout::kFile,
     [] { return std::string(OrderXml().substr(0, OrderXml().size() / 2)); },
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 7, column 36: element:"_s}},
    {"otherRoot",
     Layout::kFile,
     Order("Order", "Invoice"),
     kHeadingOnly,
     {u"root of \"Qarvex.xml\" is \"Invoice\", expected \"Order\""_s}},
    {"unclosedTags",
     Layout::kFile,
     [] { return Replaced(Replaced(OrderXml(), "</Description>", ""), "</Order>\n", ""); },
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 9, column 5: element:"_s}},
    {"mismatchedTags",
     Layout::kFile,
     Order("</Date>", "</date>"),
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 3, column 19: element:"_s}},
    // Entities are expanded, but not without bound: a file whose entities would make far more
    // text than it has itself is refused.
    {"entityBomb",
     Layout::kFile,
     EntityBomb,
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 16, column 24: entity:"_s}},
    {"quadraticBlowup",
     Layout::kFile,
     QuadraticBlowup,
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 7, column 2584: entity:"_s}},
    // An external entity is never opened; it shows as its reference, as does one that only the
    // unread external subset could declare.
    {"externalEntities",
     Layout::kFile,
     ExternalEntities,
     ShownWith({{u"  Customer      = Acme Ltd"_s, u"  Customer      = &secret;"_s},
                {u"  Customer ID   = 1234A"_s, u"  Customer ID   = &undeclared;"_s},
                {u"    Description = Production-Class Widget A"_s, u"    Description = &remote;"_s}}),
     {}},
    // Every value stands on its one line, with nothing hidden or reordered: a line break, a bidi
    // control or a character that shows nothing is shown escaped, as the log escapes it.
    {"forgedItemLines",
     Layout::kFile,
     Order("<Quantity>12</Quantity>",
           "<Quantity>12&#10;  ITEM ID       = 03&#13;&#x2028;&#x2029;&#xFDD0;&#xFDD1;</Quantity>"),
     ShownWith({{u"    Quantity    = 12"_s,
                 u"    Quantity    = 12\\n  ITEM ID       = 03\\r\\u2028\\u2029\\ufdd0\\ufdd1"_s}}),
     {}},
    {"bidiAndInvisible",
     Layout::kFile,
     [] {
         const std::string quantity = Replaced(OrderXml(), "<Quantity>16<",
                                               "<Quantity>\u202e"
                                               "61<");
         return Replaced(quantity, "Widget A",
                         "Widget\u200b\u2066\ufeff\xc2\x9b"
                         "A");
     },
     ShownWith({{u"    Quantity    = 16"_s, u"    Quantity    = \\u202e61"_s},
                {u"    Description = Production-Class Widget A"_s,
                 u"    Description = Production-Class Widget\\u200b\\u2066\\ufeff\\u009bA"_s}}),
     {}},
    {"millionLevelsDeep",
     Layout::kFile,
     [] {
         const std::string deep = "<Deep>" + Repeated("<a>", 1000000) + Repeated("</a>", 1000000) + "</Deep>";
         return Replaced(OrderXml(), "</Order>", deep + "</Order>");
     },
     ShownWith(),
     {}},
    {"hundredThousandAttributes",
     Layout::kFile,
     [] {
         std::string many = "<Many";
         for (int i = 0; i < 100000; ++i) many += " a" + std::to_string(i) + "=\"1\"";
         return Replaced(OrderXml(), "</Order>", many + "/></Order>");
     },
     ShownWith(),
     {}},
    {"megabyteValues",
     Layout::kFile,
     [] {
         const std::string attribute = Replaced(OrderXml(), "\"1234A\"", "\"" + kMegabyte + "\"");
         return Replaced(attribute, "Production-Class Widget A", kMegabyte);
     },
     ShownWith({{u"  Customer ID   = 1234A"_s, {}}, {u"    Description = Production-Class Widget A"_s, {}}}),
     {u"  Customer ID  [value of attribute \"ID\" of group \"Customer\""_s + kMegabyteTooLong,
      u"    Description[text of group \"Description\""_s + kMegabyteTooLong}},
    {"utf16WithByteOrderMark",
     Layout::kFile,
     [] { return Utf16le(Replaced(OrderXml(), "UTF-8", "UTF-16")); },
     ShownWith(),
     {}},
    // Bytes that are not UTF-8 in a file that says it is.
    {"notUtf8",
     Layout::kFile,
     Order("Acme Ltd", "M\xFCller Ltd"),
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 4, column 25: encoding:"_s}},
    {"folder", Layout::kFolder, nullptr, kHeadingOnly, {u"\"Qarvex.xml\" is a folder"_s}},
    {"fifo", Layout::kFifo, nullptr, kHeadingOnly, {u"\"Qarvex.xml\" is not a regular file"_s}},
    {"symlinkLoop",
     Layout::kSymlinkLoop,
     nullptr,
     kHeadingOnly,
     {u"cannot read \"Qarvex.xml\": Too many levels of symbolic links"_s}},
    {"tooLargeForMemory",
     Layout::kSparseFile,
     nullptr,
     kHeadingOnly,
     {u"cannot read \"Qarvex.xml\": out of memory"_s},
     true},
    {"treeTooLargeForMemory",
     Layout::kFile,
     [] { return "<Order>" + Repeated("<a/>", 4 << 20) + "</Order>"; },
     kHeadingOnly,
     {u"cannot read \"Qarvex.xml\": out of memory"_s},
     true},
    // Room for the tree is estimated from the start of a document: a start far denser than the
    // rest asks for more than the memory allows, and the read goes on without it.
    {"denseStartThenLongText",
     Layout::kFile,
     [] {
         const std::string dense = "<Dense>" + Repeated("<a/>", 10000) + "</Dense>";
         return Replaced(OrderXml(), "</Order>",
                         dense + "<Long>" + std::string(40 << 20, 'x') + "</Long></Order>");
     },
     ShownWith(),
     {},
     true},
    // The mistake is reported, not the memory that finding its line and column would take.
    {"mistakeAtTheEndOfALargeFile",
     Layout::kFile,
     [] { return "<Order>" + std::string(40 << 20, 'x') + "</Ordr>"; },
     kHeadingOnly,
     {u"\"Qarvex.xml\" line 1, column 41943050: element:"_s},
     true},
};

// A local file and a listening address that no read may open. The external entity case names
// them; every case checks that neither was touched and that nothing of them shows.
class Tripwires {
public:
    explicit Tripwires(const fs::path& folder) : secret_(folder / "secret.txt") {
        std::ofstream(secret_) << kSecretText;
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(::inotify_add_watch(watch_, secret_.c_str(), IN_OPEN | IN_ACCESS), 0);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(listener_, 8), 0);
        EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        web_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~Tripwires() {
        ::close(watch_);
        ::close(listener_);
    }
    Tripwires(const Tripwires&) = delete;
    Tripwires& operator=(const Tripwires&) = delete;

    std::string WithUrls(const std::string& text) const {
        return Replaced(Replaced(text, "{secret}", "file://" + secret_.string()), "{web}", web_);
    }

    void ExpectNothingOf(const QString& text) const {
        for (const std::string& trace : {std::string(kSecretText), secret_.string(), web_.substr(7)}) {
            EXPECT_FALSE(text.contains(QString::fromStdString(trace))) << trace;
        }
    }

    void ExpectUntouched() const {
        char event[sizeof(inotify_event) + NAME_MAX + 1];
        EXPECT_LT(::read(watch_, event, sizeof event), 0) << "the local file was opened or read";
        pollfd pending{listener_, POLLIN, 0};
        EXPECT_EQ(::poll(&pending, 1, 0), 0) << "something connected to " << web_;
    }

private:
    static constexpr std::string_view kSecretText = "the secret that no read may show";
    fs::path secret_;
    std::string web_;
    int watch_ = -1;
    int listener_ = -1;
};

// What the read may not change: what the entry is, which one it is, its size and its time.
std::string Fingerprint(const char* path) {
    struct stat status {};
    if (::lstat(path, &status) != 0) return "missing";
    return std::to_string(status.st_mode) + " " + std::to_string(status.st_ino) + " " +
           std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

rlim_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    }
    ADD_FAILURE() << "no VmSize in /proc/self/status";
    return 0;
}

// The read command with at most kHeadroom more address space than the process has now.
void ReadWithLittleMemory(DrivenWindow& window) {
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &previous), 0);
    rlimit tight = previous;
    tight.rlim_cur = AddressSpaceInUse() + kHeadroom;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    window.Read();
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &previous), 0);
}

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {
protected:
    void LayOut(const HostileFile& hostile) {
        switch (hostile.layout) {
            case Layout::kFile: {
                const std::string text = tripwires_.WithUrls(hostile.bytes());
                PutFileBytes("Qarvex.xml", text);
                break;
            }
            case Layout::kFolder: fs::create_directory("Qarvex.xml"); break;
            case Layout::kFifo: ASSERT_EQ(::mkfifo("Qarvex.xml", 0644), 0); break;
            case Layout::kSymlinkLoop: fs::create_symlink("Qarvex.xml", "Qarvex.xml"); break;
            case Layout::kSparseFile:
                // Within the reader's bound on a file's size, well beyond the memory it may use.
                std::ofstream("Qarvex.xml");
                fs::resize_file("Qarvex.xml", std::uintmax_t(768) << 20);
                break;
        }
    }

    TempFolder folder_;
    Tripwires tripwires_{folder_.Path().string()};
};

TEST_P(HostileFileTest, ShowsWhatItHoldsLogsWhatIsWrongAndTheWindowWorksOn) {
    const HostileFile& hostile = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of address space up front and aborts on an
    // allocation that fails.
    if (hostile.memoryLimited) GTEST_SKIP() << "an address space limit and the address sanitizer do not mix";
#endif
    ASSERT_NO_FATAL_FAILURE(LayOut(hostile));
    const std::string before = Fingerprint("Qarvex.xml");

    const auto readThenWriteAndRead = [&] {
        DrivenWindow window;
        if (hostile.memoryLimited) {
            ReadWithLittleMemory(window);
        } else {
            window.Read();
        }
        const QString shown = window.ShownText();
        const QStringList log = LogLines(u"Qarvex.log"_s);
        EXPECT_EQ(shown, hostile.shown);
        ExpectLinesStartWith(log.mid(1), hostile.logged);
        tripwires_.ExpectNothingOf(shown);
        tripwires_.ExpectNothingOf(log.join(u'\n'));
        EXPECT_EQ(Fingerprint("Qarvex.xml"), before) << "the read changed Qarvex.xml";

        fs::remove_all("Qarvex.xml");
        window.Write();
        window.Read();
        EXPECT_EQ(window.ShownText(), u"2nd read"_s + OrderValueLines());
        EXPECT_EQ(LogLines(u"Qarvex.log"_s), log);
    };
    EXPECT_TRUE(RunInChild(readThenWriteAndRead, kTimeLimit));
    tripwires_.ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kHostileFiles),
                         [](const ::testing::TestParamInfo<HostileFile>& info) { return info.param.label; });

}  // namespace

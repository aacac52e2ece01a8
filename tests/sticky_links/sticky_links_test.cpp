// A link in a sticky, world-writable folder is followed only when its owner is the folder's or
// the caller's, for the document read and written and for the log alike, whatever
// fs.protected_symlinks says.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "kvzdll_fixture.h"
#include "tlxdll.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;

// One folder and link to set up. The caller is root in each of them, since the test skips
// otherwise, so a link owned by kRoot is the caller's own.
struct Situation {
    const char* label;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
};

void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.label; }

enum class Use { kRead, kWrite, kLog };

const char* NameOf(Use use) { return use == Use::kRead ? "Read" : use == Use::kWrite ? "Write" : "Log"; }

void PrintTo(Use use, std::ostream* out) { *out << NameOf(use); }

class StickyLinkTest : public KvzdllTest, public ::testing::WithParamInterface<std::tuple<Situation, Use>> {
protected:
    void TearDown() override {
        // Closes the log that a followed kLog case leaves open, before the base fixture tears
        // down.
        Tolvix_Term();
        KvzdllTest::TearDown();
    }
};

// Has no encoding in its declaration, unlike what KVZ_writeFile saves, so a rewritten file can be
// told from an untouched one.
constexpr std::string_view kSecret = "<?xml version=\"1.0\"?>\n<Order/>\n";

// Root's own file, which a link of the situation's owner leads to.
TEST_P(StickyLinkTest, IsFollowedOnlyWhereTheKernelsRuleWouldFollowIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link takes root (chown -h)";
    const auto& [situation, use] = GetParam();
    PutFileBytes("secret", kSecret);
    ASSERT_EQ(::chmod("secret", 0600), 0);
    const char* link = use == Use::kLog ? "Qarvex.log" : "Qarvex.xml";
    fs::create_symlink("secret", link);
    // lchown changes the owner of the link itself; chown would follow it and give away the secret
    // file instead.
    ASSERT_EQ(::lchown(link, situation.linkOwner, situation.linkOwner), 0) << std::strerror(errno);
    ASSERT_EQ(::chown(".", situation.folderOwner, situation.folderOwner), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(".", situation.folderMode), 0) << std::strerror(errno);

    const std::string refused =
        "\"Qarvex.xml\" is another user's link in a sticky folder, which is not followed";
    // What the secret file must hold at the end: its old bytes after a read or a refusal, the new
    // document after a followed write, one more line after a followed log.
    std::string expected(kSecret);
    switch (use) {
        case Use::kRead:
            if (situation.followed) {
                EXPECT_TRUE(Ok(KVZ_readFile("Qarvex.xml", "Order")));
            } else {
                EXPECT_EQ(Failure(KVZ_readFile("Qarvex.xml", "Order")),
                          "cannot read \"Qarvex.xml\": " + refused);
            }
            break;
        case Use::kWrite:
            ASSERT_TRUE(Ok(KVZ_newFile("Written")));
            if (situation.followed) {
                EXPECT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
                expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Written/>\n";
            } else {
                EXPECT_EQ(Failure(KVZ_writeFile("Qarvex.xml")), "cannot write \"Qarvex.xml\": " + refused);
            }
            break;
        case Use::kLog:
            // A refused open leaves no log behind, so the line that follows must answer 0 as well.
            EXPECT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), situation.followed ? 1 : 0);
            EXPECT_EQ(Tolvix_P("a line"), situation.followed ? 1 : 0);
            if (situation.followed) expected += "a line\n";
            break;
    }
    // Looks at the target itself, so a refused call that still changed it fails here. The link
    // must also survive: a followed write goes through it and does not put a regular file in its
    // place.
    EXPECT_EQ(FileBytes("secret"), expected);
    EXPECT_TRUE(fs::is_symlink(link));
}

// GoogleTest needs unique names of letters, digits and underscores, so the labels must keep to
// these: the first case becomes StickyAnotherUsersLinkRead.
std::string Name(const ::testing::TestParamInfo<std::tuple<Situation, Use>>& info) {
    const auto& [situation, use] = info.param;
    return std::string(situation.label) + NameOf(use);
}

// Five situations times three uses make 15 tests. Only the first is refused: the folder is sticky
// and world-writable, and the link's owner, nobody, is neither the folder's owner nor the caller.
// The second and third each satisfy one of those owners, and the last two lack the sticky bit or
// the write bit for others.
INSTANTIATE_TEST_SUITE_P(
    Folders, StickyLinkTest,
    ::testing::Combine(::testing::Values(Situation{"StickyAnotherUsersLink", 01777, kRoot, kNobody, false},
                                         Situation{"StickyTheCallersLink", 01777, kNobody, kRoot, true},
                                         Situation{"StickyTheFolderOwnersLink", 01777, kNobody, kNobody,
                                                   true},
                                         Situation{"NotSticky", 0777, kRoot, kNobody, true},
                                         Situation{"StickyNotWorldWritable", 01775, kRoot, kNobody, true}),
                       ::testing::Values(Use::kRead, Use::kWrite, Use::kLog)),
    Name);

}  // namespace

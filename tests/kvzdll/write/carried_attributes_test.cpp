// A replacement carries over the old file's ACL and user extended attributes: on a file with an ACL the
// mode's group bits are the ACL's mask, so the mode alone would give the owning group the mask's
// rights and take away those of the users the ACL names.

#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "kvzdll_fixture.h"

namespace {

using CarriedAttributesTest = KvzdllTest;

constexpr uid_t kOwner = 1234;
constexpr gid_t kGroup = 5678;
constexpr uid_t kNamedUser = 4321;  // the ACL lets this user write
constexpr uid_t kGroupMember = 4322;

std::string Attribute(const char* path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t size = ::lgetxattr(path, name, value.data(), value.size());
    if (size < 0) return std::string("(none: ") + std::strerror(errno) + ")";
    value.resize(static_cast<std::size_t>(size));
    return value;
}

// Whether uid, in the groups given, may write Qarvex.xml.
bool MayWrite(uid_t uid, const std::vector<gid_t>& groups) {
    const auto look = [&] {
        ASSERT_EQ(::setgroups(groups.size(), groups.data()), 0) << std::strerror(errno);
        ASSERT_EQ(::setgid(groups.front()), 0) << std::strerror(errno);
        ASSERT_EQ(::setuid(uid), 0) << std::strerror(errno);
        if (::access("Qarvex.xml", W_OK) != 0) ::_exit(1);  // what the parent sees as "may not"
    };
    const ::testing::AssertionResult ended = RunInChild(look, std::chrono::seconds(30));
    EXPECT_TRUE(ended || std::string(ended.message()) == "exited with status 1") << ended.message();
    return static_cast<bool>(ended);
}

TEST_F(CarriedAttributesTest, TheAclAndTheUserAttributesOfAWriteByRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
    ASSERT_EQ(::chmod(".", 0755), 0);
    PutFileBytes("Qarvex.xml", "old");
    ASSERT_EQ(::chown("Qarvex.xml", kOwner, kGroup), 0);
    ASSERT_EQ(::chmod("Qarvex.xml", 0640), 0);
    if (std::system("setfacl -m u:4321:rw Qarvex.xml 2>/dev/null") != 0) {
        GTEST_SKIP()
            << "no ACL could be set: setfacl (package acl) is missing or the file system has no ACLs";
    }
    ASSERT_EQ(::setxattr("Qarvex.xml", "user.origin", "kept", 4, 0), 0) << std::strerror(errno);
    const std::string acl = Attribute("Qarvex.xml", "system.posix_acl_access");
    ASSERT_TRUE(MayWrite(kNamedUser, {kNamedUser}));
    ASSERT_FALSE(MayWrite(kGroupMember, {kGroup}));

    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));

    EXPECT_EQ(FileBytes("Qarvex.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order/>\n");
    EXPECT_EQ(Attribute("Qarvex.xml", "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute("Qarvex.xml", "user.origin"), "kept");
    struct stat status {};
    ASSERT_EQ(::stat("Qarvex.xml", &status), 0);
    EXPECT_EQ(status.st_uid, kOwner);
    EXPECT_EQ(status.st_gid, kGroup);
    EXPECT_EQ(status.st_mode & 07777, 0660U) << "the group bits are the ACL's mask";
    EXPECT_TRUE(MayWrite(kNamedUser, {kNamedUser})) << "the user the ACL names";
    EXPECT_FALSE(MayWrite(kGroupMember, {kGroup})) << "a member of the owning group";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

}  // namespace

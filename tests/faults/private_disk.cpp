/*
 * Gives a test process a tmpfs that only its own mount namespace sees. The namespace comes first,
 * both before the mount and in the probe, which runs in a child so that the asking process keeps
 * the namespace it has. Filling and remounting then work on the disk so mounted. Failures are
 * gtest assertions, which end only the function they stand in, so a caller has to check for them
 * before going on.
 */
#include "private_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "child_process.h"

namespace {

bool EnterPrivateMountNamespace() {
    // Private all the way down: nothing mounted here reaches the namespace this one came from.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool PrivateMountsAllowed() {
    const auto tryIt = [] {
        if (!EnterPrivateMountNamespace()) ::_exit(1);
    };
    static const bool kAllowed = bool(RunInChild(tryIt, std::chrono::seconds(10)));
    return kAllowed;
}

void MountPrivateDisk(const std::filesystem::path& folder, std::size_t size) {
    ASSERT_TRUE(EnterPrivateMountNamespace()) << std::strerror(errno);
    const std::string options = "size=" + std::to_string(size) + ",mode=0755";
    ASSERT_EQ(::mount("qarvex-test", folder.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
}

void FillDisk(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    // A short write still counts as progress; the loop ends only when a write takes nothing.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
    ::close(fd);
}

void RemountPrivateDisk(const std::filesystem::path& folder, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, flags, nullptr), 0) << std::strerror(errno);
}

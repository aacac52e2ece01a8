#include "file_contents.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "failure.h"
#include "link_target.h"
#include "system_calls.h"

namespace kvzdll {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) systemCalls.close(fd_);
    }

    int Get() const { return fd_; }
    // Hands the descriptor over; it is no longer closed here.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// How many times a file replaced between the look and the open is looked at again, where the
// look and the open cannot be made on one file.
constexpr int kReplacedTries = 8;

// What a file that reports no size (those of /proc) is first read into.
constexpr std::size_t kFirstBlock = 4096;

// Has the kernel map the pages of a large block in one go, rather than one fault at a time as
// the read fills them: the faults cost a good part of a read. A block that the allocator gives
// back from a read before is mapped already, and walking its pages again would cost about as
// much: its first whole page tells which it is. A kernel without the calls simply faults the
// pages in as before.
void Populate(char* block, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t toPage = (page - reinterpret_cast<std::uintptr_t>(block) % page) % page;
    if (size <= toPage) return;
    const std::size_t wholePages = (size - toPage) / page * page;
    if (wholePages == 0) return;
    unsigned char mapped = 0;
    if (::mincore(block + toPage, page, &mapped) == 0 && (mapped & 1) != 0) return;
    ::madvise(block + toPage, wholePages, MADV_POPULATE_WRITE);
}

[[noreturn]] void FailTooLarge(const char* fileName) {
    throw Failure(Quoted(fileName) + " is larger than " + std::to_string(kMaxFileSize >> 20) +
                  " MiB, the most a document may be");
}

// Refuses all but a regular file within the bound, by its status.
void CheckRegularFile(const char* fileName, const struct stat& status) {
    if (S_ISDIR(status.st_mode)) throw Failure(Quoted(fileName) + " is a folder");
    if (!S_ISREG(status.st_mode)) throw Failure(Quoted(fileName) + " is not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxFileSize) FailTooLarge(fileName);
}

// The file that fileName names, opened for reading, once it is known to be a regular file, and
// its status. The name is resolved once: an O_PATH descriptor opens nothing (no device acts on
// it, no terminal becomes the controlling one), its status tells what the file is, and the file
// is then opened through it, so that whatever a rename puts in its place meanwhile, the file
// read is the one looked at, and no read fails for a rename. Without /proc, the name is opened
// again, and looked at again when another file took its place in between.
int OpenRegularFile(const char* fileName, struct stat& status) {
    for (int tries = 1;; ++tries) {
        const Target target = TargetOf(fileName, "read");
        if (!target.exists) FailOnFile("read", fileName, ENOENT);
        // O_NOFOLLOW: the links were resolved; a link put in the place of the file is not followed.
        const FileDescriptor path(
            systemCalls.openat(AT_FDCWD, target.path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
        if (path.Get() < 0) FailOnFile("read", fileName, errno);
        if (systemCalls.fstat(path.Get(), &status) != 0) FailOnFile("read", fileName, errno);
        const bool replacedByALink = S_ISLNK(status.st_mode);
        if (!replacedByALink) CheckRegularFile(fileName, status);

        constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        char byDescriptor[sizeof "/proc/self/fd/" + 10];
        std::snprintf(byDescriptor, sizeof byDescriptor, "/proc/self/fd/%d", path.Get());
        if (!replacedByALink) {
            const int fd = systemCalls.openat(AT_FDCWD, byDescriptor, kReadFlags, 0);
            if (fd >= 0) return fd;
            if (errno != ENOENT) FailOnFile("read", fileName, errno);
            FileDescriptor file(
                systemCalls.openat(AT_FDCWD, target.path.c_str(), kReadFlags | O_NOFOLLOW, 0));
            if (file.Get() < 0) FailOnFile("read", fileName, errno);
            struct stat opened {};
            if (systemCalls.fstat(file.Get(), &opened) != 0) FailOnFile("read", fileName, errno);
            if (opened.st_dev == status.st_dev && opened.st_ino == status.st_ino) return file.Release();
        }
        if (tries == kReplacedTries) throw Failure(Quoted(fileName) + " was replaced while it was opened");
    }
}

// The block grown to a larger capacity, at most the bound, with room for its NUL; none without
// the memory, and the old block is then freed.
Block Grown(Block block, std::size_t& capacity) {
    const std::size_t previous = capacity;
    capacity = std::min(std::max(capacity * 2, kFirstBlock), kMaxFileSize);
    char* grown = ResizeBytes(block.get(), previous + 1, capacity + 1);
    if (grown != nullptr) static_cast<void>(block.release());
    return Block(grown);
}

}  // namespace

FileContents ReadFileContents(const char* fileName) {
    struct stat status {};
    const FileDescriptor file(OpenRegularFile(fileName, status));
    const int fd = file.Get();

    // Read to the end of the file, whatever size it reports: a file of /proc reports none, and
    // one that grows meanwhile is read as far as the bound.
    std::size_t capacity = static_cast<std::size_t>(status.st_size);
    if (capacity == 0) capacity = kFirstBlock;
    FileContents contents{Block(AllocateBytes(capacity + 1, true)), 0};
    if (!contents.bytes) throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    Populate(contents.bytes.get(), capacity + 1);
    std::size_t& size = contents.size;
    // Each read asks for one byte more than the block holds (its room for the NUL), so that the
    // read that gives a file its reported size also tells that it ends there, with no read
    // after it. A file that gives more is read on to its end; one that reports no size, until a
    // read gives nothing.
    const auto reported = static_cast<std::size_t>(status.st_size);
    for (;;) {
        const std::size_t room = capacity + 1 - size;
        const ssize_t got = systemCalls.read(fd, contents.bytes.get() + size, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailOnFile("read", fileName, errno);
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        if (size > capacity) {
            // Full, and more follows: the block grows, with room for its NUL again.
            if (capacity == kMaxFileSize) FailTooLarge(fileName);
            contents.bytes = Grown(std::move(contents.bytes), capacity);
            if (!contents.bytes) throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
            continue;
        }
        if (size == reported) break;
    }
    contents.bytes.get()[size] = '\0';
    return contents;
}

}  // namespace kvzdll

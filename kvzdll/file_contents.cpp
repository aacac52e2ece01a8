#include "file_contents.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "failure.h"

namespace kvzdll {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(fd_); }

private:
    int fd_;
};

// The whole pages of [block, block + size), or nothing when there are none.
std::pair<char*, std::size_t> WholePages(void* block, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    char* const start = static_cast<char*>(block);
    const std::size_t toPage = (page - reinterpret_cast<std::uintptr_t>(start) % page) % page;
    if (size <= toPage) return {nullptr, 0};
    return {start + toPage, (size - toPage) / page * page};
}

// Has the kernel map the pages of a large block in one go, rather than one fault at a time as
// the read fills them: the faults cost a good part of a read. A kernel without the call simply
// faults them in as before.
void Populate(char* block, std::size_t size) {
    PreferLargePages(block, size);
    const auto [pages, length] = WholePages(block, size);
    if (length > 0) ::madvise(pages, length, MADV_POPULATE_WRITE);
}

}  // namespace

void PreferLargePages(void* block, std::size_t size) {
    const auto [pages, length] = WholePages(block, size);
    if (length > 0) ::madvise(pages, length, MADV_HUGEPAGE);
}

FileContents ReadFileContents(const char* fileName) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) FailOnFile("read", fileName, errno);
    const FileDescriptor file(fd);
    struct stat status;
    if (::fstat(fd, &status) != 0) FailOnFile("read", fileName, errno);
    if (S_ISDIR(status.st_mode)) throw Failure(Quoted(fileName) + " is a folder");
    if (!S_ISREG(status.st_mode)) throw Failure(Quoted(fileName) + " is not a regular file");
    const auto expected = static_cast<std::size_t>(status.st_size);
    if (expected == 0) throw Failure(Quoted(fileName) + " is empty");
    FileContents contents{Block(static_cast<char*>(std::malloc(expected + 1))), 0};
    if (!contents.bytes) throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    char* bytes = contents.bytes.get();
    Populate(bytes, expected + 1);
    std::size_t& size = contents.size;
    while (size < expected) {
        const ssize_t got = ::read(fd, bytes + size, expected - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailOnFile("read", fileName, errno);
        if (got == 0) break;  // the file shrank while being read: take what is there
        size += static_cast<std::size_t>(got);
    }
    if (size == 0) throw Failure(Quoted(fileName) + " is empty");
    bytes[size] = '\0';
    return contents;
}

}  // namespace kvzdll

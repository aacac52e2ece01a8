#include "xml_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "encoding.h"
#include "failure.h"
#include "plain_document.h"
#include "strict_reader.h"

namespace kvzdll {
namespace {

struct ParserMemory {
    void operator()(void* block) const { pugi::get_memory_deallocation_function()(block); }
};
using Contents = std::unique_ptr<char, ParserMemory>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(fd_); }

private:
    int fd_;
};

// Has the kernel map the pages of a large block in one go, rather than one fault at a time as
// the read fills them: the faults cost a good part of a read. A kernel without the call simply
// faults them in as before.
void Populate(char* block, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t toPage = (page - reinterpret_cast<std::uintptr_t>(block) % page) % page;
    if (size <= toPage) return;
    const std::size_t wholePages = (size - toPage) / page * page;
    if (wholePages > 0) ::madvise(block + toPage, wholePages, MADV_POPULATE_WRITE);
}

// The whole of a regular file, in a block from the parser's own allocator so that the parse can
// take it over instead of copying it, followed by a NUL as pugixml's load_file does it: UTF-8
// text then ends where the parser looks for its end, and converting from UTF-16 or UTF-32
// ignores the odd byte. size is set to the number of bytes read, NUL included.
Contents ReadContents(const char* fileName, std::size_t& size) {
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
    Contents contents(static_cast<char*>(pugi::get_memory_allocation_function()(expected + 1)));
    if (!contents) throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    Populate(contents.get(), expected + 1);
    size = 0;
    while (size < expected) {
        const ssize_t got = ::read(fd, contents.get() + size, expected - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailOnFile("read", fileName, errno);
        if (got == 0) break;  // the file shrank while being read: take what is there
        size += static_cast<std::size_t>(got);
    }
    if (size == 0) throw Failure(Quoted(fileName) + " is empty");
    contents.get()[size++] = '\0';
    return contents;
}

void CheckRoot(const pugi::xml_document& document, const char* fileName, const char* root) {
    // Both readers refuse a second root.
    const pugi::xml_node element = document.document_element();
    if (std::strcmp(element.name(), root) != 0) {
        throw Failure("root of " + Quoted(fileName) + " is " + Quoted(element.name()) + ", expected " +
                      Quoted(root));
    }
}

}  // namespace

void ReadDocument(pugi::xml_document& document, const char* fileName, const char* root) {
    // Let go of the old tree first, so that it and the new one never use memory at the same time.
    document.reset();
    try {
        std::size_t size = 0;
        Contents contents = ReadContents(fileName, size);
        std::string converted;
        Utf8Text utf8 = ToUtf8(std::string_view(contents.get(), size - 1), converted, fileName);
        const std::optional<unsigned> plain = utf8.inPlace ? PlainParseOptions(utf8.text) : std::nullopt;
        if (plain) {
            const pugi::xml_parse_result result =
                document.load_buffer_inplace_own(contents.release(), size, *plain, pugi::encoding_utf8);
            if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
            if (result && HasOneRoot(document)) {
                CheckRoot(document, fileName, root);
                return;
            }
            // Not as plain as its bytes looked, or refused: the strict reader has the last word
            // and the reason. The parse took the bytes over and changed them; read them again,
            // and check them before building a second tree, which a refused file never needs.
            document.reset();
            contents = ReadContents(fileName, size);
            utf8 = ToUtf8(std::string_view(contents.get(), size - 1), converted, fileName);
            CheckStrictly(utf8.text, fileName);
        }
        ReadStrictly(document, utf8.text, fileName);
        CheckRoot(document, fileName, root);
    } catch (const std::bad_alloc&) {
        document.reset();
        throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    } catch (...) {
        document.reset();
        throw;
    }
}

}  // namespace kvzdll

#include "library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "runtime_error.h"

namespace platform {

namespace {

// The name the library's callers know the entry point by: 4 bytes for each 32-bit argument.
// Appended piece by piece: GCC 12 at -O3 sees an overlap in the chain of operator+ that is not there.
std::string DecoratedName(const char* exportedName, int argumentCount) {
    std::string name = "_";
    name += exportedName;
    name += '@';
    name += std::to_string(4 * argumentCount);
    return name;
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/'));
}

// dlopen maps a library's segments without checking that the file holds them, and touching a
// page past the end of the file is SIGBUS: a library cut short (a copy that stopped half way)
// would crash the program instead of being a run-time error. The reason when the file is a
// 64-bit ELF file that ends before one of its segments does; otherwise empty, and dlopen judges.
std::string CutShort(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string reason;
    struct stat status {};
    Elf64_Ehdr header{};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        ::pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        for (unsigned i = 0; i < header.e_phnum && reason.empty(); ++i) {
            Elf64_Phdr segment{};
            const auto at = static_cast<off_t>(header.e_phoff + std::uint64_t(i) * header.e_phentsize);
            if (::pread(fd, &segment, sizeof segment, at) != ssize_t(sizeof segment) ||
                (segment.p_type == PT_LOAD &&
                 (segment.p_filesz > size || segment.p_offset > size - segment.p_filesz))) {
                reason = path + ": file too short for its segments";
            }
        }
    }
    ::close(fd);
    return reason;
}

// The folder that holds the libraries: ../lib/qarvex from the running executable, resolved.
std::string LibraryFolder() {
    const std::string bin = ExecutableFolder();
    return bin.substr(0, bin.rfind('/')) + "/" QARVEX_LIBRARY_FOLDER;
}

}  // namespace

void* Library::Handle() {
    if (handle_ == nullptr) {
        path_ = LibraryFolder() + "/lib" + name_ + ".so";
        loadFailure_ = CutShort(path_);
        if (!loadFailure_.empty()) return nullptr;
        // An absolute path: the dynamic loader's own search, current directory included, never runs.
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* reason = dlerror();
            loadFailure_ = reason ? reason : "unknown reason";
        }
    }
    return handle_;
}

void* Library::EntryPoint(const char* exportedName, int argumentCount) {
    if (Handle() == nullptr) {
        RaiseRuntimeError("cannot load library \"" + std::string(name_) + "\" from \"" + path_ +
                          "\" for entry point \"" + DecoratedName(exportedName, argumentCount) +
                          "\": " + loadFailure_);
    }
    dlerror();
    void* address = dlsym(handle_, exportedName);
    if (address == nullptr) {
        RaiseRuntimeError("entry point \"" + DecoratedName(exportedName, argumentCount) +
                          "\" (exported as \"" + exportedName + "\") not found in library \"" + name_ +
                          "\" (\"" + path_ + "\")");
    }
    return address;
}

}  // namespace platform

#include "kvzdll/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "kvzdll/failure.h"

namespace kvz {
namespace {

// The file that is actually replaced: the final target when file_name is a symbolic link.
// Only a regular file is replaced: renaming over a device or a FIFO that a link points at
// would destroy it (a folder is left to rename, which refuses it).
std::string target_of(const char* file_name) {
    struct stat status;
    if (::lstat(file_name, &status) != 0 || !S_ISLNK(status.st_mode)) return file_name;
    const std::unique_ptr<char, decltype(&::free)> target(::realpath(file_name, nullptr), &::free);
    if (!target) fail_on_file("write", file_name, errno);
    if (::stat(target.get(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        throw Failure("cannot write " + quoted(file_name) + ": it links to " + quoted(target.get()) +
                      ", which is not a regular file");
    }
    return target.get();
}

// A replacement keeps the old file's permissions; a new file gets what open(2) would give it.
mode_t mode_for(const std::string& target) {
    struct stat status;
    if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
    // umask can only be read by setting it; the library runs on one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file created beside the target; removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : path_(pattern_beside(target)) {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) error_ = errno;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (error_ == 0 && !renamed_) ::unlink(path_.c_str());
    }

    // The errno of mkostemp, or 0 when the file was created.
    int creation_error() const { return error_; }
    int fd() const { return fd_; }

    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

    int rename_to(const std::string& target) {
        const int result = ::rename(path_.c_str(), target.c_str());
        renamed_ = result == 0;
        return result;
    }

private:
    static std::string pattern_beside(const std::string& target) {
        const std::size_t name = target.rfind('/') + 1;  // 0 when there is no folder part
        return target.substr(0, name) + "." + target.substr(name) + ".XXXXXX";
    }

    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool renamed_ = false;
};

}  // namespace

void replace_file(const char* file_name, const std::function<void(int fd)>& fill) {
    const std::string target = target_of(file_name);
    const mode_t mode = mode_for(target);
    TemporaryFile temporary(target);
    if (temporary.creation_error() != 0) fail_on_file("write", file_name, temporary.creation_error());
    try {
        fill(temporary.fd());
    } catch (const std::system_error& failure) {
        fail_on_file("write", file_name, failure.code().value());
    }
    if (::fchmod(temporary.fd(), mode) != 0 || ::fsync(temporary.fd()) != 0 || temporary.close() != 0 ||
        temporary.rename_to(target) != 0) {
        fail_on_file("write", file_name, errno);
    }
}

}  // namespace kvz

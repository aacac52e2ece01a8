#include "atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "failure.h"
#include "system_calls.h"

namespace kvzdll {
namespace {

// As many links as the kernel follows in one path before it answers ELOOP.
constexpr int kMaxLinks = 40;
// Tries at a free temporary name before giving up with EEXIST.
constexpr int kNameTries = 100;

// The file that is actually written: fileName, or the file its chain of symbolic links ends
// at, which need not exist yet.
struct Target {
    std::string path;
    std::string folder;  // the path of its folder, "." for the current one
    std::string name;    // its name in that folder
    bool exists = false;
    struct stat status {};
};

void SetPath(std::string path, Target& target) {
    const std::size_t slash = path.rfind('/');
    target.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    target.name = path.substr(slash + 1);  // all of it when there is no slash
    target.path = std::move(path);
}

std::string LinkText(const std::string& link, const char* fileName) {
    std::string text(PATH_MAX, '\0');
    const ssize_t size = systemCalls.readlink(link.c_str(), text.data(), text.size());
    if (size < 0) FailOnFile("write", fileName, errno);
    if (static_cast<std::size_t>(size) == text.size()) FailOnFile("write", fileName, ENAMETOOLONG);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// A relative link is relative to its own folder. The path is not simplified: ".." after a
// link to a folder leads where the kernel would take it.
Target TargetOf(const char* fileName) {
    Target target;
    SetPath(fileName, target);
    for (int links = 0;; ++links) {
        if (systemCalls.fstatat(AT_FDCWD, target.path.c_str(), &target.status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing folder shows when it is opened.
            if (errno != ENOENT) FailOnFile("write", fileName, errno);
            return target;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (links == kMaxLinks) FailOnFile("write", fileName, ELOOP);
        std::string text = LinkText(target.path, fileName);
        SetPath(text.starts_with('/') || target.folder == "." ? std::move(text) : target.folder + "/" + text,
                target);
    }
}

const char* KindOf(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFIFO: return "a FIFO";
        case S_IFSOCK: return "a socket";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        default: return "of an unknown kind";
    }
}

// Only a regular file is replaced: a rename over a FIFO, socket or device would destroy it, and
// one over a folder fails.
void RefuseAllButARegularFile(const char* fileName, const Target& target) {
    if (!target.exists || S_ISREG(target.status.st_mode)) return;
    if (S_ISDIR(target.status.st_mode)) FailOnFile("write", fileName, EISDIR);
    const std::string what = target.path == fileName ? "it is " : "it links to " + Quoted(target.path) + ", ";
    throw Failure("cannot write " + Quoted(fileName) + ": " + what + KindOf(target.status.st_mode) +
                  ", not a regular file");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) systemCalls.close(fd_);
    }

    int Get() const { return fd_; }

private:
    int fd_;
};

// A file with a short name of its own in the target's folder, so that any name the target may
// have leaves room for it; removed again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(int folder, mode_t mode) : folder_(folder) {
        for (int tries = 0; tries < kNameTries; ++tries) {
            std::snprintf(name_, sizeof name_, ".kvz%08x", ::arc4random());
            fd_ = systemCalls.openat(folder_, name_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) error_ = errno;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) systemCalls.close(fd_);
        if (error_ == 0 && !renamed_) systemCalls.unlinkat(folder_, name_, 0);
    }

    // The errno of its creation, or 0 when it was created.
    int CreationError() const { return error_; }
    int Fd() const { return fd_; }

    int Close() {
        const int result = systemCalls.close(fd_);
        fd_ = -1;
        return result;
    }

    int RenameTo(const std::string& name) {
        const int result = systemCalls.renameat(folder_, name_, folder_, name.c_str());
        renamed_ = result == 0;
        return result;
    }

private:
    int folder_;
    char name_[sizeof ".kvz12345678"] = {};
    int fd_ = -1;
    int error_ = 0;
    bool renamed_ = false;
};

// Gives the replacement the old file's owner and group, or its group alone, as far as the
// process may set them. 0, or -1 and errno on a failure other than not being allowed.
int KeepOwner(int fd, const struct stat& old) {
    if (systemCalls.fchown(fd, old.st_uid, old.st_gid) == 0) return 0;
    if (errno == EPERM && systemCalls.fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return 0;
    return errno == EPERM ? 0 : -1;
}

}  // namespace

void ReplaceFile(const char* fileName, const std::function<void(int fd)>& fill) {
    const Target target = TargetOf(fileName);
    RefuseAllButARegularFile(fileName, target);
    const Descriptor folder(
        systemCalls.openat(AT_FDCWD, target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.Get() < 0) FailOnFile("write", fileName, errno);
    // Where the file is written over in place, a file the caller may not write is refused; a
    // rename alone would let anyone who may write the folder replace it.
    if (target.exists && systemCalls.faccessat(folder.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        FailOnFile("write", fileName, errno);
    }

    // A new file gets the mode that the kernel gives (umask, default ACL); a replacement is
    // private until it has the old file's owner and mode.
    TemporaryFile temporary(folder.Get(), target.exists ? 0600 : 0666);
    if (temporary.CreationError() != 0) FailOnFile("write", fileName, temporary.CreationError());
    try {
        fill(temporary.Fd());
    } catch (const std::system_error& failure) {
        FailOnFile("write", fileName, failure.code().value());
    }
    // The owner before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
    if (target.exists && (KeepOwner(temporary.Fd(), target.status) != 0 ||
                          systemCalls.fchmod(temporary.Fd(), target.status.st_mode & 07777) != 0)) {
        FailOnFile("write", fileName, errno);
    }
    if (systemCalls.fsync(temporary.Fd()) != 0 || temporary.Close() != 0 ||
        temporary.RenameTo(target.name) != 0) {
        FailOnFile("write", fileName, errno);
    }
    // The rename is durable only once the folder is on the disk too.
    if (systemCalls.fsync(folder.Get()) != 0) FailOnFile("sync the folder of", fileName, errno);
}

}  // namespace kvzdll

#include "link_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "failure.h"
#include "sticky_links.h"
#include "system_calls.h"

namespace kvzdll {
namespace {

// As many links as the kernel follows in one path before it answers ELOOP.
constexpr int kMaxLinks = 40;

void SetPath(std::string path, Target& target) {
    const std::size_t slash = path.rfind('/');
    target.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    target.name = path.substr(slash + 1);  // all of it when there is no slash
    target.path = std::move(path);
}

std::string LinkText(const std::string& link, const char* fileName, const char* verb) {
    std::string text(PATH_MAX, '\0');
    const ssize_t size = systemCalls.readlink(link.c_str(), text.data(), text.size());
    if (size < 0) FailOnFile(verb, fileName, errno);
    if (static_cast<std::size_t>(size) == text.size()) FailOnFile(verb, fileName, ENAMETOOLONG);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

void RefuseAPlantedLink(const Target& link, const char* fileName, const char* verb) {
    struct stat folder {};
    if (systemCalls.fstatat(AT_FDCWD, link.folder.c_str(), &folder, 0) != 0)
        FailOnFile(verb, fileName, errno);
    if (sticky_links::MayFollow(folder, link.status)) return;
    throw Failure("cannot " + std::string(verb) + " " + Quoted(fileName) + ": " + Quoted(link.path) +
                  " is another user's link in a sticky folder, which is not followed");
}

}  // namespace

// A relative link is relative to its own folder. The path is not simplified: ".." after a
// link to a folder leads where the kernel would take it.
Target TargetOf(const char* fileName, const char* verb) {
    Target target;
    SetPath(fileName, target);
    for (int links = 0;; ++links) {
        if (systemCalls.fstatat(AT_FDCWD, target.path.c_str(), &target.status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing folder shows when it is opened.
            if (errno != ENOENT) FailOnFile(verb, fileName, errno);
            return target;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (links == kMaxLinks) FailOnFile(verb, fileName, ELOOP);
        RefuseAPlantedLink(target, fileName, verb);
        std::string text = LinkText(target.path, fileName, verb);
        SetPath(text.starts_with('/') || target.folder == "." ? std::move(text) : target.folder + "/" + text,
                target);
    }
}

}  // namespace kvzdll

/*
 * Judges a symbolic link in the current folder by lstat and stat, before the open.
 */
#include "sticky_links.h"

#include <fcntl.h>
#include <unistd.h>

namespace sticky_links {

bool MayFollow(const struct stat& folder, const struct stat& link) {
    // Both bits must be set: mode 1777 comes under the owner rule, 0777 or 1755 does not.
    const bool stickyAndOpenToAll = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !stickyAndOpenToAll || link.st_uid == folder.st_uid || link.st_uid == ::geteuid();
}

int OpenFlag(const char* path) {
    struct stat link {};
    if (::lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) return O_NOFOLLOW;
    struct stat folder {};
    if (::stat(".", &folder) != 0) return -1;
    return MayFollow(folder, link) ? 0 : -1;
}

}  // namespace sticky_links

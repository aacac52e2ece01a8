#pragma once
// Symbolic links in sticky, world-writable folders (/tmp, a shared drop folder): anyone may
// plant one there, so a link is followed only when its owner is the folder's owner or the
// caller, the rule the kernel applies with fs.protected_symlinks, whether or not it is on.

#include <sys/stat.h>

namespace sticky_links {

// Whether the caller (its effective user) may follow a link whose lstat is link, in a folder
// whose stat is folder.
bool MayFollow(const struct stat& folder, const struct stat& link);

// The extra open(2) flag for opening path, a name in the current folder, by that rule: 0 to
// follow the link it is, O_NOFOLLOW when it is not a link (nor may one be planted in its place
// before the open), or -1 when it is a link that may not be followed.
int OpenFlag(const char* path);

}  // namespace sticky_links

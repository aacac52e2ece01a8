#pragma once
// Replacing a file so that readers see either the old contents or the new, never a part.

#include <functional>

namespace kvzdll {

// Has fill write the new contents to a temporary file beside fileName, unnamed where the file
// system allows it, makes it durable and renames it over fileName, then makes the rename
// durable. Only a regular file is replaced, and only one the caller may write; the replacement
// keeps its mode, ACL and user extended attributes, and its owner and group as far as the
// process may set them. A new file gets the mode open(2) would give it. A symbolic link stays a
// link: its target is replaced, or created when it does not exist yet; links are followed as
// link_target.h says.
// On failure Failure names the file and the cause, and no temporary file is left; the old file
// is as it was, unless syncing the folder after the rename failed: the new file is then in place
// but may not survive a crash. fill reports a failed write with std::system_error.
void ReplaceFile(const char* fileName, const std::function<void(int fd)>& fill);

}  // namespace kvzdll

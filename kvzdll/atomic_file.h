#pragma once
// Replacing a file so that readers see either the old contents or the new, never a part.

#include <functional>

namespace kvz {

// Has fill write the new contents to a temporary file beside file_name, makes it durable and
// renames it over file_name. A symbolic link stays a link: its target is replaced. On failure
// the temporary file is gone, the old file is as it was, and Failure names the file and cause.
// fill reports a failed write with std::system_error.
void replace_file(const char* file_name, const std::function<void(int fd)>& fill);

}  // namespace kvz

#pragma once
// The file that a name stands for, with its chain of symbolic links resolved by the library
// itself, so that it knows which file it reads or replaces, and in which folder.

#include <sys/stat.h>

#include <string>

namespace kvzdll {

struct Target {
    std::string path;
    std::string folder;  // the path of its folder, "." for the current one
    std::string name;    // its name in that folder
    bool exists = false;
    struct stat status {};  // its lstat, when it exists
};

// Where fileName's links end, a file that need not exist yet. A link is followed only where
// the kernel's rule for sticky folders allows it (sticky_links.h). Throws Failure "cannot
// <verb> "<fileName>": ..." when a link cannot be read or may not be followed, or the chain is
// longer than the kernel would follow.
Target TargetOf(const char* fileName, const char* verb);

}  // namespace kvzdll

#pragma once
// What a folder holds, to show that a failed command changed nothing and left nothing behind.

#include <filesystem>
#include <map>
#include <string>

#include "file_bytes.h"

// Every entry under folder by its path relative to folder: a file's bytes, a link's target
// after "-> ", "(folder)" for a folder, "(FIFO)" for a FIFO.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

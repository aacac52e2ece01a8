/*
 * Walks a folder tree into a map from relative path to bytes or a marker, so two snapshots can be
 * compared with ==.
 */
#include "folder_contents.h"

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // Tested first because the later checks follow links: a link to a folder would be recorded
        // as a folder, and a dangling one would reach FileBytes.
        if (entry.is_symlink()) {
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            contents[name] = "(folder)";
        } else if (entry.is_fifo()) {
            contents[name] = "(FIFO)";  // reading it would wait for a writer
        } else {
            contents[name] = FileBytes(entry.path());
        }
    }
    return contents;
}

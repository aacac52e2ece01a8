#pragma once
// The bench's documents and the files it writes live in a folder of their own under the
// temporary folder, gone when the bench ends, however it ends: the work runs in a child process,
// and the parent removes the folder once the child is over, after Ctrl-C or a crash as well.

#include <functional>
#include <string>

namespace bench {

// Creates the folder, runs work(folder) in a child process and removes the folder. Answers the
// child's exit status, or 128 plus the number of the signal that ended it.
int InScratchFolder(const std::function<int(const std::string& folder)>& work);

}  // namespace bench

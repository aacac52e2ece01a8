#pragma once
// The one log file of the process. Nothing is buffered here: each line reaches the file in the
// call that writes it, so a crash right after a call loses nothing, and closing the log syncs it,
// so a power cut after that loses nothing either. Not safe to call from two threads at once: the
// entry points take the library's lock around every call.

#include <string>

namespace tlxdll {

// Opens name + ".log" in the current directory for appending, after closing any log already
// open. Refuses a null or empty name, a name with '/', and anything that is not a regular file
// (a FIFO or a device could block the program or swallow its lines), which it never opens. A log
// it creates is synced into its folder. True when a log is open; otherwise errno says why
// (EISDIR for a folder, ENXIO for anything else that is no regular file).
bool OpenLog(const char* name);

// Appends line and "\n" with one write, to the file the log's name names: when the name was
// renamed away or removed, the log is first opened again by it, as OpenLog does. Under the
// log's advisory lock (flock) when another process lets go of it within a second (at once, after
// a line that waited in vain), and after a "\n" when the log ends inside a line (one that a full
// disk or a kill cut short, in any process), so every line stands on its own. False when no log
// is open or the whole line could not be written.
bool WriteLine(std::string line);

// Syncs the log to the disk and closes it. False when none was open or the sync failed.
bool CloseLog();

}  // namespace tlxdll

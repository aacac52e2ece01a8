#pragma once
// The one log file of the process. Nothing is buffered here: each line reaches the file in the
// call that writes it, so a crash right after a call loses nothing.

#include <string>

namespace tlxdll {

// Opens name + ".log" in the current directory for appending, after closing any log already
// open. Refuses a null or empty name, a name with '/', and anything that is not a regular file
// (a FIFO or a device could block the program or swallow its lines). True when a log is open.
bool OpenLog(const char* name);

// Appends line and "\n" with one write, after a "\n" when the log ends inside a line (one that
// a full disk cut short, in this run or an earlier one), so every line stands on its own. False
// when no log is open or the whole line could not be written.
bool WriteLine(std::string line);

// Closes the log. False when none was open.
bool CloseLog();

}  // namespace tlxdll

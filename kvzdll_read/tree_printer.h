#pragma once
// --tree: what the cursor reaches in the document just read.

#include <cstdio>

namespace kvzdll_read {

// Prints each group that the cursor reaches, in document order: its name indented two spaces a
// level, then one level deeper its attributes ("@name = value") and its text ("= value", when it
// has one), a line each, the values escaped as the log escapes a text, so that one line is one
// value. A name or value that the cursor cannot give (one longer than KVZ_VALUE_SIZE) is said on
// standard error, naming fileName, and a name shows as "?", which no name can be. Answers
// whether everything was shown.
bool PrintTree(const char* fileName, std::FILE* out);

}  // namespace kvzdll_read

#pragma once
// [5] Name and [7] Nmtoken where markup needs one, refused in one place with the rule broken.

#include <string_view>

namespace kvzdll {

// The Name that starts at at (what says what it names, for the message). Refuses NotWellFormed
// when none starts there, or when a character outside ASCII that is no name character follows
// it, which was meant as part of it.
std::string_view ReadName(const char* at, const char* end, std::string_view what);

// The same for an Nmtoken, which may start with any name character.
std::string_view ReadNmtoken(const char* at, const char* end, std::string_view what);

}  // namespace kvzdll

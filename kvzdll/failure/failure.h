#pragma once
// A call that cannot be carried out: the message is what KVZ_getLastError reports.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvzdll {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// text in double quotes, the way every message names a file, group or attribute: its first 256
// characters, then how many bytes more it has, so that a message stays small whatever it names.
std::string Quoted(std::string_view text);

// The system's message for errno error, in English whatever the locale.
std::string SystemMessage(int error);

// "cannot <what> "<file>": <SystemMessage(error)>".
[[noreturn]] void FailOnFile(const char* what, const char* file, int error);

struct NotWellFormed;

// ""<file>" line <line>, column <column>: <rule>: <what>" for the rule that the UTF-8 text of
// file breaks, with the line and column of error.at in text (of which it is a part) and the
// rule's stable word (not_well_formed.h).
[[noreturn]] void FailOnRule(const char* file, std::string_view text, const NotWellFormed& error);

}  // namespace kvzdll

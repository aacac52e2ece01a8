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

// text in double quotes, the way every message names a file, group or attribute.
std::string Quoted(std::string_view text);

// The system's message for errno error, in English whatever the locale.
std::string SystemMessage(int error);

// "cannot <what> "<file>": <SystemMessage(error)>".
[[noreturn]] void FailOnFile(const char* what, const char* file, int error);

// ""<file>" line <line>, column <column>: <what>", for a mistake in a document's text.
[[noreturn]] void FailInText(const char* file, std::size_t line, std::size_t column, std::string_view what);

}  // namespace kvzdll

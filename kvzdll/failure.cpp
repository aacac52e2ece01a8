#include "failure.h"

#include <cstring>

namespace kvz {

std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

void fail_on_file(const char* what, const char* file, int error) {
    throw Failure("cannot " + std::string(what) + " " + quoted(file) + ": " + std::strerror(error));
}

void fail_in_text(const char* file, std::size_t line, std::size_t column, std::string_view what) {
    throw Failure(quoted(file) + " line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ": " + std::string(what));
}

}  // namespace kvz

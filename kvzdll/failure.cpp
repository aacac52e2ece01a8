#include "failure.h"

#include <cstring>

namespace kvzdll {

std::string Quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

void FailOnFile(const char* what, const char* file, int error) {
    throw Failure("cannot " + std::string(what) + " " + Quoted(file) + ": " + std::strerror(error));
}

void FailInText(const char* file, std::size_t line, std::size_t column, std::string_view what) {
    throw Failure(Quoted(file) + " line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ": " + std::string(what));
}

}  // namespace kvzdll

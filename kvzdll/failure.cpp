#include "failure.h"

#include <string.h>

namespace kvzdll {

std::string Quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

std::string SystemMessage(int error) {
    // The English text, not strerror's translation into the locale's encoding: every text the
    // library gives is UTF-8, whatever locale the host program chose.
    const char* text = ::strerrordesc_np(error);
    return text != nullptr ? text : "Unknown error " + std::to_string(error);
}

void FailOnFile(const char* what, const char* file, int error) {
    throw Failure("cannot " + std::string(what) + " " + Quoted(file) + ": " + SystemMessage(error));
}

void FailInText(const char* file, std::size_t line, std::size_t column, std::string_view what) {
    throw Failure(Quoted(file) + " line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ": " + std::string(what));
}

}  // namespace kvzdll

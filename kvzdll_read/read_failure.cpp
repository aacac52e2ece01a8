#include "read_failure.h"

#include <cctype>
#include <cstdio>

#include "exit_status.h"
#include "messages.h"

namespace kvzdll_read {
namespace {

// Takes the digits that text starts with off it; false when there are none.
bool TakeNumber(std::string_view& text, std::string_view& number) {
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) != 0) ++digits;
    number = text.substr(0, digits);
    text.remove_prefix(digits);
    return digits > 0;
}

// Takes prefix off text when text starts with it.
bool Take(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes fileName in double quotes, the way the library names a file, off text.
bool TakeQuoted(std::string_view& text, std::string_view fileName) {
    return Take(text, "\"") && Take(text, fileName) && Take(text, "\"");
}

}  // namespace

ReadFailure DescribeReadFailure(std::string_view fileName, std::string_view lastError) {
    // "\"FILE\" line LINE, column COLUMN: RULE: what"
    std::string_view rest = lastError;
    std::string_view line;
    std::string_view column;
    if (TakeQuoted(rest, fileName) && Take(rest, " line ") && TakeNumber(rest, line) &&
        Take(rest, ", column ") && TakeNumber(rest, column) && rest.starts_with(": ")) {
        return {
            kRefused,
            std::string(fileName) + ":" + std::string(line) + ":" + std::string(column) + std::string(rest),
            true};
    }
    // "root of \"FILE\" is \"NAME\", expected \"ROOT\"": well-formed, but not the document asked for.
    rest = lastError;
    const bool otherRoot = Take(rest, "root of ") && TakeQuoted(rest, fileName) && rest.starts_with(" is ");
    return {otherRoot ? kRefused : kTrouble, std::string(lastError), false};
}

void Report(const ReadFailure& failure) {
    if (failure.located) {
        std::fprintf(stderr, "%s\n", failure.text.c_str());
    } else {
        Complain(failure.text);
    }
}

}  // namespace kvzdll_read

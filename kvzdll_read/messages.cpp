/*
 * Puts the command's name before its messages on standard error, and copies the library's error
 * text into a std::string before freeing it.
 */
#include "messages.h"

#include <errno.h>

#include <cstdio>

#include "kvzdll.h"

namespace kvzdll_read {

void Complain(std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", program_invocation_name, static_cast<int>(text.size()), text.data());
}

std::string LastError() {
    char* text = KVZ_getLastError();
    std::string error = text != nullptr ? text : "out of memory";
    KVZ_freeText(text);
    return error;
}

}  // namespace kvzdll_read

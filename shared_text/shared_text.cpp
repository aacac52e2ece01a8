/*
 * Keeps each text in one malloc block behind its length and hands out a pointer past that header,
 * which the length and free functions step back over.
 */
#include "shared_text.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr std::size_t kHeader = sizeof(int32_t);
}

char* SharedTextNew(const char* bytes, int32_t length) {
    if (length < 0 || (length > 0 && bytes == nullptr)) return nullptr;
    // Header, text and closing NUL: "abc" takes 4 + 3 + 1 = 8 bytes.
    auto* block = static_cast<char*>(std::malloc(kHeader + static_cast<std::size_t>(length) + 1));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &length, kHeader);
    char* text = block + kHeader;
    if (length > 0) std::memcpy(text, bytes, static_cast<std::size_t>(length));
    text[length] = '\0';
    return text;
}

int32_t SharedTextLength(const char* text) {
    if (text == nullptr) return 0;
    int32_t length;
    std::memcpy(&length, text - kHeader, kHeader);
    return length;
}

void SharedTextFree(char* text) {
    if (text != nullptr) std::free(text - kHeader);
}

#pragma once
// The UTF-8 codec: the library's texts are UTF-8 inside, whatever the file's encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace kvzdll {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at text[at], advancing at past it; kInvalid (and at
// past the lead byte only) for a truncated or overlong sequence, a surrogate or > U+10FFFF.
char32_t DecodeUtf8(std::string_view text, std::size_t& at);

// code in UTF-8 at the end of text.
void AppendUtf8(std::string& text, char32_t code);

}  // namespace kvzdll

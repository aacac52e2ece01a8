#pragma once
// Which encoding a document is in, from its first bytes and its XML declaration, and its text
// converted to UTF-8. UTF-8 and UTF-16 are always read; other encodings through iconv.

#include <string>
#include <string_view>

namespace kvzdll {

// The document's text in UTF-8 without a byte order mark: a view of bytes when they are UTF-8
// already (inPlace), else of storage, which holds the converted text. Throws Failure naming the
// line and column for an encoding that is unknown, one that contradicts the byte order mark, or
// bytes that are not valid in the encoding. Bytes in place are checked later, by the parse.
struct Utf8Text {
    std::string_view text;
    bool inPlace;
};
Utf8Text ToUtf8(std::string_view bytes, std::string& storage, const char* fileName);

}  // namespace kvzdll

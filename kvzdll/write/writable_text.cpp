/*
 * Scans text from the front and words the first fault found as a message, with byte positions
 * counted from 1; the comment check runs the plain text check before it looks for dashes.
 */
#include "writable_text.h"

#include <cstdio>

#include "utf8.h"
#include "xml_characters.h"

namespace kvzdll {

std::optional<std::string> XmlTextFault(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Decoding moves at past the character, so its first byte is kept for the messages.
        const std::size_t start = at;
        const auto byte = static_cast<unsigned char>(text[at]);
        // Most text is printable ASCII: skip the decoder for it.
        if (byte >= 0x20 && byte < 0x80) {
            ++at;
            continue;
        }
        const char32_t code = DecodeUtf8(text, at);
        if (code == kInvalid) return "byte " + std::to_string(start + 1) + " is not valid UTF-8";
        if (!IsXmlChar(code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            return std::string(hex) + " at byte " + std::to_string(start + 1) + " is not an XML character";
        }
    }
    return std::nullopt;
}

std::optional<std::string> XmlCommentFault(std::string_view text) {
    if (std::optional<std::string> fault = XmlTextFault(text)) return fault;
    if (const std::size_t dashes = text.find("--"); dashes != std::string_view::npos) {
        return "\"--\" at byte " + std::to_string(dashes + 1) + " would end the comment";
    }
    // With "-->" put after it, "a-" becomes "a--->", whose first "--" is not followed by ">".
    if (text.ends_with('-')) return "a final \"-\" would run into the comment's end";
    return std::nullopt;
}

}  // namespace kvzdll

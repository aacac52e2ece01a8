/*
 * Decides whether a character may stand in a document at all, and words the refusal when it may
 * not. CharacterFault does the judging by decoding one sequence; ToldFault and
 * CheckedCharacterSlowly both build on it.
 */
#include "text_scan.h"

#include <cstdio>
#include <string>

#include "not_well_formed.h"
#include "utf8.h"
#include "xml_characters.h"

namespace kvzdll {

// Reads the byte at at, so at must be before end. EF BF BE decodes to U+FFFE and fails as a
// character, not as encoding.
std::optional<NotWellFormed> CharacterFault(const char* at, const char* end) {
    std::size_t next = 0;
    const char32_t code = DecodeUtf8(std::string_view(at, static_cast<std::size_t>(end - at)), next);
    if (code == kInvalid) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*at)));
        return NotWellFormed{at, Rule::kEncoding,
                             "the byte " + std::string(byte) + " is not valid UTF-8 here"};
    }
    if (!IsXmlChar(code)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
        return NotWellFormed{at, Rule::kCharacter, std::string(hex) + " is not an XML character"};
    }
    return std::nullopt;
}

NotWellFormed ToldFault(std::string_view text, const NotWellFormed& error) {
    const char* const end = text.data() + text.size();
    // A mistake at the very end of text has no byte to decode and keeps its own message.
    if (error.at >= text.data() && error.at < end) {
        if (std::optional<NotWellFormed> fault = CharacterFault(error.at, end)) return *fault;
    }
    return error;
}

const char* CheckedCharacterSlowly(const char* at, const char* end) {
    if (std::optional<NotWellFormed> fault = CharacterFault(at, end)) throw std::move(*fault);
    // This second decoding cannot fail, so next becomes the whole sequence's length.
    std::size_t next = 0;
    DecodeUtf8(std::string_view(at, static_cast<std::size_t>(end - at)), next);
    return at + next;
}

}  // namespace kvzdll

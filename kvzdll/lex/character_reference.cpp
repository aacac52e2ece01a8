/*
 * Reads one character reference digit by digit, checking its form before its value, and reports
 * either mistake at the reference's first byte.
 */
#include "character_reference.h"

#include <cstdio>
#include <string>

#include "xml_characters.h"

namespace kvzdll {
namespace {

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

char32_t ReadCharacterReference(const char* begin, const char* end, const char*& next) {
    // The caller has already seen "&#", so both bytes are skipped unchecked.
    const char* at = begin + 2;
    const bool hex = at < end && *at == 'x';
    if (hex) ++at;
    const char* digits = at;
    // Past the largest code point the value is only known to be too large, however many
    // digits follow.
    char32_t code = 0;
    bool tooLarge = false;
    for (int digit; at < end && (digit = DigitValue(*at, hex)) >= 0; ++at) {
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (code > 0x10FFFF) {
            tooLarge = true;
            // Held just past the limit so that more digits cannot wrap 32 bits round to a valid
            // code: another hex F gives 0x110000F, which is reset again.
            code = 0x110000;
        }
    }
    // No digits at all, as in "&#;", fails here, and so does "&#X41;", because only a small x
    // selects hexadecimal.
    if (at == digits || at == end || *at != ';') {
        Refuse(begin, Rule::kReference,
               hex ? "a character reference \"&#x\" needs hexadecimal digits and ';'"
                   : "a character reference \"&#\" needs decimal digits and ';'");
    }
    if (tooLarge || !IsXmlChar(code)) {
        char hexCode[16];
        std::snprintf(hexCode, sizeof hexCode, "U+%04X", static_cast<unsigned>(code));
        Refuse(begin, Rule::kCharacter,
               tooLarge ? std::string("the character reference is beyond U+10FFFF")
                        : "the character reference is to " + std::string(hexCode) + ", not an XML character");
    }
    next = at + 1;
    return code;
}

}  // namespace kvzdll

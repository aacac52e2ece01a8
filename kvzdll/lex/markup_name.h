#pragma once
// [5] Name and [7] Nmtoken where markup needs one, refused in one place with the rule broken.

#include <string_view>

#include "xml_characters.h"

namespace kvzdll {

// The Name that starts at at (what says what it names, for the message). Refuses NotWellFormed
// when none starts there, or when a character outside ASCII that is no name character follows
// it, which was meant as part of it.
std::string_view ReadNameSlowly(const char* at, const char* end, std::string_view what);

inline std::string_view ReadName(const char* at, const char* end, std::string_view what) {
    // Most names start with an ASCII letter and end at an ASCII byte: these need no more.
    if (at < end && static_cast<unsigned char>(*at) < 0x80 && NameStartsAt(at, end)) {
        const char* nameEnd = NameCharsEnd(at + 1, end);
        if (nameEnd == end || static_cast<unsigned char>(*nameEnd) < 0x80) {
            return {at, static_cast<std::size_t>(nameEnd - at)};
        }
    }
    return ReadNameSlowly(at, end, what);
}

// [68] EntityRef and [69] PEReference: the name of the reference whose '&' or '%' is at at,
// refused when no name or no ';' follows.
std::string_view ReadReferenceName(const char* at, const char* end);

// The same for an Nmtoken, which may start with any name character.
std::string_view ReadNmtoken(const char* at, const char* end, std::string_view what);

}  // namespace kvzdll

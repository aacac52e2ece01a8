#pragma once
// [66] CharRef, read in one place wherever a character reference stands: content, attribute
// values, entity values.

#include "not_well_formed.h"

namespace kvzdll {

// The character of the reference that starts with "&#" at begin, of any number of digits
// (leading zeros included), with next set past its ';'. Throws NotWellFormed: Reference for a
// reference of another form, Character for one whose character is not an XML Char.
char32_t ReadCharacterReference(const char* begin, const char* end, const char*& next);

}  // namespace kvzdll

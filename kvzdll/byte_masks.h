#pragma once
// Bytes sorted 64 at a time into bit masks, one per kind of byte that the checks of a plain
// document look at (plain_document.h), with the processor's widest vectors.

#include <cstdint>

namespace kvzdll {

// Which of 64 bytes are of each kind that the scans of plain_document.cpp look at: bit i for byte i.
struct Masks {
    std::uint64_t open;   // '<'
    std::uint64_t close;  // '>'
    std::uint64_t double_quote;
    std::uint64_t single_quote;
    std::uint64_t equals;
    std::uint64_t slash;
    std::uint64_t text;  // all but TAB, LF, CR and space
    // Of these two only whether any bit is set counts: bytes outside printable ASCII but the
    // spaces, '&', "<!", "<?", "]]"; and CR.
    std::uint64_t refused;
    std::uint64_t cr;
};

// The masks of bytes[0, 64); bytes[64] is read too, as the byte after the last.
Masks classify(const char* bytes);

}  // namespace kvzdll

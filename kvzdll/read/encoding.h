#pragma once
// Which encoding a document is in, from its first bytes and its XML declaration (XML 1.0,
// 4.3.3 and Appendix F), and its text in UTF-8: left where it is when it is UTF-8 already,
// converted once otherwise. UTF-8 and UTF-16 are always read; other encodings through iconv.

#include <cstddef>

#include "file_contents.h"

namespace kvzdll {

struct DecodedText {
    // The block that holds the text, for the tree to keep.
    Block block;
    // UTF-8 without a byte order mark, line ends normalised, with a NUL after its size bytes.
    // Bytes left in place are checked by the reader.
    char* text;
    std::size_t size;
    // What the XML declaration says, and its length at the start of text (0 without one).
    bool standalone;
    std::size_t declarationLength;
};

// 2.11: every CR LF and every lone CR of text[0, size) made a LF, in place, with a NUL after
// the result; returns its size. Lines and columns counted on the result are those of the
// original.
std::size_t NormalizeLineEnds(char* text, std::size_t size);

// The text comes with its line ends normalised. Throws Failure naming the line and column for a declaration
// that breaks its grammar, an encoding that is unknown or contradicts the first bytes, a multi-byte encoding
// with neither a byte order mark nor an encoding declaration, or bytes that are not valid in the encoding.
DecodedText Decode(FileContents contents, const char* fileName);

}  // namespace kvzdll

#pragma once
// [23] XMLDecl, read in one place: by the encoding's detection, on the first characters of the
// file whatever their encoding, and so for the reader too, which starts after it.

#include <optional>
#include <string_view>

namespace kvzdll {

struct XmlDeclaration {
    std::string_view version;
    // [80] EncodingDecl: the name as written, and where it stands.
    std::optional<std::string_view> encoding;
    const char* encodingAt = nullptr;
    bool standalone = false;  // [32] SDDecl: "yes"
};

// Whether the text at begin opens an XML declaration: "<?xml" then whitespace or "?>". Any
// other "<?xml" is a processing instruction, whose target the reader refuses if it is "xml".
bool OpensXmlDeclaration(const char* begin, const char* end);

// Reads the declaration that OpensXmlDeclaration found at begin into declaration and returns the
// position after its "?>". Throws NotWellFormed.
const char* ReadXmlDeclaration(const char* begin, const char* end, XmlDeclaration& declaration);

}  // namespace kvzdll

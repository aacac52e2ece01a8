#pragma once
// What XML 1.0 lets a document hold, checked on UTF-8 before it goes into the tree, so that
// every file the library writes can be read back.

#include <optional>
#include <string>
#include <string_view>

namespace kvzdll {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// [3] S: the four characters that XML takes for whitespace.
constexpr bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The code point of the UTF-8 sequence at text[at], advancing at past it; kInvalid (and at
// past the lead byte only) for a truncated or overlong sequence, a surrogate or > U+10FFFF.
char32_t DecodeUtf8(std::string_view text, std::size_t& at);

// code in UTF-8 at the end of text.
void AppendUtf8(std::string& text, char32_t code);

// Whether code is an XML 1.0 Char.
bool IsXmlChar(char32_t code);

// Whether token is an XML 1.0 Nmtoken: NameChars, at least one.
bool IsXmlNmtoken(std::string_view token);

// Whether name is an XML 1.0 Name: a NameStartChar followed by NameChars.
bool IsXmlName(std::string_view name);

// Why text cannot be the value of an attribute or a text, e.g. "U+0001 at byte 3 is not an
// XML character"; nothing when it is valid UTF-8 made only of XML 1.0 Chars.
std::optional<std::string> XmlTextFault(std::string_view text);

// Why text cannot be a comment's (XML 1.0 [15]: Chars, no "--", no final "-"); nothing when it
// can.
std::optional<std::string> XmlCommentFault(std::string_view text);

}  // namespace kvzdll

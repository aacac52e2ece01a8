#pragma once
// The fast way in: a document made only of elements, attributes and text in ASCII, with no
// references, comments, PIs, CDATA or DTD, is read by pugixml in place. For such a document
// pugixml's tree is exactly what XML 1.0 says once the few rules that pugixml does not check
// hold; any other document goes to the strict reader (strict_reader.h), which then also gives
// the reason when one is refused.

#include <string_view>

#include <pugixml.hpp>

namespace kvz {

// pugixml's options for a plain document: there is nothing to unescape, and whitespace-only
// text is kept when it is all an element holds.
constexpr unsigned kPlainParseOptions =
    (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single;

// Whether the UTF-8 text (no byte order mark) is a plain document as far as its bytes show: a
// strict XML declaration or none, markup from the first character on, no character outside
// printable ASCII but TAB, LF and CR, no '&', "<!", "<?" or "]]", and nothing after the last tag.
bool is_plain(std::string_view text);

// Whether the tree that pugixml made of a plain document is exactly that document: one root,
// attributes unique per element and without '<', and no element with both text and child
// elements (pugixml drops the whitespace between the children, which is then part of the text).
bool holds_exactly(const pugi::xml_document& document);

}  // namespace kvz

#pragma once
// The fast way in: a document made only of elements, attributes and text in ASCII, with no
// references, comments, PIs, CDATA or DTD, is read by pugixml in place. For such a document
// pugixml's tree is exactly what XML 1.0 says once the few rules that pugixml does not check
// hold, and these are checked on the bytes; any other document goes to the strict reader (strict_reader.h),
// which then also gives the reason when one is refused.

#include <optional>
#include <string_view>

#include <pugixml.hpp>

namespace kvzdll {

// pugixml's options for the UTF-8 text (no byte order mark) when it is a plain document, whose
// tree pugixml builds exactly with them; nothing when it is not. Plain is: a strict XML declaration or none;
// markup from the first character on; no character outside printable ASCII but TAB, LF and CR; no '&', "<!",
// "<?" or "]]"; every tag closed outside quotes with no '<' inside; attribute names unique per tag; no text
// after the root; and no element with both text and child elements (pugixml drops the whitespace between the
// children, which is then part of the text). pugixml checks the rest of the syntax.
std::optional<unsigned> PlainParseOptions(std::string_view text);

// Whether pugixml found a single root: a second one is left to the strict reader.
bool HasOneRoot(const pugi::xml_document& document);

}  // namespace kvzdll

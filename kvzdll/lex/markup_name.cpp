/*
 * Measures names and name tokens where they stand and returns views into the text, so that text
 * must outlive them.
 */
#include "markup_name.h"

#include <string>

#include "not_well_formed.h"
#include "utf8.h"
#include "xml_characters.h"

namespace kvzdll {
namespace {

// With start false the first character need only be a name character: "1a" passes as a name token
// but is refused as a name.
std::string_view Measured(const char* at, const char* end, std::string_view what, bool start) {
    const char* nameEnd = !start || NameStartsAt(at, end) ? NameCharsEnd(at, end) : at;
    if (nameEnd == at) Refuse(at, Rule::kName, std::string(what) + " must be an XML name");
    // An ASCII byte after the name is left for the caller to judge, but one outside ASCII is
    // refused here.
    if (nameEnd < end && static_cast<unsigned char>(*nameEnd) >= 0x80) {
        Refuse(nameEnd, Rule::kName,
               "a character that may not stand in an XML name, in " + std::string(what));
    }
    return {at, static_cast<std::size_t>(nameEnd - at)};
}

}  // namespace

std::string_view ReadNameSlowly(const char* at, const char* end, std::string_view what) {
    return Measured(at, end, what, true);
}

// Expects at to be on the '&' or '%'. The view leaves out both that and the ';', so "&lt;" gives
// "lt".
std::string_view ReadReferenceName(const char* at, const char* end) {
    const bool parameter = *at == '%';
    const std::string_view name =
        ReadName(at + 1, end, parameter ? "the parameter-entity reference" : "the entity reference");
    const char* close = name.data() + name.size();
    if (close == end || *close != ';') {
        Refuse(close, Rule::kReference,
               parameter ? "the parameter-entity reference needs its ';'"
                         : "the entity reference needs its ';'");
    }
    return name;
}

std::string_view ReadNmtoken(const char* at, const char* end, std::string_view what) {
    return Measured(at, end, what, false);
}

}  // namespace kvzdll

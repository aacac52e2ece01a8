#include "differential_divergences.h"

#include <libxml/xmlerror.h>

#include <algorithm>
#include <regex>
#include <string_view>

namespace differential {
namespace {

bool BothAccepted(const Disagreement& found) { return found.kvzAccepted && found.libxml2.accepted; }

bool OnlyKvzAccepted(const Disagreement& found) { return found.kvzAccepted && !found.libxml2.accepted; }

// The input declares name as an internal general entity, whose reference must be expanded.
bool DeclaredInternal(std::string_view input, const std::string& name) {
    const std::regex declaration("<!ENTITY[ \t\r\n]+" +
                                 std::regex_replace(name, std::regex(R"([.\-])"), R"(\$&)") +
                                 "[ \t\r\n]+[\"']");
    return std::regex_search(input.begin(), input.end(), declaration);
}

// KVZ's value is libxml2's with references kept where libxml2 dropped them, each to an entity
// that the input does not declare as internal.
bool ReferencesKeptAsWritten(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value) return false;
    static const std::regex kReference("^&([^&;#\\s]+);");
    const std::string& kvz = *found.kvzValue;
    const std::string& libxml2 = *found.libxml2Value;
    // reachable[j]: the part of KVZ's value read so far is libxml2's first j bytes, some references
    // left out.
    std::vector<bool> reachable(libxml2.size() + 1, false);
    reachable[0] = true;
    bool kept = false;
    for (std::size_t at = 0; at < kvz.size();) {
        std::smatch reference;
        const bool isReference = std::regex_search(kvz.begin() + static_cast<std::ptrdiff_t>(at), kvz.end(),
                                                   reference, kReference) &&
                                 !DeclaredInternal(found.input, reference[1].str());
        const std::size_t length = isReference ? static_cast<std::size_t>(reference.length(0)) : 1;
        std::vector<bool> next(libxml2.size() + 1, false);
        for (std::size_t j = 0; j <= libxml2.size(); ++j) {
            if (!reachable[j]) continue;
            if (isReference) next[j] = true;
            if (libxml2.compare(j, length, kvz, at, length) == 0 && j + length <= libxml2.size()) {
                next[j + length] = true;
            }
        }
        kept = kept || isReference;
        reachable = std::move(next);
        at += length;
    }
    return kept && reachable[libxml2.size()] && kvz != libxml2;
}

bool HasParameterEntityReference(std::string_view input) {
    static const std::regex kReference("%[^%;\\s\"']+;");
    return std::regex_search(input.begin(), input.end(), kReference);
}

bool DeclaresStandalone(std::string_view input) {
    static const std::regex kStandalone(
        R"(^(\xEF\xBB\xBF)?<\?xml[^>]*standalone[ \t\r\n]*=[ \t\r\n]*["']yes)");
    return std::regex_search(input.begin(), input.end(), kStandalone);
}

// libxml2 applied an attribute default that KVZ did not, after a parameter entity it did not read.
bool DefaultAfterUnreadEntity(const Disagreement& found) {
    return BothAccepted(found) && !found.attribute.empty() && found.attribute[0] != '#' && !found.kvzValue &&
           found.libxml2Value && HasParameterEntityReference(found.input) && !DeclaresStandalone(found.input);
}

// KVZ gives a CR where libxml2 gives a LF, and the input has a character reference that could be
// one.
bool CarriageReturnFromReference(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value) return false;
    std::string asLineFeeds = *found.kvzValue;
    std::replace(asLineFeeds.begin(), asLineFeeds.end(), '\r', '\n');
    return asLineFeeds != *found.kvzValue && asLineFeeds == *found.libxml2Value &&
           found.input.find("&#") != std::string_view::npos;
}

bool UndeclaredParameterEntity(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_UNDECLARED_ENTITY) &&
           HasParameterEntityReference(found.input) && !DeclaresStandalone(found.input);
}

// The declaration is looked for in the first bytes with the NULs of UTF-16 taken out.
bool EncodingAgainstByteOrderMark(const Disagreement& found) {
    static const std::regex kMarkThenDeclaration(
        R"(^(\xEF\xBB\xBF|\xFE\xFF|\xFF\xFE)[^>]*encoding[ \t\r\n]*=)");
    std::string head(found.input.substr(0, 256));
    std::erase(head, '\0');
    return found.libxml2.accepted && !found.kvzAccepted && std::regex_search(head, kMarkThenDeclaration);
}

// A byte order mark says UTF-16, and the bytes after it end in half a code unit.
bool OddByteAfterUtf16(const Disagreement& found) {
    const std::string_view input = found.input;
    const bool utf16 = input.starts_with("\xFE\xFF") || input.starts_with("\xFF\xFE");
    return found.libxml2.accepted && !found.kvzAccepted && utf16 && input.size() % 2 == 1;
}

bool DeeperThanLibxml2Goes(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INTERNAL_ERROR);
}

bool ExpansionTakenForRecursion(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_ENTITY_LOOP);
}

// libxml2 parses an entity's elements without the namespaces in scope where it is referenced, and
// names the element by its local part.
bool PrefixLostInEntity(const Disagreement& found) {
    return BothAccepted(found) && found.attribute == "#group" &&
           found.libxml2.Reported(XML_NS_ERR_UNDEFINED_NAMESPACE);
}

bool SystemLiteralTakenForUri(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INVALID_URI);
}

bool DoctypeWithoutSpace(const Disagreement& found) {
    static const std::regex kDoctype("<!DOCTYPE[^ \t\r\n]");
    return found.libxml2.accepted && !found.kvzAccepted &&
           std::regex_search(found.input.begin(), found.input.end(), kDoctype);
}

// A control character in a document whose encoding has one-byte characters for ASCII: libxml2
// stops reading at a NUL byte, and at a byte that its decoder refuses.
bool ControlCharacter(const Disagreement& found) {
    static const std::regex kWideStart(R"(^(\xFE\xFF|\xFF\xFE|\x00|.\x00))");
    static const std::regex kControl("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]");
    return found.libxml2.accepted && !found.kvzAccepted &&
           std::regex_search(found.input.begin(), found.input.end(), kControl) &&
           !std::regex_search(found.input.begin(), found.input.end(), kWideStart);
}

bool FragmentInSystemIdentifier(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_URI_FRAGMENT);
}

// The text in UTF-16BE behind its byte order mark.
std::string Utf16Big(std::string_view ascii) {
    std::string bytes = "\xFE\xFF";
    for (const char c : ascii) bytes += {'\0', c};
    return bytes;
}

std::string Nested(int depth) {
    std::string document;
    for (int i = 0; i < depth; ++i) document += "<a>";
    document += "deep";
    for (int i = 0; i < depth; ++i) document += "</a>";
    return document;
}

}  // namespace

const std::vector<Divergence>& KnownDivergences() {
    static const std::vector<Divergence> kAll = {
        {"ExternalEntityKeptAsWritten",
         "XML 1.0 4.4.3 (Included If Validating): a processor that does not read an external parsed "
         "entity must tell the application that it recognised it; the reference stays as written, where "
         "libxml2 drops it",
         ReferencesKeptAsWritten,
         "a",
         "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>]><a>X&e;Z</a>",
         true,
         {{{}, "", "X&e;Z"}}},
        {"UndeclaredReferenceInAttributeKeptAsWritten",
         "XML 1.0 4.1 (WFC: Entity Declared does not hold where an unread external subset may declare "
         "the entity) and 4.4.3: the reference stays as written in the attribute value, where libxml2 "
         "drops it",
         ReferencesKeptAsWritten,
         "a",
         "<!DOCTYPE a SYSTEM 'x'><a x='&u;'/>",
         true,
         {{{}, "x", "&u;"}}},
        {"UndeclaredReferenceThroughEntityKeptAsWritten",
         "XML 1.0 4.1 and 4.4.3, as above, for an undeclared reference that arrives in an attribute value "
         "through the replacement text of another entity (4.5)",
         ReferencesKeptAsWritten,
         "a",
         "<!DOCTYPE a SYSTEM 'x' [<!ENTITY e 'p&u;q'>]><a x='&e;'/>",
         true,
         {{{}, "x", "p&u;q"}}},
        {"NoDefaultsAfterUnreadParameterEntity",
         "XML 1.0 5.1: after a reference to a parameter entity that it does not read, a non-validating "
         "processor must not process attribute-list declarations; libxml2 applies their defaults",
         DefaultAfterUnreadEntity,
         "a",
         "<!DOCTYPE a [<!ENTITY % e SYSTEM 'e.ent'>%e;<!ATTLIST a x CDATA 'v'>]><a/>",
         true,
         {{{}, "x", std::nullopt}}},
        {"CarriageReturnByReference",
         "XML 1.0 2.11 and 4.5: a CR written as a character reference is character data, not a line end "
         "to normalise; libxml2 turns the one that reaches content through an entity into LF",
         CarriageReturnFromReference,
         "a",
         "<!DOCTYPE a [<!ENTITY e 'x&#13;y'>]><a>&e;</a>",
         true,
         {{{}, "", "x\ry"}}},
        {"UndeclaredParameterEntityIsValidityError",
         "XML 1.0 4.1: WFC: Entity Declared holds only without parameter entity references or with "
         "standalone='yes'; here an undeclared parameter entity breaks only VC: Entity Declared, which a "
         "non-validating processor does not check; libxml2 refuses the document",
         UndeclaredParameterEntity,
         "a",
         "<!DOCTYPE a [%u;]><a/>",
         true,
         {}},
        {"EncodingDeclarationAgainstByteOrderMark",
         "XML 1.0 4.3.3: an entity whose encoding declaration names another encoding than the one it is "
         "presented in (its byte order mark says UTF-8) is a fatal error; libxml2 reads it",
         EncodingAgainstByteOrderMark,
         "a",
         "\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><a/>",
         false,
         {}},
        {"DepthBeyondLibxml2Limit",
         "XML 1.0 [39] element and [43] content nest without a bound; libxml2 refuses more than 256 levels "
         "without XML_PARSE_HUGE",
         DeeperThanLibxml2Goes,
         "a",
         Nested(300),
         true,
         {{std::vector<std::string>(299, "a"), "", "deep"}}},
        {"NestedExpansionIsNoRecursion",
         "XML 1.0 4.1 WFC: No Recursion forbids only an entity that refers to itself; entities nested "
         "without recursion, expanding to 512 characters, are well-formed, and libxml2 refuses them as a "
         "loop",
         ExpansionTakenForRecursion,
         "a",
         "<!DOCTYPE a [<!ENTITY a 'x'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c "
         "'&b;&b;&b;&b;&b;&b;&b;&b;'>"
         "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;'>]><a y='&c;'>&d;</a>",
         true,
         {{{}, "y", std::string(64, 'x')}, {{}, "", std::nullopt}}},
        {"ElementFromEntityKeepsItsName",
         "XML 1.0 [5] Name and [40] STag: the colon is a name character, so an element that an entity's "
         "replacement text holds is named p:i, prefix and all (4.4.2, included as content); libxml2 "
         "names it i",
         PrefixLostInEntity,
         "r",
         "<!DOCTYPE r [<!ENTITY t '<p:i>one</p:i>'>]><r xmlns:p='urn:p'>&t;</r>",
         true,
         {{{"p:i"}, "", "one"}}},
        {"SystemLiteralIsNoUriToCheck",
         "XML 1.0 [11] SystemLiteral holds any character but its quote, and 4.2.2 has the processor "
         "escape what a URI cannot hold; libxml2 drops a declaration whose literal is no URI, and then "
         "refuses the entity's reference as undeclared",
         SystemLiteralTakenForUri,
         "doc",
         "<!DOCTYPE doc [<!ENTITY e SYSTEM '0/>.ent'>]><doc>&e;</doc>",
         true,
         {{{}, "", "&e;"}}},
        {"DoctypeNeedsSpace",
         "XML 1.0 [28] doctypedecl: '<!DOCTYPE' S Name, the white space required; libxml2 reads "
         "'<!DOCTYPEr' as the declaration of r",
         DoctypeWithoutSpace,
         "r",
         "<!DOCTYPEr><r/>",
         false,
         {}},
        {"NulIsNoCharacter",
         "XML 1.0 [2] Char leaves out #x0 to #x8, #xB, #xC and #xE to #x1F, anywhere in the document, "
         "after the root element too ([27] Misc); libxml2 stops reading at a NUL byte and accepts what "
         "came before",
         ControlCharacter,
         "r",
         std::string("<r/>\n\0\0", 7),
         false,
         {}},
        {"ControlCharacterInUtf7",
         "XML 1.0 [2] Char, as above, for #x16 after the root of a document in UTF-7; libxml2 stops "
         "decoding there and accepts what came before",
         ControlCharacter,
         "doc",
         "<?xml version='1.0' encoding='UTF-7'?><doc/>\x16",
         false,
         {}},
        {"EncodingDeclarationAgainstUtf16",
         "XML 1.0 4.3.3, as above, for a document in UTF-16 by its byte order mark that declares UTF-8",
         EncodingAgainstByteOrderMark,
         "x",
         Utf16Big("<?xml version='1.0' encoding='utf-8'?><x/>"),
         false,
         {}},
        {"OddByteAtTheEndOfUtf16",
         "XML 1.0 4.3.3: an entity in UTF-16 that ends in half a code unit holds bytes that are not legal "
         "in its encoding, a fatal error; libxml2 drops the odd byte",
         OddByteAfterUtf16,
         "f",
         Utf16Big("<f/>") + "]",
         false,
         {}},
        {"FragmentInSystemIdentifier",
         "XML 1.0 4.2.2 [75]: a fragment identifier in a system identifier is an error, not a fatal error, "
         "so the processor may go on; libxml2 refuses the document",
         FragmentInSystemIdentifier,
         "root",
         "<!DOCTYPE root [<!ENTITY foo SYSTEM 'foo#bar'>]><root/>",
         true,
         {}},
    };
    return kAll;
}

const Divergence* KnownDivergence(const Disagreement& found) {
    for (const Divergence& divergence : KnownDivergences()) {
        if (divergence.recognises(found)) return &divergence;
    }
    return nullptr;
}

}  // namespace differential

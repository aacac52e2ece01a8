#include "differential_divergences.h"

#include <iconv.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string_view>

#include "kvzdll.h"

namespace differential {
namespace {

bool BothAccepted(const Disagreement& found) { return found.kvzAccepted && found.libxml2.accepted; }

bool OnlyKvzAccepted(const Disagreement& found) { return found.kvzAccepted && !found.libxml2.accepted; }

// text as a pattern that matches it and nothing else.
std::string Literal(const std::string& text) {
    static const std::regex kSpecial(R"([.^$|()\[\]{}*+?\\\-])");
    return std::regex_replace(text, kSpecial, R"(\$&)");
}

// The pattern before, name taken literally, after. Appended piece by piece: GCC 12 at -O3 takes
// "..." + a temporary string for an overlapping copy and warns.
std::regex Around(std::string_view before, const std::string& name, std::string_view after) {
    std::string pattern(before);
    pattern += Literal(name);
    pattern += after;
    return std::regex(pattern);
}

// The input without its comments and processing instructions, which can hold what looks like
// markup. The literals of a declaration and CDATA sections are kept whole: they can hold what looks
// like a comment.
std::string WithoutCommentsAndInstructions(std::string_view input) {
    constexpr auto kNotFound = std::string_view::npos;
    std::string text;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end, std::size_t from) {
        const std::size_t found = input.find(end, from);
        return found == kNotFound ? input.size() : found + end.size();
    };
    while (at < input.size()) {
        const std::string_view rest = input.substr(at);
        if (rest.starts_with("<!--")) {
            at = skipPast("-->", at + 4);
        } else if (rest.starts_with("<?")) {
            at = skipPast("?>", at + 2);
        } else if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = skipPast("]]>", at);
            text += input.substr(at, end - at);
            at = end;
        } else if (rest.starts_with("<!")) {
            // A declaration, to its '>' or to the '[' of an internal subset, its literals skipped.
            std::size_t end = at + 2;
            while (end < input.size() && input[end] != '>' && input[end] != '[') {
                end = input[end] == '"' || input[end] == '\'' ? skipPast(input.substr(end, 1), end + 1)
                                                              : end + 1;
            }
            end = std::min(end + 1, input.size());
            text += input.substr(at, end - at);
            at = end;
        } else {
            text += input[at++];
        }
    }
    return text;
}

// A parameter-entity reference, %name;.
const std::regex& ParameterEntityReference() {
    static const std::regex kReference("%[^%;\\s\"']+;");
    return kReference;
}

bool HasParameterEntityReference(std::string_view input) {
    return std::regex_search(input.begin(), input.end(), ParameterEntityReference());
}

// The encodings that libxml2 decodes itself rather than through iconv.
bool DecodedByLibxml2Itself(const std::string& encoding) {
    static const std::regex kOwn("utf-?(8|16(be|le)?)", std::regex::icase);
    return std::regex_match(encoding, kOwn);
}

// An XML declaration is "<?xml" and whitespace: "<?xmlfoo ...?>" is a processing instruction,
// whatever it holds.
bool DeclaresStandalone(std::string_view input) {
    static const std::regex kStandalone(
        R"(^(\xEF\xBB\xBF)?<\?xml[ \t\r\n][^>]*standalone[ \t\r\n]*=[ \t\r\n]*["']yes)");
    return std::regex_search(input.begin(), input.end(), kStandalone);
}

// The input before its root element, without comments and processing instructions.
std::string Prolog(const Disagreement& found) {
    const std::regex rootTag = Around("<", found.libxml2.root, "[ \t\r\n/>]");
    std::string prolog = WithoutCommentsAndInstructions(found.input);
    std::smatch root;
    if (std::regex_search(prolog, root, rootTag)) prolog.resize(static_cast<std::size_t>(root.position(0)));
    return prolog;
}

// Whether the prolog, before at, refers to a parameter entity that is not read: one whose first
// declaration before the reference has no literal value, or that nothing declares there. In a
// document that is not standalone, no entity declaration after it is processed (5.1).
bool AfterUnreadParameterEntity(const Disagreement& found, const std::string& prolog, std::size_t at) {
    if (DeclaresStandalone(found.input)) return false;
    const auto end = prolog.begin() + static_cast<std::ptrdiff_t>(at);
    for (std::sregex_iterator reference(prolog.begin(), end, ParameterEntityReference()), last;
         reference != last; ++reference) {
        const std::string name =
            reference->str().substr(1, static_cast<std::size_t>(reference->length()) - 2);
        const std::regex declaration = Around("<!ENTITY[ \t\r\n]+%[ \t\r\n]+", name, "[ \t\r\n]+(.)");
        std::smatch first;
        const auto before = prolog.begin() + reference->position();
        if (!std::regex_search(prolog.begin(), before, first, declaration) ||
            (first[1] != "\"" && first[1] != "'"))
            return true;
    }
    return false;
}

// The input declares name as an internal general entity, whose reference must be expanded: its
// first declaration in the prolog, the binding one (4.2), has a literal value.
bool DeclaredInternal(const Disagreement& found, const std::string& name) {
    const std::string prolog = Prolog(found);
    const std::regex declaration = Around("<!ENTITY[ \t\r\n]+", name, "[ \t\r\n]+(.)");
    std::smatch first;
    if (!std::regex_search(prolog, first, declaration) || (first[1] != "\"" && first[1] != "'")) return false;
    // In an attribute value, a reference that a default of an earlier attribute-list declaration holds
    // is not to this declaration, which must precede it (4.1). The declaration ends where the next
    // one starts: its default may hold '>', never '<'.
    if (found.attribute.empty()) return true;
    const std::size_t reference = prolog.find("&" + name + ";");
    const std::size_t attlist = prolog.rfind("<!ATTLIST", reference);
    const bool inEarlierDefault = reference < static_cast<std::size_t>(first.position(0)) &&
                                  attlist != std::string::npos && prolog.find("<!", attlist + 1) > reference;
    return !inEarlierDefault;
}

// Whether the first declaration of the general entity name stands after a reference to a
// parameter entity that is not read, so that it is not processed.
bool Unprocessed(const Disagreement& found, const std::string& prolog, const std::string& name) {
    const std::regex declaration = Around("<!ENTITY[ \t\r\n]+", name, "[ \t\r\n]");
    std::smatch first;
    return std::regex_search(prolog, first, declaration) &&
           AfterUnreadParameterEntity(found, prolog, static_cast<std::size_t>(first.position(0)));
}

// KVZ keeps as written the references to entities declared only after an unread parameter entity,
// where libxml2 has their text, whatever it makes of it: the rest of the two values is the same.
bool UnprocessedEntitiesKeptAsWritten(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value) return false;
    static const std::regex kReference("&([^&;#\\s]+);");
    const std::string prolog = Prolog(found);
    const std::string& kvz = *found.kvzValue;
    std::string pattern;
    bool kept = false;
    std::size_t from = 0;
    for (std::sregex_iterator reference(kvz.begin(), kvz.end(), kReference), last; reference != last;
         ++reference) {
        const auto at = static_cast<std::size_t>(reference->position());
        const bool unprocessed = Unprocessed(found, prolog, (*reference)[1].str());
        pattern += Literal(kvz.substr(from, at - from));
        pattern += unprocessed ? std::string("[\\s\\S]*") : Literal(reference->str());
        kept = kept || unprocessed;
        from = at + static_cast<std::size_t>(reference->length());
    }
    pattern += Literal(kvz.substr(from));
    return kept && std::regex_match(*found.libxml2Value, std::regex(pattern));
}

// In an attribute value, the spaces next to a reference that KVZ keeps: libxml2, having dropped the
// reference, may trim or collapse them by the normalisation of a tokenised type (3.3.3).
bool NextToReference(const Disagreement& found, const std::string& kvz, std::size_t at) {
    if (found.attribute.empty() || kvz[at] != ' ') return false;
    const std::size_t after = kvz.find_first_not_of(' ', at);
    const std::size_t before = kvz.find_last_not_of(' ', at);
    return (after != std::string::npos && kvz[after] == '&') ||
           (before != std::string::npos && kvz[before] == ';');
}

// The length of the reference at the start of libxml2's text when it is one that libxml2 could not
// resolve in an attribute value (a warning after a parameter entity reference, 4.1) and put into
// the parent element's text; 0 when it is not.
std::size_t MovedFromAttribute(const Disagreement& found, std::string_view text) {
    if (!found.attribute.empty() || !found.libxml2.Reported(XML_WAR_UNDECLARED_ENTITY)) return 0;
    static const std::regex kReference("^&([^&;#\\s]+);");
    std::match_results<std::string_view::const_iterator> reference;
    if (!std::regex_search(text.begin(), text.end(), reference, kReference)) return 0;
    const std::regex inAttribute = Around("=[ \t\r\n]*[\"'][^<\"']*&", reference[1].str(), ";");
    return std::regex_search(found.input.begin(), found.input.end(), inAttribute)
               ? static_cast<std::size_t>(reference.length(0))
               : 0;
}

// KVZ's value is libxml2's with references kept where libxml2 dropped them, each to an entity
// that the input does not declare as internal, and without those that libxml2 moved out of an
// attribute value.
bool ReferencesKeptAsWritten(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value) return false;
    static const std::regex kReference("^&([^&;#\\s]+);");
    const std::string& kvz = *found.kvzValue;
    const std::string& libxml2 = *found.libxml2Value;
    std::vector<std::size_t> moved(libxml2.size() + 1, 0);
    for (std::size_t j = libxml2.find('&'); j != std::string::npos; j = libxml2.find('&', j + 1))
        moved[j] = MovedFromAttribute(found, std::string_view(libxml2).substr(j));
    // reachable[j]: the part of KVZ's value read so far is libxml2's first j bytes, some references
    // left out on either side.
    std::vector<bool> reachable(libxml2.size() + 1, false);
    reachable[0] = true;
    const auto skipMoved = [&] {
        for (std::size_t j = 0; j < libxml2.size(); ++j) {
            if (reachable[j] && moved[j] != 0) reachable[j + moved[j]] = true;
        }
    };
    for (std::size_t at = 0; at < kvz.size();) {
        skipMoved();
        std::smatch reference;
        const bool isReference = std::regex_search(kvz.begin() + static_cast<std::ptrdiff_t>(at), kvz.end(),
                                                   reference, kReference) &&
                                 !DeclaredInternal(found, reference[1].str());
        const std::size_t length = isReference ? static_cast<std::size_t>(reference.length(0)) : 1;
        std::vector<bool> next(libxml2.size() + 1, false);
        for (std::size_t j = 0; j <= libxml2.size(); ++j) {
            if (!reachable[j]) continue;
            if (isReference || NextToReference(found, kvz, at)) next[j] = true;
            if (libxml2.compare(j, length, kvz, at, length) == 0 && j + length <= libxml2.size()) {
                next[j + length] = true;
            }
        }
        reachable = std::move(next);
        at += length;
    }
    skipMoved();
    return reachable[libxml2.size()] && kvz != libxml2;
}

// KVZ refused a default that refers to an entity declared after it, which libxml2 accepted.
bool DefaultBeforeItsEntity(const Disagreement& found) {
    return !found.kvzAccepted && found.libxml2.accepted &&
           found.kvzError.find("is not declared before the default") != std::string::npos;
}

// libxml2 applied an attribute default that KVZ did not, after a parameter entity it did not read.
bool DefaultAfterUnreadEntity(const Disagreement& found) {
    return BothAccepted(found) && !found.attribute.empty() && found.attribute[0] != '#' && !found.kvzValue &&
           found.libxml2Value && HasParameterEntityReference(found.input) && !DeclaresStandalone(found.input);
}

// libxml2 reported a reference to a parameter entity that nothing declares, and the input declares
// a parameter entity after the first reference to one: libxml2 reads that declaration's text where
// it is referenced.
bool EntityAfterUnreadEntity(const Disagreement& found) {
    if (!OnlyKvzAccepted(found) || !found.libxml2.Reported(XML_WAR_UNDECLARED_ENTITY) ||
        DeclaresStandalone(found.input))
        return false;
    static const std::regex kDeclaration("<!ENTITY[ \t\r\n]+%");
    const std::string text = WithoutCommentsAndInstructions(found.input);
    std::smatch reference;
    if (!std::regex_search(text, reference, ParameterEntityReference())) return false;
    return std::regex_search(text.begin() + reference.position(0), text.end(), kDeclaration);
}

// libxml2 gives up on a hexadecimal character reference of more than ten digits, leading zeros
// counted.
bool LongCharacterReference(const Disagreement& found) {
    static const std::regex kLong("&#x[0-9a-fA-F]{11,};");
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INVALID_HEX_CHARREF) &&
           std::regex_search(found.input.begin(), found.input.end(), kLong);
}

// KVZ gives a CR where libxml2 gives a LF, and the input has a character reference that could be
// one: libxml2 normalises the line ends of an entity's text, so a CR may be a LF, and a CR and a LF
// after it one LF, when both came from the entity; a CR written as a reference straight in the
// content stays a CR.
bool CarriageReturnFromReference(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value) return false;
    const std::string& kvz = *found.kvzValue;
    if (kvz.find('\r') == std::string::npos || found.input.find("&#") == std::string_view::npos) return false;
    std::string pattern;
    for (std::size_t at = 0; at < kvz.size(); ++at) {
        if (kvz[at] != '\r') {
            pattern += Literal(std::string(1, kvz[at]));
        } else if (at + 1 < kvz.size() && kvz[at + 1] == '\n') {
            pattern += "(?:[\r\n]\n|\n)";
            ++at;
        } else {
            pattern += "[\r\n]";
        }
    }
    return std::regex_match(*found.libxml2Value, std::regex(pattern));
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

// The input's characters one byte each, for the patterns below: a document in UTF-16 by its byte
// order mark decoded, each character beyond ASCII as the byte 0x80; any other input as it is.
std::string Decoded(std::string_view input) {
    const bool big = input.starts_with("\xFE\xFF");
    if (!big && !input.starts_with("\xFF\xFE")) return std::string(input);
    std::string text;
    for (std::size_t at = 2; at + 1 < input.size(); at += 2) {
        const auto high = static_cast<unsigned char>(input[big ? at : at + 1]);
        const char low = input[big ? at + 1 : at];
        text += high == 0 && static_cast<unsigned char>(low) < 0x80 ? low : '\x80';
    }
    return text;
}

bool DoctypeWithoutSpace(const Disagreement& found) {
    static const std::regex kDoctype("<!DOCTYPE[^ \t\r\n]");
    return found.libxml2.accepted && !found.kvzAccepted && std::regex_search(Decoded(found.input), kDoctype);
}

// A control character in a document whose characters are one byte each for ASCII, or in UTF-16:
// libxml2 stops reading at a NUL character, and at a byte that its decoder refuses.
bool ControlCharacter(const Disagreement& found) {
    static const std::regex kWideStart(R"(^(\x00|.\x00))");
    static const std::regex kControl("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]");
    if (!found.libxml2.accepted || found.kvzAccepted) return false;
    const std::string text = Decoded(found.input);
    return std::regex_search(text, kControl) && !std::regex_search(text, kWideStart);
}

// 00 3C 00 3F or 3C 00 3F 00: the start of "<?" in UTF-16, without the byte order mark.
bool Utf16WithoutByteOrderMark(const Disagreement& found) {
    const bool wide = found.input.starts_with(std::string_view("\0<\0?", 4)) ||
                      found.input.starts_with(std::string_view("<\0?\0", 4));
    return found.libxml2.accepted && !found.kvzAccepted && wide &&
           found.kvzError.find("neither a byte order mark nor an encoding declaration") != std::string::npos;
}

// KVZ refused an encoding name that iconv cannot open either, and that is none of the two that
// every processor must read (4.3.3).
bool EncodingNotProcessed(const Disagreement& found) {
    static const std::regex kRefusal(R"(unsupported encoding "([^"]*)\")");
    std::smatch name;
    if (!found.libxml2.accepted || found.kvzAccepted || !std::regex_search(found.kvzError, name, kRefusal))
        return false;
    static const std::regex kRequired("utf-?(8|16)", std::regex::icase);
    if (std::regex_match(name[1].str(), kRequired)) return false;
    const iconv_t converter = iconv_open("UTF-8", name[1].str().c_str());
    // iconv_open's failure is the handle (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1)) return true;  // NOLINT(performance-no-int-to-ptr)
    iconv_close(converter);
    return false;
}

// The encoding whose bytes KVZ refused as not valid in it, where libxml2 accepted; nothing
// otherwise.
std::optional<std::string> RefusedAsInvalidIn(const Disagreement& found) {
    static const std::regex kRefusal("the bytes here are not valid ([^ ]+)$");
    std::smatch name;
    if (!found.libxml2.accepted || found.kvzAccepted || !std::regex_search(found.kvzError, name, kRefusal))
        return std::nullopt;
    return name[1].str();
}

// KVZ refused bytes that are not valid in an encoding that both read through iconv; libxml2 stops
// decoding there without a report. UTF-8 and UTF-16 libxml2 decodes itself.
bool InvalidByteInItsEncoding(const Disagreement& found) {
    const std::optional<std::string> encoding = RefusedAsInvalidIn(found);
    return encoding && !DecodedByLibxml2Itself(*encoding);
}

// KVZ refused code units that are no UTF-16, a surrogate without its pair; libxml2, which decodes
// UTF-16 itself, reports the error once the root element has ended and accepts what came before.
bool InvalidUtf16(const Disagreement& found) {
    static const std::regex kUtf16("UTF-16(BE|LE)?");
    const std::optional<std::string> encoding = RefusedAsInvalidIn(found);
    return encoding && std::regex_match(*encoding, kUtf16);
}

// KVZ refused an XML declaration that holds a byte above 0x7F and names an encoding that libxml2
// reads through iconv (any but UTF-8 and UTF-16), which stops at that byte.
bool InvalidByteInDeclaration(const Disagreement& found) {
    static const std::regex kEncoding(
        R"(^<\?xml[ \t\r\n][^>]*encoding[ \t\r\n]*=[ \t\r\n]*["']([^"']*)["'])");
    if (!found.libxml2.accepted || found.kvzAccepted ||
        found.kvzError.find("the XML declaration holds something it may not") == std::string::npos)
        return false;
    const std::string_view declaration = found.input.substr(0, found.input.find("?>"));
    const bool beyondAscii = std::any_of(declaration.begin(), declaration.end(),
                                         [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    std::match_results<std::string_view::const_iterator> name;
    return beyondAscii && std::regex_search(declaration.begin(), declaration.end(), name, kEncoding) &&
           !DecodedByLibxml2Itself(name[1].str());
}

// KVZ refused an XML declaration whose standalone follows the quote before it with no whitespace.
bool StandaloneWithoutSpace(const Disagreement& found) {
    static const std::regex kNoSpace(R"(^(\xEF\xBB\xBF)?<\?xml[ \t\r\n][^>]*["']standalone[ \t\r\n]*=)");
    return found.libxml2.accepted && !found.kvzAccepted &&
           found.kvzError.find("the XML declaration holds something it may not") != std::string::npos &&
           std::regex_search(found.input.begin(), found.input.end(), kNoSpace);
}

// libxml2 reads a '[' after the '>' that ended the declaration as its internal subset.
bool SubsetAfterDoctype(const Disagreement& found) {
    static const std::regex kClosedThenSubset(R"(<!DOCTYPE[ \t\r\n]+[^ \t\r\n>\[]+[^>\[]*>[ \t\r\n]*\[)");
    return found.libxml2.accepted && !found.kvzAccepted &&
           found.kvzError.find("text before the root element") != std::string::npos &&
           std::regex_search(found.input.begin(), found.input.end(), kClosedThenSubset);
}

bool VersionWithoutDigits(const Disagreement& found) {
    return found.libxml2.accepted && !found.kvzAccepted && found.libxml2.Reported(XML_WAR_UNKNOWN_VERSION) &&
           found.kvzError.find("is not an XML 1 version") != std::string::npos;
}

bool PredefinedEntityRedeclared(const Disagreement& found) {
    static const std::regex kDeclaration("<!ENTITY[ \t\r\n]+(lt|gt|amp|apos|quot)[ \t\r\n]");
    return found.libxml2.accepted && !found.kvzAccepted &&
           found.kvzError.find("the predefined entity") != std::string::npos &&
           std::regex_search(found.input.begin(), found.input.end(), kDeclaration);
}

// "NDATA" and whitespace end an entity declaration with no notation's name after them.
bool NotationNameMissing(const Disagreement& found) {
    static const std::regex kNoName(R"([ \t\r\n]NDATA[ \t\r\n]+>)");
    const std::string declarations = WithoutCommentsAndInstructions(found.input);
    return found.libxml2.accepted && !found.kvzAccepted &&
           found.kvzError.find("more must follow after \"NDATA\"") != std::string::npos &&
           std::regex_search(declarations, kNoName);
}

// libxml2 reads names by its namespace rules (XML_NS_ERR_QNAME) and stops at one that they refuse.
bool ColonNameRefused(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_NS_ERR_QNAME);
}

// KVZ's value fails where libxml2's fits: with the references that KVZ keeps as written (to
// entities not declared internal), the value would be longer than KVZ_VALUE_SIZE.
bool KeptReferencesBeyondValueSize(const Disagreement& found) {
    if (!BothAccepted(found) || found.kvzValue || !found.libxml2Value ||
        found.libxml2Value->size() > KVZ_VALUE_SIZE)
        return false;
    static const std::regex kReference("&([^&;#\\s\"'<]+);");
    std::size_t kept = 0;
    for (std::cregex_iterator it(found.input.data(), found.input.data() + found.input.size(), kReference),
         end;
         it != end; ++it) {
        if (!DeclaredInternal(found, (*it)[1].str())) kept += static_cast<std::size_t>(it->length(0));
    }
    return found.libxml2Value->size() + kept > KVZ_VALUE_SIZE;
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
        {"FirstEntityDeclarationBinds",
         "XML 1.0 4.2: of two declarations of an entity the first is binding; here it is external and "
         "unread (4.4.3), so the reference stays as written, where libxml2 drops it",
         ReferencesKeptAsWritten,
         "a",
         "<!DOCTYPE a [<!-- <!ENTITY e 'c'> --><?p <!ENTITY e 'c'>?><!ENTITY e SYSTEM 'e.ent'><!ENTITY e "
         "'x'>]><a>&e;</a>",
         true,
         {{{}, "", "&e;"}}},
        {"KeptReferenceInTokenisedValue",
         "XML 1.0 3.3.3 and 4.4.3: a tokenised value is normalised with the reference kept as written, so "
         "the space before it is inside the value; libxml2 drops the reference and trims the space",
         ReferencesKeptAsWritten,
         "a",
         "<!DOCTYPE a SYSTEM 'x' [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t=' v  &u; '/>",
         true,
         {{{}, "t", "v &u;"}}},
        {"DefaultBeforeTheEntityDeclaration",
         "XML 1.0 4.1 (WFC: Entity Declared, its last sentence, which holds whatever the DTD holds): an "
         "entity referred to in an attribute default is declared before it, and the external subset comes "
         "after the internal one; libxml2 accepts one declared after it",
         DefaultBeforeItsEntity,
         "a",
         "<!DOCTYPE a SYSTEM 'x' [<!ATTLIST a t CDATA 'v&n;'><!ENTITY n '42'>]><a/>",
         false,
         {}},
        {"NoDefaultsAfterUnreadParameterEntity",
         "XML 1.0 5.1: after a reference to a parameter entity that it does not read, a non-validating "
         "processor must not process attribute-list declarations; libxml2 applies their defaults",
         DefaultAfterUnreadEntity,
         "a",
         "<!DOCTYPE a [<!ENTITY % e SYSTEM 'e.ent'>%e;<!ATTLIST a x CDATA 'v'>]><a/>",
         true,
         {{{}, "x", std::nullopt}}},
        {"NoEntitiesAfterUnreadParameterEntity",
         "XML 1.0 5.1: after a reference to a parameter entity that it does not read, a non-validating "
         "processor must not process entity declarations; libxml2 reads a parameter entity declared after "
         "one that nothing declares, and refuses what its text holds",
         EntityAfterUnreadEntity,
         "a",
         "<!DOCTYPE a SYSTEM 'a.dtd' [%u;<!ENTITY % p '<!ELEMENT a'>%p;]><a/>",
         true,
         {}},
        {"NoGeneralEntitiesAfterUnreadParameterEntity",
         "XML 1.0 5.1: after a reference to a parameter entity that it does not read, a non-validating "
         "processor must not process entity declarations, so a reference to a general entity declared "
         "only there stays as written (4.4.3); libxml2 expands it",
         UnprocessedEntitiesKeptAsWritten,
         "a",
         "<!DOCTYPE a SYSTEM 'a.dtd' [%u;<!ENTITY e 'x'>]><a>&e;</a>",
         true,
         {{{}, "", "&e;"}}},
        {"CharacterReferenceOfAnyLength",
         "XML 1.0 [66] CharRef: '&#x' [0-9a-fA-F]+ ';', of any length, leading zeros included; libxml2 "
         "refuses one of more than ten digits",
         LongCharacterReference,
         "r",
         "<r>&#x00000000FFF;</r>",
         true,
         {{{}, "", "\xE0\xBF\xBF"}}},
        {"CarriageReturnByReference",
         "XML 1.0 2.11 and 4.5: a CR written as a character reference is character data, not a line end "
         "to normalise; libxml2 turns the one that reaches content through an entity into LF, and takes it "
         "and a LF after it in the entity's text for one",
         CarriageReturnFromReference,
         "a",
         "<!DOCTYPE a [<!ENTITY e 'x&#13;y&#13;&#10;z'>]><a>&e;&#13;</a>",
         true,
         {{{}, "", "x\ry\r\nz\r"}}},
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
        {"Utf16NeedsByteOrderMark",
         "XML 1.0 4.3.3: an entity that begins with neither a byte order mark nor an encoding declaration "
         "must be in UTF-8, and entities in UTF-16 must begin with the mark; libxml2 reads UTF-16 without "
         "either",
         Utf16WithoutByteOrderMark,
         "x",
         Utf16Big("<?xml version='1.0'?><x/>").substr(2),
         false,
         {}},
        {"EncodingThatIsNotProcessed",
         "XML 1.0 4.3.3: an entity in an encoding that the processor cannot process is a fatal error; "
         "libxml2 reads a name that names no encoding as if it were UTF-8",
         EncodingNotProcessed,
         "a",
         "<?xml version='1.0' encoding='UtF08'?><a/>",
         false,
         {}},
        {"InvalidByteInItsEncoding",
         "XML 1.0 4.3.3: bytes that are not legal in the entity's encoding are a fatal error, here a byte "
         "above 0x7F in UTF-7 after the root; libxml2 stops decoding there and accepts what came before",
         InvalidByteInItsEncoding,
         "doc",
         "<?xml version='1.0' encoding='utf-7'?><doc/>\xC3",
         false,
         {}},
        {"SurrogateWithoutItsPair",
         "XML 1.0 4.3.3: bytes that are not legal in the entity's encoding are a fatal error, here high "
         "surrogates in UTF-16 with no low one after them, after the root element; libxml2 reports the "
         "conversion error and accepts what came before",
         InvalidUtf16,
         "f",
         Utf16Big("<f/>") + "\xDA\xDA\xDA\xDA",
         false,
         {}},
        {"InvalidByteInTheDeclaration",
         "XML 1.0 [23] XMLDecl: the declaration holds only its pseudo-attributes, and a byte above 0x7F "
         "there is none of them (nor legal in the encoding it names, 4.3.3); libxml2, decoding it through "
         "iconv, stops at that byte and accepts the document",
         InvalidByteInDeclaration,
         "doc",
         "<?xml version='1.0' encoding='UTF8-' \xEBstandalone='yes'?><doc/>",
         false,
         {}},
        {"SpaceBeforeStandalone",
         "XML 1.0 [32] SDDecl: S 'standalone' Eq ..., whitespace before it; libxml2 reads it right after "
         "the quote that ends the encoding",
         StandaloneWithoutSpace,
         "foo",
         "<?xml version='1.0' encoding='utf-8'standalone='yes'?><foo/>",
         false,
         {}},
        {"NoSubsetAfterTheDoctypeEnds",
         "XML 1.0 [28] doctypedecl: the internal subset comes before the '>' that ends the declaration; "
         "a '[' after it is character data before the root ([22] prolog, [27] Misc), and libxml2 reads it "
         "as the subset",
         SubsetAfterDoctype,
         "r",
         "<!DOCTYPE r-->[<!ELEMENT r ANY>]><r/>",
         false,
         {}},
        {"VersionNeedsItsDigits",
         "XML 1.0 [26] VersionNum: '1.' [0-9]+, at least one digit after the point; libxml2 reads '1.' in "
         "UTF-16 as an unknown version, warns and goes on",
         VersionWithoutDigits,
         "x",
         Utf16Big("<?xml version='1.'?><x/>"),
         false,
         {}},
        {"PredefinedEntityAsAnotherCharacter",
         "XML 1.0 4.6: lt, gt, amp, apos and quot may be declared only as the character they escape or a "
         "reference to it; another declaration is an error (1.2), which the library reports, and libxml2 "
         "ignores",
         PredefinedEntityRedeclared,
         "foo",
         "<!DOCTYPE foo [<!ENTITY gt '='>]><foo>]]&gt;</foo>",
         false,
         {}},
        {"NotationNameAfterNdata",
         "XML 1.0 [76] NDataDecl: S 'NDATA' S Name, the notation's name required; libxml2 takes 'NDATA' and "
         "whitespace before the '>' for a whole declaration",
         NotationNameMissing,
         "doc",
         "<!DOCTYPE doc [<!NOTATION n SYSTEM 'x'><!ENTITY e SYSTEM 'e.bin' NDATA  >]><doc/>",
         false,
         {}},
        {"ColonsInElementNames",
         "XML 1.0 [4] NameStartChar and [5] Name: the colon is a name character anywhere in a name, and "
         "XML 1.0 has no rule of prefixes; libxml2 reads names by its namespace rules and refuses 'p:q:.r'",
         ColonNameRefused,
         "doc",
         "<doc><p:q:.r/></doc>",
         true,
         {{{"p:q:.r"}, "", ""}}},
        {"ColonsInDeclaredAttributeNames",
         "XML 1.0 [52] AttlistDecl and [53] AttDef take a Name ([5]), colons and all; libxml2 refuses the "
         "attribute name xml:4lang by its namespace rules and stops",
         ColonNameRefused,
         "foo",
         "<!DOCTYPE foo [<!ATTLIST foo xml:4lang NMTOKEN #IMPLIED>]><foo xml:4lang='x'/>",
         true,
         {{{}, "xml:4lang", "x"}}},
        {"ReferenceInAttributeStaysThere",
         "XML 1.0 3.1 [41] Attribute and 4.4.2: a reference in an attribute value belongs to that value; "
         "libxml2 puts an undeclared one (a warning after a parameter entity reference, 4.1) into the "
         "parent element's content",
         ReferencesKeptAsWritten,
         "a",
         "<!DOCTYPE a [<!ENTITY % p ''>%p;]><a><b x='&z;'/></a>",
         true,
         {{{}, "", ""}, {{"b"}, "x", "&z;"}}},
        {"KeptReferencesMakeTheValueTooLong",
         "XML 1.0 4.4.3, as for ExternalEntityKeptAsWritten: with the reference kept as written the text "
         "is longer than KVZ_VALUE_SIZE bytes, so the call fails, where libxml2's text without it fits",
         KeptReferencesBeyondValueSize,
         "a",
         "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>]><a>" + std::string(KVZ_VALUE_SIZE - 1, 'x') + "&e;</a>",
         true,
         {{{}, "", std::nullopt}}},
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

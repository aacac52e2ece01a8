#include "differential_divergences.h"

#include <iconv.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <regex>
#include <string_view>
#include <utility>

#include "differential_reader.h"
#include "kvzdll.h"
#include "xml_characters.h"

namespace differential {
namespace {

bool BothAccepted(const Disagreement& found) { return found.kvzAccepted && found.libxml2.accepted; }

bool OnlyKvzAccepted(const Disagreement& found) { return found.kvzAccepted && !found.libxml2.accepted; }

bool OnlyLibxml2Accepted(const Disagreement& found) { return found.libxml2.accepted && !found.kvzAccepted; }

bool Holds(std::string_view text, const std::regex& pattern) {
    return std::regex_search(text.begin(), text.end(), pattern);
}

bool RefusedFor(const Disagreement& found, std::string_view reason) {
    return OnlyLibxml2Accepted(found) && found.kvzError.find(reason) != std::string::npos;
}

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

// The name of the element where the values differ: the last step of its path, "/a/b[2]".
std::string ElementName(const Disagreement& found) {
    std::string name = found.element.substr(found.element.rfind('/') + 1);
    return name.substr(0, name.find('['));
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

// A general-entity reference, &name;, its name the first group.
const std::regex& GeneralEntityReference() {
    static const std::regex kReference("&([^&;#\\s\"'<]+);");
    return kReference;
}

// A character reference to a CR.
const std::regex& CarriageReturnReference() {
    static const std::regex kReference("&#(0*13|x0*[dD]);");
    return kReference;
}

// A parameter-entity reference, %name;.
const std::regex& ParameterEntityReference() {
    static const std::regex kReference("%[^%;\\s\"']+;");
    return kReference;
}

// The encodings that libxml2 decodes itself rather than through iconv.
bool DecodedByLibxml2Itself(const std::string& encoding) {
    static const std::regex kOwn("utf-?(8|16(be|le)?)", std::regex::icase);
    return std::regex_match(encoding, kOwn);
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

// A system literal, after SYSTEM or the public literal of PUBLIC, whose text from its quote on
// starts as inDouble says in a literal of '"' and as inSingle says in one of '\'' (regular
// expressions that stay inside their quotes).
std::regex SystemLiteral(const std::string& inDouble, const std::string& inSingle) {
    return std::regex(R"((SYSTEM|PUBLIC[ \t\r\n]+("[^"]*"|'[^']*'))[ \t\r\n]*(")" + inDouble + "|'" +
                      inSingle + ")");
}

// Whether a system literal holds one of characters (a regular expression's bracket expression).
bool SystemLiteralHolds(std::string_view input, const std::string& characters) {
    return Holds(input, SystemLiteral("[^\"]*[" + characters + "]", "[^']*[" + characters + "]"));
}

// Entity references: the reader's decisions, asked of the library's own code.

// In an attribute value, the spaces next to a reference that KVZ keeps: libxml2, having dropped the
// reference, may trim or collapse them by the normalisation of a tokenised type (3.3.3).
bool NextToReference(const Disagreement& found, const std::string& kvz, std::size_t at) {
    if (found.attribute.empty() || kvz[at] != ' ') return false;
    const std::size_t after = kvz.find_first_not_of(' ', at);
    const std::size_t before = kvz.find_last_not_of(' ', at);
    return (after != std::string::npos && kvz[after] == '&') ||
           (before != std::string::npos && kvz[before] == ';');
}

// The length of the reference at the start of libxml2's text when it is one that stands in an
// attribute value of the input, which the reader leaves as written there and libxml2 put into the
// parent element's text; 0 when it is not.
std::size_t MovedFromAttribute(const Disagreement& found, const ReaderDecisions& reader,
                               std::string_view text) {
    if (!found.attribute.empty()) return 0;
    std::match_results<std::string_view::const_iterator> reference;
    if (!std::regex_search(text.begin(), text.end(), reference, GeneralEntityReference(),
                           std::regex_constants::match_continuous) ||
        !reader.LeavesAsWritten(reference[1].str(), true))
        return 0;
    return Holds(found.input, Around("=[ \t\r\n]*[\"'][^<\"']*&", reference[1].str(), ";"))
               ? static_cast<std::size_t>(reference.length(0))
               : 0;
}

// KVZ's value is libxml2's with references kept as written where the reader rightly leaves them,
// whatever libxml2 has in their place, and without those that libxml2 moved out of an attribute
// value.
bool ReferencesKeptAsWritten(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value) return false;
    const ReaderDecisions reader(found.input);
    const std::string& kvz = *found.kvzValue;
    const std::string& libxml2 = *found.libxml2Value;
    std::vector<std::size_t> moved(libxml2.size() + 1, 0);
    for (std::size_t j = libxml2.find('&'); j != std::string::npos; j = libxml2.find('&', j + 1))
        moved[j] = MovedFromAttribute(found, reader, std::string_view(libxml2).substr(j));
    // reachable[j]: the part of KVZ's value read so far is libxml2's first j bytes, some references
    // standing for any part of it.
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
        const bool isKept =
            std::regex_search(kvz.begin() + static_cast<std::ptrdiff_t>(at), kvz.end(), reference,
                              GeneralEntityReference(), std::regex_constants::match_continuous) &&
            reader.LeavesAsWritten(reference[1].str(), !found.attribute.empty());
        const std::size_t length = isKept ? static_cast<std::size_t>(reference.length(0)) : 1;
        std::vector<bool> next(libxml2.size() + 1, false);
        bool any = false;
        for (std::size_t j = 0; j <= libxml2.size(); ++j) {
            any = any || reachable[j];
            if (isKept && any) next[j] = true;
            if (!reachable[j]) continue;
            if (NextToReference(found, kvz, at)) next[j] = true;
            if (j + length <= libxml2.size() && libxml2.compare(j, length, kvz, at, length) == 0)
                next[j + length] = true;
        }
        reachable = std::move(next);
        at += length;
    }
    skipMoved();
    if (reachable[libxml2.size()] && kvz != libxml2) return true;
    // Where KVZ's text is indentation and so no value, libxml2's is the same whitespace around
    // the references it moved, which made it text.
    bool anyMoved = false;
    for (std::size_t j = 0; j < libxml2.size();) {
        if (moved[j] != 0) {
            anyMoved = true;
            j += moved[j];
        } else if (!kvzdll::kSpaceBytes[static_cast<unsigned char>(libxml2[j++])]) {
            return false;
        }
    }
    return kvz.empty() && found.attribute.empty() && anyMoved;
}

// KVZ refused a default that refers to an entity whose first declaration stands after it, which
// libxml2 accepted.
bool DefaultBeforeItsEntity(const Disagreement& found) {
    static const std::regex kNamed("the entity \"([^\"]+)\" is not declared before the default");
    std::smatch named;
    if (!RefusedFor(found, "is not declared before the default") ||
        !std::regex_search(found.kvzError, named, kNamed))
        return false;
    const std::string prolog = WithoutCommentsAndInstructions(found.input);
    const std::string name = named[1].str();
    std::smatch declaration;
    const std::size_t reference = prolog.find("&" + name + ";");
    return reference != std::string::npos &&
           (!std::regex_search(prolog, declaration, Around("<!ENTITY[ \t\r\n]+", name, "[ \t\r\n]")) ||
            static_cast<std::size_t>(declaration.position(0)) > reference);
}

// libxml2 applied an attribute default that the reader did not process, where declarations may
// stand unread.
bool DefaultNotProcessed(const Disagreement& found) {
    if (!BothAccepted(found) || found.attribute.empty() || found.attribute[0] == '#' || found.kvzValue ||
        !found.libxml2Value)
        return false;
    const ReaderDecisions reader(found.input);
    return reader.MayLackDeclarations() && !reader.HasDefault(ElementName(found), found.attribute);
}

// libxml2 reported a reference to a parameter entity that nothing declares, and the input declares
// a parameter entity after the first reference to one: libxml2 reads that declaration's text where
// it is referenced.
bool ParameterEntityAfterUnreadEntity(const Disagreement& found) {
    if (!OnlyKvzAccepted(found) || !found.libxml2.Reported(XML_WAR_UNDECLARED_ENTITY) ||
        !ReaderDecisions(found.input).MayLackDeclarations())
        return false;
    static const std::regex kDeclaration("<!ENTITY[ \t\r\n]+%");
    const std::string text = WithoutCommentsAndInstructions(found.input);
    std::smatch reference;
    if (!std::regex_search(text, reference, ParameterEntityReference())) return false;
    return std::regex_search(text.begin() + reference.position(0), text.end(), kDeclaration);
}

// libxml2 refuses the document where a parameter entity brings the second declaration of an
// element type.
bool ElementTypeDeclaredAgain(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_DTD_ELEM_REDEFINED) &&
           Holds(found.input, ParameterEntityReference());
}

bool UndeclaredParameterEntity(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_UNDECLARED_ENTITY) &&
           Holds(found.input, ParameterEntityReference()) &&
           ReaderDecisions(found.input).MayLackDeclarations();
}

// Whether both read the document and KVZ's value could not be fetched, too long for
// KVZ_VALUE_SIZE, where libxml2's fits.
bool OnlyKvzValueTooLong(const Disagreement& found) {
    return BothAccepted(found) && !found.kvzValue && found.libxml2Value &&
           found.libxml2Value->size() <= KVZ_VALUE_SIZE;
}

// KVZ's value fails where libxml2's fits: with the references that the reader leaves as written,
// the value would be longer than KVZ_VALUE_SIZE.
bool KeptReferencesBeyondValueSize(const Disagreement& found) {
    if (!OnlyKvzValueTooLong(found)) return false;
    const ReaderDecisions reader(found.input);
    std::size_t kept = 0;
    for (std::cregex_iterator
             it(found.input.data(), found.input.data() + found.input.size(), GeneralEntityReference()),
         end;
         it != end; ++it) {
        if (reader.LeavesAsWritten((*it)[1].str(), !found.attribute.empty()))
            kept += static_cast<std::size_t>(it->length(0));
    }
    return found.libxml2Value->size() + kept > KVZ_VALUE_SIZE;
}

// KVZ's value fails where libxml2's fits: with a CR by reference before each LF that libxml2
// holds, which libxml2 takes with the LF for one (CarriageReturnByReference), the value would be
// longer than KVZ_VALUE_SIZE.
bool CarriageReturnsBeyondValueSize(const Disagreement& found) {
    if (!OnlyKvzValueTooLong(found) || !Holds(found.input, CarriageReturnReference())) return false;
    const auto feeds =
        static_cast<std::size_t>(std::count(found.libxml2Value->begin(), found.libxml2Value->end(), '\n'));
    return found.libxml2Value->size() + feeds > KVZ_VALUE_SIZE;
}

bool ExpansionTakenForRecursion(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_ENTITY_LOOP) &&
           ReaderDecisions(found.input).FreeOfRecursion();
}

// libxml2 refuses more than this many levels without XML_PARSE_HUGE.
constexpr std::size_t kLibxml2Depth = 256;

bool DeeperThanLibxml2Goes(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INTERNAL_ERROR) &&
           ElementDepth(found.input) > kLibxml2Depth;
}

// Characters and names.

// libxml2 parses an entity's elements without the namespaces in scope where it is referenced, and
// names the element by its local part: the input names it with a prefix.
bool PrefixLostInEntity(const Disagreement& found) {
    return BothAccepted(found) && found.attribute == "#group" &&
           found.libxml2.Reported(XML_NS_ERR_UNDEFINED_NAMESPACE) &&
           Holds(found.input, Around("<[^ \t\r\n<>:/!?]+:", ElementName(found), "[ \t\r\n/>]"));
}

// A name with a colon that is no qualified name: more than one colon, an empty side, or a side
// that starts with what may not start a name without colons.
bool HasNameThatIsNoQualifiedName(std::string_view input) {
    static const std::regex kColonName(
        R"((?:</?|[ \t\r\n])([^ \t\r\n<>/='"]*:[^ \t\r\n<>/='"]*)(?=[ \t\r\n=/>]))");
    static const std::regex kQualified(R"([^:\-.0-9][^:]*:[^:\-.0-9][^:]*)");
    for (std::regex_iterator<std::string_view::const_iterator> name(input.begin(), input.end(), kColonName),
         end;
         name != end; ++name) {
        if (!std::regex_match((*name)[1].str(), kQualified)) return true;
    }
    return false;
}

// libxml2 reads names by its namespace rules (XML_NS_ERR_QNAME) and stops at one that they refuse.
bool ColonNameRefused(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_NS_ERR_QNAME) &&
           HasNameThatIsNoQualifiedName(found.input);
}

bool LongCharacterReference(const Disagreement& found) {
    static const std::regex kLong("&#x[0-9a-fA-F]{11,};");
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INVALID_HEX_CHARREF) &&
           Holds(found.input, kLong);
}

// KVZ gives a CR where libxml2 gives a LF, and the input has a character reference that could be
// one: libxml2 normalises the line ends of an entity's text, so a CR may be a LF, and a CR and a LF
// after it one LF, when both came from the entity.
bool CarriageReturnFromReference(const Disagreement& found) {
    if (!BothAccepted(found) || !found.kvzValue || !found.libxml2Value ||
        !Holds(found.input, CarriageReturnReference()))
        return false;
    const std::string& kvz = *found.kvzValue;
    if (kvz.find('\r') == std::string::npos) return false;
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

// Whether a system literal holds a '%' that does not start a percent-encoding (RFC 3986, 2.1).
bool SystemLiteralHoldsStrayPercent(std::string_view input) {
    static const std::regex kStray = SystemLiteral(R"([^"]*%(?![0-9A-Fa-f]{2}))", "[^']*%(?![0-9A-Fa-f]{2})");
    return Holds(input, kStray);
}

// Whether a system literal starts with a ':' that no scheme stands before (RFC 3986, 3.1 and 4.2:
// a relative reference's first segment holds no ':'), so that it is no URI reference at all.
bool SystemLiteralHoldsColonWithoutScheme(std::string_view input) {
    static const std::string kNoScheme = "(?![A-Za-z][A-Za-z0-9+.-]*:)";
    static const std::regex kColon = SystemLiteral(kNoScheme + R"([^"/?#:]*:)", kNoScheme + "[^'/?#:]*:");
    return Holds(input, kColon);
}

bool SystemLiteralTakenForUri(const Disagreement& found) {
    // What a URI cannot hold unescaped (RFC 3986: controls, space, brackets outside a host, bytes
    // outside ASCII, a '%' that starts no percent-encoding, ...), which 4.2.2 has the processor
    // escape, and a ':' with no scheme before it, which no URI reference starts with.
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INVALID_URI) &&
           (SystemLiteralHolds(found.input, R"( <>{}|\\^`\[\]\x01-\x1f\x7f\x80-\xff)") ||
            SystemLiteralHoldsStrayPercent(found.input) || SystemLiteralHoldsColonWithoutScheme(found.input));
}

bool FragmentInSystemIdentifier(const Disagreement& found) {
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_URI_FRAGMENT) &&
           SystemLiteralHolds(found.input, "#");
}

// A fragment identifier that holds a '#' of its own, which RFC 3986 (3.5) does not allow: libxml2
// finds no URI before it finds the fragment.
bool SecondFragmentMark(const Disagreement& found) {
    static const std::regex kTwo = SystemLiteral(R"([^"#]*#[^"#]*#)", "[^'#]*#[^'#]*#");
    return OnlyKvzAccepted(found) && found.libxml2.Reported(XML_ERR_INVALID_URI) && Holds(found.input, kTwo);
}

bool DoctypeWithoutSpace(const Disagreement& found) {
    static const std::regex kDoctype("<!DOCTYPE[^ \t\r\n]");
    return OnlyLibxml2Accepted(found) && Holds(Decoded(found.input), kDoctype);
}

// A control character in a document whose characters are one byte each for ASCII, or in UTF-16:
// libxml2 stops reading at a NUL character, and at a byte that its decoder refuses.
bool ControlCharacter(const Disagreement& found) {
    static const std::regex kWideStart(R"(^(\x00|.\x00))");
    static const std::regex kControl("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]");
    if (!OnlyLibxml2Accepted(found)) return false;
    const std::string text = Decoded(found.input);
    return Holds(text, kControl) && !Holds(text, kWideStart);
}

// Whether value may be the replacement of the predefined entity name (4.6): its character, or a
// character reference to it, the reference's '&' perhaps escaped once more as "&#38;".
bool PredefinedValue(const std::string& name, std::string value) {
    static const std::string kNames[] = {"lt", "gt", "amp", "apos", "quot"};
    static const std::string kCharacters = "<>&'\"";
    const auto index =
        static_cast<std::size_t>(std::find(std::begin(kNames), std::end(kNames), name) - kNames);
    const char character = kCharacters[index];
    if (value.starts_with("&#38;")) value.replace(0, 5, "&");
    if (value == std::string(1, character)) return true;
    static const std::regex kReference("&#(x0*([0-9a-fA-F]+)|0*([0-9]+));");
    std::smatch reference;
    if (!std::regex_match(value, reference, kReference)) return false;
    const bool hex = reference[2].matched;
    return std::stoul(hex ? reference[2].str() : reference[3].str(), nullptr, hex ? 16 : 10) ==
           static_cast<unsigned char>(character);
}

bool PredefinedEntityRedeclared(const Disagreement& found) {
    static const std::regex kDeclaration(
        R"(<!ENTITY[ \t\r\n]+(lt|gt|amp|apos|quot)[ \t\r\n]+("[^"]*"|'[^']*'))");
    if (!RefusedFor(found, "the predefined entity")) return false;
    for (std::regex_iterator<std::string_view::const_iterator>
             it(found.input.begin(), found.input.end(), kDeclaration),
         end;
         it != end; ++it) {
        const std::string literal = (*it)[2].str();
        if (!PredefinedValue((*it)[1].str(), literal.substr(1, literal.size() - 2))) return true;
    }
    return false;
}

// "NDATA" and whitespace end an entity declaration with no notation's name after them.
bool NotationNameMissing(const Disagreement& found) {
    static const std::regex kNoName(R"([ \t\r\n]NDATA[ \t\r\n]+>)");
    return RefusedFor(found, "more must follow after \"NDATA\"") &&
           Holds(WithoutCommentsAndInstructions(found.input), kNoName);
}

// libxml2 reads a '[' after the '>' that ended the declaration as its internal subset.
bool SubsetAfterDoctype(const Disagreement& found) {
    static const std::regex kClosedThenSubset(R"(<!DOCTYPE[ \t\r\n]+[^ \t\r\n>\[]+[^>\[]*>[ \t\r\n]*\[)");
    return RefusedFor(found, "text before the root element") && Holds(found.input, kClosedThenSubset);
}

// The XML declaration.

// The declaration is looked for in the first bytes with the NULs of UTF-16 taken out.
bool EncodingAgainstByteOrderMark(const Disagreement& found) {
    static const std::regex kMarkThenDeclaration(
        R"(^(\xEF\xBB\xBF|\xFE\xFF|\xFF\xFE)[^>]*encoding[ \t\r\n]*=)");
    std::string head(found.input.substr(0, 256));
    std::erase(head, '\0');
    return OnlyLibxml2Accepted(found) && Holds(head, kMarkThenDeclaration);
}

bool VersionWithoutDigits(const Disagreement& found) {
    static const std::regex kVersion(R"(^<\?xml[ \t\r\n]+version[ \t\r\n]*=[ \t\r\n]*(["'])1\.\1)");
    return RefusedFor(found, "is not an XML 1 version") && found.libxml2.Reported(XML_WAR_UNKNOWN_VERSION) &&
           Holds(Decoded(found.input), kVersion);
}

// KVZ refused an XML declaration whose standalone follows the quote before it with no whitespace.
bool StandaloneWithoutSpace(const Disagreement& found) {
    static const std::regex kNoSpace(R"(^(\xEF\xBB\xBF)?<\?xml[ \t\r\n][^>]*["']standalone[ \t\r\n]*=)");
    return RefusedFor(found, "the XML declaration holds something it may not") &&
           Holds(found.input, kNoSpace);
}

// KVZ refused an XML declaration that holds a byte above 0x7F and names an encoding that libxml2
// reads through iconv (any but UTF-8 and UTF-16), which stops at that byte.
bool InvalidByteInDeclaration(const Disagreement& found) {
    static const std::regex kEncoding(
        R"(^<\?xml[ \t\r\n][^>]*encoding[ \t\r\n]*=[ \t\r\n]*["']([^"']*)["'])");
    if (!RefusedFor(found, "the XML declaration holds something it may not")) return false;
    const std::string_view declaration = found.input.substr(0, found.input.find("?>"));
    const bool beyondAscii = std::any_of(declaration.begin(), declaration.end(),
                                         [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    std::match_results<std::string_view::const_iterator> name;
    return beyondAscii && std::regex_search(declaration.begin(), declaration.end(), name, kEncoding) &&
           !DecodedByLibxml2Itself(name[1].str());
}

// Encodings.

// A byte order mark says UTF-16, and the bytes after it end in half a code unit.
bool OddByteAfterUtf16(const Disagreement& found) {
    const std::string_view input = found.input;
    const bool utf16 = input.starts_with("\xFE\xFF") || input.starts_with("\xFF\xFE");
    return OnlyLibxml2Accepted(found) && utf16 && input.size() % 2 == 1;
}

// 00 3C 00 3F or 3C 00 3F 00: the start of "<?" in UTF-16, without the byte order mark.
bool Utf16WithoutByteOrderMark(const Disagreement& found) {
    const bool wide = found.input.starts_with(std::string_view("\0<\0?", 4)) ||
                      found.input.starts_with(std::string_view("<\0?\0", 4));
    return wide && RefusedFor(found, "neither a byte order mark nor an encoding declaration");
}

// KVZ refused an encoding name that iconv cannot open either, and that is none of the two that
// every processor must read (4.3.3).
bool EncodingNotProcessed(const Disagreement& found) {
    static const std::regex kRefusal(R"(unsupported encoding "([^"]*)\")");
    std::smatch name;
    if (!OnlyLibxml2Accepted(found) || !std::regex_search(found.kvzError, name, kRefusal)) return false;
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
    if (!OnlyLibxml2Accepted(found) || !std::regex_search(found.kvzError, name, kRefusal))
        return std::nullopt;
    return name[1].str();
}

// Whether iconv converts all of input from encoding to UTF-8.
bool IconvDecodes(const std::string& encoding, std::string_view input) {
    const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;  // NOLINT(performance-no-int-to-ptr)
    std::string bytes(input);
    char* from = bytes.data();
    std::size_t left = bytes.size();
    bool decoded = true;
    while (decoded && left > 0) {
        char room[4096];
        char* to = room;
        std::size_t free = sizeof room;
        decoded =
            iconv(converter, &from, &left, &to, &free) != static_cast<std::size_t>(-1) || errno == E2BIG;
    }
    iconv_close(converter);
    return decoded;
}

// KVZ refused bytes that are not valid in an encoding that both read through iconv, and iconv
// refuses them too; libxml2 stops decoding there without a report. UTF-8 and UTF-16 libxml2
// decodes itself.
bool InvalidByteInItsEncoding(const Disagreement& found) {
    const std::optional<std::string> encoding = RefusedAsInvalidIn(found);
    return encoding && !DecodedByLibxml2Itself(*encoding) && !IconvDecodes(*encoding, found.input);
}

// Whether input, UTF-16 by its byte order mark, holds a surrogate without its pair.
bool UnpairedSurrogate(std::string_view input) {
    const bool big = input.starts_with("\xFE\xFF");
    if (!big && !input.starts_with("\xFF\xFE")) return false;
    bool open = false;  // a high surrogate waits for its low one
    for (std::size_t at = 2; at + 1 < input.size(); at += 2) {
        const auto high = static_cast<unsigned char>(input[big ? at : at + 1]) & 0xFC;
        if (open != (high == 0xDC)) return true;
        open = high == 0xD8;
    }
    return open;
}

// KVZ refused UTF-16 that holds a surrogate without its pair; libxml2, which decodes UTF-16
// itself, reports the error once the root element has ended and accepts what came before.
bool InvalidUtf16(const Disagreement& found) {
    static const std::regex kUtf16("UTF-16(BE|LE)?");
    const std::optional<std::string> encoding = RefusedAsInvalidIn(found);
    return encoding && std::regex_match(*encoding, kUtf16) && UnpairedSurrogate(found.input);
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

// The three kinds of disagreement, as the comparison reports them.

// KVZ refused input, with a reason that holds error, where libxml2 read it, reporting codes.
Reading OnlyLibxml2Reads(std::string input, std::string error = "", std::vector<int> codes = {}) {
    Reading reading;
    reading.input = std::move(input);
    reading.kvzError = std::move(error);
    reading.libxml2Accepted = true;
    reading.codes = std::move(codes);
    return reading;
}

// KVZ read input, where libxml2 refused it, reporting codes.
Reading OnlyKvzReads(std::string input, std::vector<int> codes) {
    Reading reading;
    reading.input = std::move(input);
    reading.kvzAccepted = true;
    reading.codes = std::move(codes);
    return reading;
}

// Both read input, and at element (attribute, "" for its text) KVZ gives kvz and libxml2 gives
// libxml2, reporting codes.
Reading ValuesDiffer(std::string input, std::string element, std::string attribute,
                     std::optional<std::string> kvz, std::optional<std::string> libxml2,
                     std::vector<int> codes = {}) {
    Reading reading = OnlyKvzReads(std::move(input), std::move(codes));
    reading.libxml2Accepted = true;
    reading.element = std::move(element);
    reading.attribute = std::move(attribute);
    reading.kvzValue = std::move(kvz);
    reading.libxml2Value = std::move(libxml2);
    return reading;
}

}  // namespace

Disagreement Reading::Found() const {
    Disagreement found;
    found.input = input;
    found.libxml2.accepted = libxml2Accepted;
    found.libxml2.codes = codes;
    found.kvzAccepted = kvzAccepted;
    found.kvzError = kvzError;
    found.element = element;
    found.attribute = attribute;
    found.kvzValue = kvzValue;
    found.libxml2Value = libxml2Value;
    return found;
}

const std::vector<Divergence>& KnownDivergences() {
    const std::string full(KVZ_VALUE_SIZE - 1, 'x');
    static const std::vector<Divergence> kAll = {
        // Entity references that the reader leaves as written.
        {"ExternalEntityKeptAsWritten",
         "4.4.3 Included If Validating: a reference to an external parsed entity that the processor "
         "does not read stays as written; libxml2 drops it",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>]><a>X&e;Z</a>", "/a", "", "X&e;Z", "XZ"),
         {{{}, "", "X&e;Z"}},
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e 'y'>]><a>X&e;Z</a>", "/a", "", "X&e;Z", "XyZ")},
        {"UndeclaredReferenceInAttributeKeptAsWritten",
         "4.1 WFC: Entity Declared gives way to VC where an external subset may declare the entity, and "
         "4.4.3: the reference stays as written in the attribute value; libxml2 drops it",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x'><a x='&u;'/>", "/a", "x", "&u;", "",
                      {XML_WAR_UNDECLARED_ENTITY}),
         {{{}, "x", "&u;"}},
         ValuesDiffer("<!DOCTYPE a><a x='&u;'/>", "/a", "x", "&u;", "")},
        {"UndeclaredReferenceThroughEntityKeptAsWritten",
         "4.1 and 4.4.3, as above, for a reference that reaches the attribute value through another "
         "entity's replacement text (4.5)",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x' [<!ENTITY e 'p&u;q'>]><a x='&e;'/>", "/a", "x", "p&u;q", "pq",
                      {XML_WAR_UNDECLARED_ENTITY}),
         {{{}, "x", "p&u;q"}},
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x' [<!ENTITY e 'p&u;q'><!ENTITY u 'w'>]><a x='&e;'/>", "/a", "x",
                      "p&u;q", "pwq")},
        {"FirstEntityDeclarationBinds",
         "4.2: of two declarations of an entity the first binds; here it is external and unread (4.4.3), "
         "so the reference stays as written; libxml2 drops it",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!-- <!ENTITY e 'c'> --><?p <!ENTITY e 'c'>?><!ENTITY e SYSTEM 'e.ent'>"
                      "<!ENTITY e 'x'>]><a>&e;</a>",
                      "/a", "", "&e;", ""),
         {{{}, "", "&e;"}},
         ValuesDiffer("<!DOCTYPE a [<!-- <!ENTITY e SYSTEM 'e.ent'> --><!ENTITY e 'x'><!ENTITY e SYSTEM "
                      "'e.ent'>]><a>&e;</a>",
                      "/a", "", "&e;", "x")},
        {"KeptReferenceInTokenisedValue",
         "3.3.3 and 4.4.3: a tokenised value is normalised with the reference kept as written, so the "
         "space before it is inside the value; libxml2 drops the reference and trims the space",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x' [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t=' v  &u; '/>", "/a",
                      "t", "v &u;", "v", {XML_WAR_UNDECLARED_ENTITY}),
         {{{}, "t", "v &u;"}},
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x' [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t=' v  w '/>", "/a", "t",
                      "v  w", "v w")},
        {"DefaultBeforeTheEntityDeclaration",
         "4.1 (WFC: Entity Declared, its last sentence, which holds whatever the DTD holds): an entity "
         "referred to in an attribute default is declared before it; libxml2 accepts one declared after it",
         DefaultBeforeItsEntity,
         "a",
         OnlyLibxml2Reads("<!DOCTYPE a SYSTEM 'x' [<!ATTLIST a t CDATA 'v&n;'><!ENTITY n '42'>]><a/>",
                          "is not declared before the default", {XML_WAR_UNDECLARED_ENTITY}),
         {},
         OnlyLibxml2Reads("<!DOCTYPE a SYSTEM 'x' [<!ENTITY n '42'><!ATTLIST a t CDATA 'v&n;'>]><a/>",
                          "is not declared before the default")},
        {"NoGeneralEntitiesAfterUnreadParameterEntity",
         "5.1: after a reference to a parameter entity that it does not read, a processor that does not "
         "validate does not process entity declarations, so the reference stays as written (4.4.3); "
         "libxml2 expands it",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a SYSTEM 'a.dtd' [%u;<!ENTITY e 'x'>]><a>&e;</a>", "/a", "", "&e;", "x",
                      {XML_WAR_UNDECLARED_ENTITY}),
         {{{}, "", "&e;"}},
         ValuesDiffer("<!DOCTYPE a SYSTEM 'a.dtd' [<!ENTITY e 'x'>%u;]><a>&e;</a>", "/a", "", "&e;", "x",
                      {XML_WAR_UNDECLARED_ENTITY})},
        {"ReferenceInAttributeStaysThere",
         "3.1 [41] Attribute and 4.4.2: a reference in an attribute value belongs to that value; libxml2 "
         "puts an undeclared one (after a parameter-entity reference, 4.1) into the parent's content",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!ENTITY % p ''>%p;]><a><b x='&z;'/></a>", "/a", "", "", "&z;",
                      {XML_WAR_UNDECLARED_ENTITY}),
         {{{}, "", ""}, {{"b"}, "x", "&z;"}},
         ValuesDiffer("<!DOCTYPE a []><a><b x='&z;'/></a>", "/a", "", "", "&z;")},
        {"ReferenceInAttributeLeavesIndentation",
         "3.1 [41] Attribute and 4.4.2, as ReferenceInAttributeStaysThere: whitespace between elements "
         "stays indentation, no value; libxml2 keeps it as text around the reference it moved there",
         ReferencesKeptAsWritten,
         "a",
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x' []><a>\n<b x='&z;'/>\n</a>", "/a", "", "", "\n&z;\n",
                      {XML_WAR_UNDECLARED_ENTITY}),
         {{{}, "", ""}, {{"b"}, "x", "&z;"}},
         ValuesDiffer("<!DOCTYPE a SYSTEM 'x' []><a>\ny<b x='&z;'/>\n</a>", "/a", "", "", "\ny&z;\n")},
        {"KeptReferencesMakeTheValueTooLong",
         "4.4.3, as for ExternalEntityKeptAsWritten: with the reference kept the text is longer than "
         "KVZ_VALUE_SIZE bytes, so the call fails, where libxml2's text without it fits",
         KeptReferencesBeyondValueSize,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>]><a>" + full + "&e;</a>", "/a", "",
                      std::nullopt, full),
         {{{}, "", std::nullopt}},
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e ''>]><a>" + full + "&e;</a>", "/a", "", std::nullopt, full)},
        // Declarations that the reader does not process, or that need none.
        {"NoDefaultsAfterUnreadParameterEntity",
         "5.1: after a reference to a parameter entity that it does not read, a processor that does not "
         "validate does not process attribute-list declarations; libxml2 applies their defaults",
         DefaultNotProcessed,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!ENTITY % e SYSTEM 'e.ent'>%e;<!ATTLIST a x CDATA 'v'>]><a/>", "/a", "x",
                      std::nullopt, "v"),
         {{{}, "x", std::nullopt}},
         ValuesDiffer("<!DOCTYPE a [<!ENTITY % e SYSTEM 'e.ent'><!ATTLIST a x CDATA 'v'>%e;]><a/>", "/a", "x",
                      std::nullopt, "v")},
        {"NoEntitiesAfterUnreadParameterEntity",
         "5.1, as above, for a parameter entity declared after one that nothing declares; libxml2 reads "
         "its text where it is referenced and refuses what it holds",
         ParameterEntityAfterUnreadEntity,
         "a",
         OnlyKvzReads("<!DOCTYPE a SYSTEM 'a.dtd' [%u;<!ENTITY % p '<!ELEMENT a'>%p;]><a/>",
                      {XML_WAR_UNDECLARED_ENTITY, XML_ERR_GT_REQUIRED}),
         {},
         OnlyKvzReads("<!DOCTYPE a [<!ENTITY % p '<!ELEMENT a'>%p;]><a/>",
                      {XML_WAR_UNDECLARED_ENTITY, XML_ERR_GT_REQUIRED})},
        {"UndeclaredParameterEntityIsValidityError",
         "4.1: after a parameter-entity reference, in a document that is not standalone, an undeclared "
         "entity breaks VC: Entity Declared, which a processor that does not validate does not check; "
         "libxml2 refuses the document",
         UndeclaredParameterEntity,
         "a",
         OnlyKvzReads("<!DOCTYPE a [%u;]><a/>", {XML_ERR_UNDECLARED_ENTITY}),
         {},
         OnlyKvzReads("<?xml version='1.0' standalone='yes'?><!DOCTYPE a [%u;]><a/>",
                      {XML_ERR_UNDECLARED_ENTITY})},
        {"ElementTypeDeclaredAgainByParameterEntity",
         "3.2 VC: Unique Element Type Declaration, which a processor that does not validate does not "
         "check; where a parameter entity brings the second declaration, libxml2 refuses the document",
         ElementTypeDeclaredAgain,
         "doc",
         OnlyKvzReads("<!DOCTYPE doc [<!ENTITY % e '<!ELEMENT x ANY>'> %e; %e;]><doc/>",
                      {XML_DTD_ELEM_REDEFINED, XML_ERR_INTERNAL_ERROR}),
         {},
         OnlyKvzReads("<!DOCTYPE doc [<!ELEMENT x ANY><!ELEMENT x ANY>]><doc/>",
                      {XML_DTD_ELEM_REDEFINED, XML_ERR_INTERNAL_ERROR})},
        {"NestedExpansionIsNoRecursion",
         "4.1 WFC: No Recursion forbids only an entity that reaches itself; entities nested without "
         "recursion, expanding to 512 characters, are well-formed; libxml2 refuses them as a loop",
         ExpansionTakenForRecursion,
         "a",
         OnlyKvzReads("<!DOCTYPE a [<!ENTITY a 'x'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c "
                      "'&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;'>]><a y='&c;'>&d;</a>",
                      {XML_ERR_ENTITY_LOOP}),
         {{{}, "y", std::string(64, 'x')}, {{}, "", std::nullopt}},
         OnlyKvzReads("<!DOCTYPE a [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><a>&a;</a>", {XML_ERR_ENTITY_LOOP})},
        {"SystemLiteralIsNoUriToCheck",
         "[11] SystemLiteral holds any character but its quote, and 4.2.2 has the processor escape what "
         "a URI cannot hold; libxml2 drops the declaration and refuses its reference as undeclared",
         SystemLiteralTakenForUri,
         "doc",
         OnlyKvzReads("<!DOCTYPE doc [<!ENTITY e SYSTEM '0/>.ent'>]><doc>&e;</doc>",
                      {XML_ERR_INVALID_URI, XML_ERR_UNDECLARED_ENTITY}),
         {{{}, "", "&e;"}},
         OnlyKvzReads("<!DOCTYPE doc [<!ENTITY e SYSTEM 'e.ent'>]><doc>&e;</doc>",
                      {XML_ERR_INVALID_URI, XML_ERR_UNDECLARED_ENTITY})},
        {"FragmentInSystemIdentifier",
         "4.2.2 [75]: a fragment identifier in a system identifier is an error, not a fatal one, so the "
         "processor may go on; libxml2 refuses the document",
         FragmentInSystemIdentifier,
         "root",
         OnlyKvzReads("<!DOCTYPE root [<!ENTITY foo SYSTEM 'foo#bar'>]><root/>", {XML_ERR_URI_FRAGMENT}),
         {},
         OnlyKvzReads("<!DOCTYPE root [<!ENTITY foo SYSTEM 'foo'>]><root/>", {XML_ERR_URI_FRAGMENT})},
        {"SecondFragmentMarkInSystemIdentifier",
         "4.2.2 [75]: a fragment identifier in a system identifier is an error, not a fatal one; where "
         "the fragment holds a second '#', libxml2 takes the literal for no URI, drops the declaration "
         "and refuses its reference as undeclared",
         SecondFragmentMark,
         "root",
         OnlyKvzReads("<!DOCTYPE root [<!ENTITY foo SYSTEM 'foo#bar#baz'>]><root>&foo;</root>",
                      {XML_ERR_INVALID_URI, XML_ERR_UNDECLARED_ENTITY}),
         {{{}, "", "&foo;"}},
         OnlyKvzReads("<!DOCTYPE root [<!ENTITY foo SYSTEM 'foo#bar'>]><root>&foo;</root>",
                      {XML_ERR_INVALID_URI, XML_ERR_UNDECLARED_ENTITY})},
        {"PredefinedEntityAsAnotherCharacter",
         "4.6: lt, gt, amp, apos and quot may be declared only as their character or a reference to it; "
         "another declaration is an error (1.2), which the library reports and libxml2 ignores",
         PredefinedEntityRedeclared,
         "foo",
         OnlyLibxml2Reads("<!DOCTYPE foo [<!ENTITY gt '='>]><foo>]]&gt;</foo>"),
         {},
         OnlyLibxml2Reads("<!DOCTYPE foo [<!ENTITY gt '&#62;'><!ENTITY lt '&#38;#x3C;'>]><foo>]]&gt;</foo>",
                          "the predefined entity \"gt\" may be declared only as its character escaped")},
        {"NotationNameAfterNdata",
         "[76] NDataDecl: S 'NDATA' S Name, the notation's name required; libxml2 takes 'NDATA' and "
         "whitespace before the '>' for a whole declaration",
         NotationNameMissing,
         "doc",
         OnlyLibxml2Reads(
             "<!DOCTYPE doc [<!NOTATION n SYSTEM 'x'><!ENTITY e SYSTEM 'e.bin' NDATA  >]><doc/>"),
         {},
         OnlyLibxml2Reads(
             "<!DOCTYPE doc [<!NOTATION n SYSTEM 'x'><!ENTITY e SYSTEM 'e.bin' NDATA n >]><doc/>",
             "the declaration ends where more must follow after \"NDATA\"")},
        // Characters, names and nesting.
        {"CharacterReferenceOfAnyLength",
         "[66] CharRef: '&#x' [0-9a-fA-F]+ ';', of any length, leading zeros included; libxml2 refuses "
         "one of more than ten digits",
         LongCharacterReference,
         "r",
         OnlyKvzReads("<r>&#x00000000FFF;</r>", {XML_ERR_INVALID_HEX_CHARREF, XML_ERR_INVALID_CHAR}),
         {{{}, "", "\xE0\xBF\xBF"}},
         OnlyKvzReads("<r>&#xFFFFFFFFFF;</r>", {XML_ERR_INVALID_HEX_CHARREF, XML_ERR_INVALID_CHAR})},
        {"CarriageReturnByReference",
         "2.11 and 4.5: a CR written as a character reference is character data, no line end to "
         "normalise; libxml2 turns one that reaches content through an entity into LF, and takes it and "
         "a LF after it for one",
         CarriageReturnFromReference,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e 'x&#13;y&#13;&#10;z'>]><a>&e;&#13;</a>", "/a", "",
                      "x\ry\r\nz\r", "x\ny\nz\r"),
         {{{}, "", "x\ry\r\nz\r"}},
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e 'x&#10;y'>]><a>&e;\r</a>", "/a", "", "x\ny\r", "x\ny\n")},
        {"CarriageReturnsMakeTheValueTooLong",
         "2.11 and 4.5, as for CarriageReturnByReference: with each CR by reference before a LF kept, "
         "the text is longer than KVZ_VALUE_SIZE bytes, so the call fails, where libxml2's fits",
         CarriageReturnsBeyondValueSize,
         "a",
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e '&#13;\n'>]><a>&e;" + full + "</a>", "/a", "", std::nullopt,
                      "\n" + full),
         {{{}, "", std::nullopt}},
         ValuesDiffer("<!DOCTYPE a [<!ENTITY e '&#10;\n'>]><a>&e;" + full + "</a>", "/a", "", std::nullopt,
                      "\n" + full)},
        {"DepthBeyondLibxml2Limit",
         "[39] element and [43] content nest without a bound; libxml2 refuses more than 256 levels "
         "without XML_PARSE_HUGE",
         DeeperThanLibxml2Goes,
         "a",
         OnlyKvzReads(Nested(300), {XML_ERR_INTERNAL_ERROR}),
         {{std::vector<std::string>(299, "a"), "", "deep"}},
         OnlyKvzReads(Nested(10), {XML_ERR_INTERNAL_ERROR})},
        {"ElementFromEntityKeepsItsName",
         "[5] Name and [40] STag: the colon is a name character, so an element in an entity's "
         "replacement text is named p:i, prefix and all (4.4.2); libxml2 names it i",
         PrefixLostInEntity,
         "r",
         ValuesDiffer("<!DOCTYPE r [<!ENTITY t '<p:i>one</p:i>'>]><r xmlns:p='urn:p'>&t;</r>", "/r/i[1]",
                      "#group", std::nullopt, "there", {XML_NS_ERR_UNDEFINED_NAMESPACE}),
         {{{"p:i"}, "", "one"}},
         ValuesDiffer("<!DOCTYPE r [<!ENTITY t '<i>one</i>'>]><r xmlns:p='urn:p'>&t;</r>", "/r/i[1]",
                      "#group", std::nullopt, "there", {XML_NS_ERR_UNDEFINED_NAMESPACE})},
        {"ColonsInElementNames",
         "[4] NameStartChar and [5] Name: the colon is a name character anywhere in a name, and XML 1.0 "
         "has no rule of prefixes; libxml2 refuses 'p:q:.r' by its namespace rules",
         ColonNameRefused,
         "doc",
         OnlyKvzReads("<doc><p:q:.r/></doc>", {XML_NS_ERR_QNAME}),
         {{{"p:q:.r"}, "", ""}},
         OnlyKvzReads("<doc><p:r/></doc>", {XML_NS_ERR_QNAME})},
        {"ColonsInDeclaredAttributeNames",
         "[52] AttlistDecl and [53] AttDef take a Name ([5]), colons and all; libxml2 refuses the "
         "attribute name xml:4lang by its namespace rules",
         ColonNameRefused,
         "foo",
         OnlyKvzReads("<!DOCTYPE foo [<!ATTLIST foo xml:4lang NMTOKEN #IMPLIED>]><foo xml:4lang='x'/>",
                      {XML_NS_ERR_QNAME}),
         {{{}, "xml:4lang", "x"}},
         OnlyKvzReads("<!DOCTYPE foo [<!ATTLIST foo xml:lang NMTOKEN #IMPLIED>]><foo xml:lang='x'/>",
                      {XML_NS_ERR_QNAME})},
        {"NulIsNoCharacter",
         "[2] Char leaves out #x0 to #x8, #xB, #xC and #xE to #x1F, after the root element too ([27] "
         "Misc); libxml2 stops reading at a NUL byte and accepts what came before",
         ControlCharacter,
         "r",
         OnlyLibxml2Reads(std::string("<r/>\n\0\0", 7)),
         {},
         OnlyLibxml2Reads("<r/>\n", "only comments, processing instructions and whitespace may follow")},
        {"ControlCharacterInUtf7",
         "[2] Char, as above, for #x16 after the root in UTF-7; libxml2 stops decoding there",
         ControlCharacter,
         "doc",
         OnlyLibxml2Reads("<?xml version='1.0' encoding='UTF-7'?><doc/>\x16"),
         {},
         OnlyLibxml2Reads("<?xml version='1.0' encoding='UTF-7'?><doc/>\n",
                          "the bytes here are not valid UTF-7")},
        // The prolog's grammar.
        {"DoctypeNeedsSpace",
         "[28] doctypedecl: '<!DOCTYPE' S Name, the white space required; libxml2 reads '<!DOCTYPEr' as "
         "the declaration of r",
         DoctypeWithoutSpace,
         "r",
         OnlyLibxml2Reads("<!DOCTYPEr><r/>"),
         {},
         OnlyLibxml2Reads("<!DOCTYPE r><r/>", "a space is needed after \"<!DOCTYPE\"")},
        {"NoSubsetAfterTheDoctypeEnds",
         "[28] doctypedecl: the internal subset comes before the '>' that ends the declaration; a '[' "
         "after it is character data before the root ([22] prolog); libxml2 reads it as the subset",
         SubsetAfterDoctype,
         "r",
         OnlyLibxml2Reads("<!DOCTYPE r-->[<!ELEMENT r ANY>]><r/>"),
         {},
         OnlyLibxml2Reads("<!DOCTYPE r-->x<!ELEMENT r ANY>]><r/>", "text before the root element")},
        {"SpaceBeforeStandalone",
         "[32] SDDecl: S 'standalone' Eq ..., white space before it; libxml2 reads it right after the "
         "quote that ends the encoding",
         StandaloneWithoutSpace,
         "foo",
         OnlyLibxml2Reads("<?xml version='1.0' encoding='utf-8'standalone='yes'?><foo/>"),
         {},
         OnlyLibxml2Reads("<?xml version='1.0' encoding='utf-8' standalone='yes'?><foo/>",
                          "the XML declaration holds something it may not")},
        {"VersionNeedsItsDigits",
         "[26] VersionNum: '1.' [0-9]+, a digit at least after the point; libxml2 reads '1.' in UTF-16 as "
         "an unknown version, warns and goes on",
         VersionWithoutDigits,
         "x",
         OnlyLibxml2Reads(Utf16Big("<?xml version='1.'?><x/>"), "", {XML_WAR_UNKNOWN_VERSION}),
         {},
         OnlyLibxml2Reads(Utf16Big("<?xml version='1.0'?><x/>"), "version \"1.0\" is not an XML 1 version",
                          {XML_WAR_UNKNOWN_VERSION})},
        {"InvalidByteInTheDeclaration",
         "[23] XMLDecl holds only its pseudo-attributes, and a byte above 0x7F is none of them (nor legal "
         "in the encoding it names, 4.3.3); libxml2, decoding through iconv, stops at that byte",
         InvalidByteInDeclaration,
         "doc",
         OnlyLibxml2Reads("<?xml version='1.0' encoding='UTF8-' \xEBstandalone='yes'?><doc/>"),
         {},
         OnlyLibxml2Reads("<?xml version='1.0' encoding='UTF8-' standalone='yes'?><doc/>",
                          "the XML declaration holds something it may not")},
        // Encodings (4.3.3).
        {"EncodingDeclarationAgainstByteOrderMark",
         "4.3.3: an encoding declaration that names another encoding than the byte order mark's (UTF-8) "
         "is a fatal error; libxml2 reads the document",
         EncodingAgainstByteOrderMark,
         "a",
         OnlyLibxml2Reads("\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><a/>"),
         {},
         OnlyLibxml2Reads("\xEF\xBB\xBF<?xml version='1.0'?><a/>")},
        {"EncodingDeclarationAgainstUtf16",
         "4.3.3, as above, for UTF-16 by the byte order mark and a declaration of UTF-8",
         EncodingAgainstByteOrderMark,
         "x",
         OnlyLibxml2Reads(Utf16Big("<?xml version='1.0' encoding='utf-8'?><x/>")),
         {},
         OnlyLibxml2Reads(Utf16Big("<?xml version='1.0'?><x/>"))},
        {"OddByteAtTheEndOfUtf16",
         "4.3.3: UTF-16 that ends in half a code unit holds bytes not legal in its encoding, a fatal "
         "error; libxml2 drops the odd byte",
         OddByteAfterUtf16,
         "f",
         OnlyLibxml2Reads(Utf16Big("<f/>") + "]"),
         {},
         OnlyLibxml2Reads(Utf16Big("<f/>"))},
        {"Utf16NeedsByteOrderMark",
         "4.3.3: an entity with neither a byte order mark nor an encoding declaration is UTF-8, and "
         "UTF-16 must begin with the mark; libxml2 reads UTF-16 without either",
         Utf16WithoutByteOrderMark,
         "x",
         OnlyLibxml2Reads(Utf16Big("<?xml version='1.0'?><x/>").substr(2)),
         {},
         OnlyLibxml2Reads(Utf16Big("<?xml version='1.0'?><x/>"),
                          "the file is UTF-16BE with neither a byte order mark nor an encoding declaration")},
        {"EncodingThatIsNotProcessed",
         "4.3.3: an entity in an encoding that the processor cannot process is a fatal error; libxml2 "
         "reads a name that names no encoding as UTF-8",
         EncodingNotProcessed,
         "a",
         OnlyLibxml2Reads("<?xml version='1.0' encoding='UtF08'?><a/>"),
         {},
         OnlyLibxml2Reads("<?xml version='1.0' encoding='ISO-8859-1'?><a/>",
                          "unsupported encoding \"ISO-8859-1\"")},
        {"InvalidByteInItsEncoding",
         "4.3.3: bytes not legal in the entity's encoding are a fatal error, here a byte above 0x7F in "
         "UTF-7 after the root; libxml2 stops decoding there and accepts what came before",
         InvalidByteInItsEncoding,
         "doc",
         OnlyLibxml2Reads("<?xml version='1.0' encoding='utf-7'?><doc/>\xC3"),
         {},
         OnlyLibxml2Reads("<?xml version='1.0' encoding='iso-8859-1'?><doc/>\xC3",
                          "the bytes here are not valid iso-8859-1")},
        {"SurrogateWithoutItsPair",
         "4.3.3, as above, for high surrogates in UTF-16 without a low one, after the root; libxml2 "
         "reports the conversion error and accepts what came before",
         InvalidUtf16,
         "f",
         OnlyLibxml2Reads(Utf16Big("<f/>") + "\xDA\xDA\xDA\xDA"),
         {},
         OnlyLibxml2Reads(Utf16Big("<f/>") + std::string("\xD8\x00\xDC\x00", 4),
                          "the bytes here are not valid UTF-16BE")},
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

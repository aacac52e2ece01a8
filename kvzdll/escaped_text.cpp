#include "escaped_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

#include "failure.h"
#include "text_position.h"
#include "xml_names.h"

namespace kvzdll {
namespace {

// U+00C0, a name start character in every edition, in UTF-8.
constexpr std::string_view kIntroducer = "\xC3\x80";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace {

std::string EscapeOf(char32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X.", static_cast<unsigned>(code));
    return std::string(kIntroducer) + hex;
}

// The character of the reference whose "#...;" or "#x...;" starts at text[hash], after its '&',
// and where it ends; nothing when it is not one. Its value is the parser's to check.
std::optional<std::pair<char32_t, std::size_t>> CharacterReference(std::string_view text, std::size_t hash) {
    std::size_t end = hash + 1;
    const bool hex = end < text.size() && text[end] == 'x';
    if (hex) ++end;
    const std::size_t digits = end;
    char32_t code = 0;
    for (; end < text.size() && end - digits < 8; ++end) {
        const int digit =
            hex ? HexValue(static_cast<char>(std::toupper(static_cast<unsigned char>(text[end]))))
                : (text[end] >= '0' && text[end] <= '9' ? text[end] - '0' : -1);
        if (digit < 0) break;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    if (end == digits || end >= text.size() || text[end] != ';') return std::nullopt;
    return std::pair{code, end + 1};
}

// [73] Where the entity value of the declaration "<!ENTITY" at text[at] opens: its quote, or npos
// when the entity is external or the declaration is broken (the parser says why).
std::size_t EntityValueQuote(std::string_view text, std::size_t at) {
    at += std::string_view("<!ENTITY").size();
    const auto skipSpace = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        return at > start;
    };
    if (!skipSpace()) return std::string_view::npos;
    if (at < text.size() && text[at] == '%') {
        ++at;
        if (!skipSpace()) return std::string_view::npos;
    }
    while (at < text.size() && !IsXmlSpace(text[at]) && text[at] != '"' && text[at] != '\'') ++at;
    if (!skipSpace() || at >= text.size() || (text[at] != '"' && text[at] != '\''))
        return std::string_view::npos;
    return at;
}

}  // namespace

EscapedText::EscapedText(std::string_view utf8, const char* fileName) : text_(utf8) {
    const auto outsideAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const std::size_t firstAsciiEscape = utf8.find("&#");
    const std::size_t firstWide =
        static_cast<std::size_t>(std::find_if(utf8.begin(), utf8.end(), outsideAscii) - utf8.begin());
    if (std::min(firstAsciiEscape, firstWide) >= utf8.size()) return;
    storage_.reserve(utf8.size() + utf8.size() / 4);
    // Where character references are references: not in comments, PIs or CDATA sections. A
    // reference to a character outside ASCII is escaped too, so that a name made of it in an
    // entity's text is checked by the fifth edition as well.
    std::string_view endOfLiteral;
    // An entity value is parsed again where the entity is referenced, so "&#38;#xC0;" in one
    // stands for the character U+00C0 itself, which the parser would bring back as such, like the
    // start of an escape: there it is escaped at once.
    std::size_t entityValueQuote = std::string_view::npos;
    char inEntityValue = 0;  // the quote that closes the entity value being read
    const auto escape = [&](std::size_t start, std::size_t end, char32_t code) {
        const std::size_t escaped = storage_.size();
        storage_ += EscapeOf(code);
        shifts_.push_back({escaped, storage_.size(), start, end});
    };
    // From the start: what is a comment, a PI, CDATA or an entity value depends on all before it.
    for (std::size_t at = 0; at < utf8.size();) {
        const char c = utf8[at];
        if (!outsideAscii(c)) {
            if (!endOfLiteral.empty()) {
                if (utf8.substr(at).starts_with(endOfLiteral)) {
                    storage_.append(endOfLiteral);
                    at += endOfLiteral.size();
                    endOfLiteral = {};
                    continue;
                }
            } else if (inEntityValue != 0 || at == entityValueQuote) {
                if (at == entityValueQuote) {
                    inEntityValue = c;
                } else if (c == inEntityValue) {
                    inEntityValue = 0;
                }
            } else if (c == '<') {
                const std::string_view rest = utf8.substr(at);
                endOfLiteral = rest.starts_with("<!--")        ? "-->"
                               : rest.starts_with("<?")        ? "?>"
                               : rest.starts_with("<![CDATA[") ? "]]>"
                                                               : "";
                if (rest.starts_with("<!ENTITY")) entityValueQuote = EntityValueQuote(utf8, at);
            }
            if (c == '&' && endOfLiteral.empty() && utf8.substr(at + 1).starts_with("#")) {
                auto reference = CharacterReference(utf8, at + 1);
                if (reference && reference->first == '&' && inEntityValue != 0 &&
                    reference->second < utf8.size() && utf8[reference->second] == '#') {
                    const auto twice = CharacterReference(utf8, reference->second);
                    if (twice && twice->first >= 0x80) reference = twice;
                }
                if (reference && reference->first >= 0x80 && IsXmlChar(reference->first)) {
                    escape(at, reference->second, reference->first);
                    at = reference->second;
                    continue;
                }
            }
            storage_ += utf8[at++];
            continue;
        }
        const std::size_t start = at;
        const char32_t code = DecodeUtf8(utf8, at);
        if (code == kInvalid || !IsXmlChar(code)) {
            const TextPosition where = PositionIn(utf8, start);
            char what[48];
            if (code == kInvalid) {
                std::snprintf(what, sizeof what, "byte 0x%02X is not valid UTF-8",
                              static_cast<unsigned>(static_cast<unsigned char>(utf8[start])));
            } else {
                std::snprintf(what, sizeof what, "U+%04X is not an XML character",
                              static_cast<unsigned>(code));
            }
            FailInText(fileName, where.line, where.column, what);
        }
        escape(start, at, code);
    }
    text_ = storage_;
}

std::size_t EscapedText::OriginalOffset(std::size_t offset) const {
    // The last escape that starts at or before offset; the text after it is copied as it was.
    const auto after =
        std::upper_bound(shifts_.begin(), shifts_.end(), offset,
                         [](std::size_t value, const Shift& shift) { return value < shift.escaped; });
    if (after == shifts_.begin()) return offset;
    const Shift& shift = *(after - 1);
    if (offset < shift.escapedEnd) return shift.original;
    return shift.originalEnd + (offset - shift.escapedEnd);
}

bool HasEscape(std::string_view text) { return text.find(kIntroducer) != std::string_view::npos; }

std::string Unescaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t found = text.find(kIntroducer, at);
        if (found == std::string_view::npos) {
            result.append(text.substr(at));
            break;
        }
        result.append(text.substr(at, found - at));
        const std::size_t digits = found + kIntroducer.size();
        std::size_t end = digits;
        char32_t code = 0;
        while (end < text.size() && HexValue(text[end]) >= 0 && code <= 0x10FFFF) {
            code = code * 16 + static_cast<char32_t>(HexValue(text[end++]));
        }
        // Only what EscapeOf writes: a code outside ASCII, with no leading zero.
        if (end < text.size() && text[end] == '.' && end > digits && text[digits] != '0' && code >= 0x80 &&
            code <= 0x10FFFF) {
            AppendUtf8(result, code);
            at = end + 1;
        } else {
            // Not an escape: the character itself, from a character reference.
            result.append(kIntroducer);
            at = found + kIntroducer.size();
        }
    }
    return result;
}

}  // namespace kvzdll

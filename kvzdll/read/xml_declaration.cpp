/*
 * Reads an XML declaration in a single forward pass over a caller's character range and refuses
 * the first thing that breaks its grammar. One check tells whether a declaration opens at the
 * start of the range. The read then relies on that answer and steps over the opening five
 * characters without looking at them again. A single cursor moves through version, encoding and
 * standalone in that fixed order, each value being checked before the next name is tried. The
 * views handed back point into the caller's range, so they hold only as long as that text stays in
 * place.
 */
#include "xml_declaration.h"

#include <cstring>
#include <string>

#include "failure.h"
#include "not_well_formed.h"
#include "xml_characters.h"

namespace kvzdll {
namespace {

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class DeclarationParser {
public:
    DeclarationParser(const char* begin, const char* end) : at_(begin), end_(end) {}

    const char* Read(XmlDeclaration& declaration) {
        // The cursor now stands on the whitespace that Attribute demands before a name; in
        // "<?xml?>" it stands on '?', so the version is found missing.
        at_ += 5;  // "<?xml"
        // [24] VersionInfo comes first and must be there.
        if (!Attribute("version"))
            Refuse(at_, Rule::kDeclaration, "the XML declaration needs a version first");
        declaration.version = Value();
        // [26] VersionNum: "1." and digits.
        const std::string_view version = declaration.version;
        // More than two characters, so that "1." alone is refused; "1.0" and "1.10" pass, while
        // "1.0a" fails at its last character.
        bool digits = version.size() > 2 && version.starts_with("1.");
        for (std::size_t i = 2; digits && i < version.size(); ++i) digits = IsDigit(version[i]);
        if (!digits) {
            Refuse(version.data(), Rule::kDeclaration,
                   "version " + Quoted(version) + " is not an XML 1 version (\"1.\" and digits)");
        }
        if (Attribute("encoding")) {
            const std::string_view name = Value();
            // [81] EncName
            bool valid = !name.empty() && IsLatinLetter(name[0]);
            for (const char c : name) {
                valid = valid && (IsLatinLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '-');
            }
            if (!valid) Refuse(name.data(), Rule::kEncoding, Quoted(name) + " is not an encoding name");
            declaration.encoding = name;
            declaration.encodingAt = name.data();
        }
        if (Attribute("standalone")) {
            const std::string_view value = Value();
            if (value != "yes" && value != "no") {
                Refuse(value.data(), Rule::kDeclaration,
                       "standalone is \"yes\" or \"no\", not " + Quoted(value));
            }
            declaration.standalone = value == "yes";
        }
        SkipSpace();
        // Names out of order end here too: with standalone before encoding, the cursor is left on
        // the 'e' of encoding, which is not "?>".
        if (end_ - at_ < 2 || at_[0] != '?' || at_[1] != '>') {
            Refuse(at_, Rule::kDeclaration,
                   "the XML declaration holds something it may not, or misses its \"?>\"");
        }
        return at_ + 2;
    }

private:
    // The scans run on locals: the members would be stored and loaded again at every byte.
    bool SkipSpace() {
        const char* at = at_;
        while (at < end_ && IsXmlSpace(*at)) ++at;
        const bool skipped = at != at_;
        at_ = at;
        return skipped;
    }

    // S name Eq: whether the next pseudo-attribute is name; nothing is consumed if not. Inlined,
    // so that each name is compared as the constant it is.
    [[gnu::always_inline]] bool Attribute(std::string_view name) {
        // Kept from before the whitespace, so that a failed try for encoding leaves the space that
        // standalone needs in front of it.
        const char* start = at_;
        if (!SkipSpace() || static_cast<std::size_t>(end_ - at_) < name.size() ||
            std::memcmp(at_, name.data(), name.size()) != 0) {
            at_ = start;
            return false;
        }
        // Only a prefix has matched: "versions" gets this far and is refused at its 's', where '='
        // must stand.
        at_ += name.size();
        // [25] Eq
        SkipSpace();
        if (at_ == end_ || *at_ != '=')
            Refuse(at_, Rule::kDeclaration, "'=' expected after " + std::string(name));
        ++at_;
        SkipSpace();
        return true;
    }

    // A quoted value: what stands between the quotes.
    std::string_view Value() {
        if (at_ == end_ || (*at_ != '"' && *at_ != '\'')) {
            Refuse(at_, Rule::kDeclaration, "a quoted value expected in the XML declaration");
        }
        const char quote = *at_;
        const char* const start = at_ + 1;
        // Stopping at '?' and '<' as well keeps an unclosed quote from running on into the
        // document for some later quote.
        const char* at = start;
        while (at < end_ && *at != quote && *at != '?' && *at != '<') ++at;
        if (at == end_ || *at != quote)
            Refuse(start - 1, Rule::kDeclaration, "a value of the XML declaration is not closed");
        at_ = at + 1;
        return {start, static_cast<std::size_t>(at - start)};
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool OpensXmlDeclaration(const char* begin, const char* end) {
    // Six characters at least, so that begin[5] can be read; "<?xml-stylesheet" has '-' there and
    // is no declaration.
    return end - begin >= 6 && std::string_view(begin, 5) == "<?xml" &&
           (IsXmlSpace(begin[5]) || begin[5] == '?');
}

const char* ReadXmlDeclaration(const char* begin, const char* end, XmlDeclaration& declaration) {
    // An encoding or standalone that is not written leaves its field as the caller passed it.
    return DeclarationParser(begin, end).Read(declaration);
}

}  // namespace kvzdll

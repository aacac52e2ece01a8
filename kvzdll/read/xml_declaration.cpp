#include "xml_declaration.h"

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
        at_ += 5;  // "<?xml"
        // [24] VersionInfo comes first and must be there.
        if (!Attribute("version"))
            Refuse(at_, Rule::kDeclaration, "the XML declaration needs a version first");
        declaration.version = Value();
        // [26] VersionNum: "1." and digits.
        const std::string_view version = declaration.version;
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
        if (end_ - at_ < 2 || at_[0] != '?' || at_[1] != '>') {
            Refuse(at_, Rule::kDeclaration,
                   "the XML declaration holds something it may not, or misses its \"?>\"");
        }
        return at_ + 2;
    }

private:
    bool SkipSpace() {
        const char* start = at_;
        while (at_ < end_ && IsXmlSpace(*at_)) ++at_;
        return at_ != start;
    }

    // S name Eq: whether the next pseudo-attribute is name; nothing is consumed if not.
    bool Attribute(std::string_view name) {
        const char* start = at_;
        if (!SkipSpace() ||
            std::string_view(at_, static_cast<std::size_t>(end_ - at_)).substr(0, name.size()) != name) {
            at_ = start;
            return false;
        }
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
        const char quote = *at_++;
        const char* start = at_;
        while (at_ < end_ && *at_ != quote && *at_ != '?' && *at_ != '<') ++at_;
        if (at_ == end_ || *at_ != quote)
            Refuse(start - 1, Rule::kDeclaration, "a value of the XML declaration is not closed");
        return {start, static_cast<std::size_t>(at_++ - start)};
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool OpensXmlDeclaration(const char* begin, const char* end) {
    return end - begin >= 6 && std::string_view(begin, 5) == "<?xml" &&
           (IsXmlSpace(begin[5]) || begin[5] == '?');
}

const char* ReadXmlDeclaration(const char* begin, const char* end, XmlDeclaration& declaration) {
    return DeclarationParser(begin, end).Read(declaration);
}

}  // namespace kvzdll

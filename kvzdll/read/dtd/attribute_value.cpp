// [10] AttValue as the application sees it (3.3.3).

#include "attribute_value.h"

#include <array>
#include <string>

#include "character_reference.h"
#include "dtd.h"
#include "failure.h"
#include "markup_name.h"
#include "not_well_formed.h"
#include "utf8.h"
#include "xml_characters.h"

namespace kvzdll {
namespace {

class Normalizer {
public:
    Normalizer(const Dtd& dtd, std::string& out, const char** firstUndeclared, bool lineEnds)
        : dtd_(dtd), out_(out), firstUndeclared_(firstUndeclared), lineEnds_(lineEnds) {}

    // text at depth open entities: the literal itself at 0, whose line ends (with lineEnds)
    // count as one character each, CR LF included (2.11); a replacement text had its own
    // normalised when it was declared, so a CR there came from a reference and stands alone.
    void Append(std::string_view text, int depth) {
        const char* at = text.data();
        const char* const end = at + text.size();
        while (at < end) {
            const char* run = at;
            while (at < end && !IsSpecial(*at)) ++at;
            out_.append(run, at);
            if (at == end) break;
            switch (*at) {
                case '<': Refuse(at, Rule::kAttribute, "'<' in an attribute value");
                case '&': at = Reference(at, end, depth); break;
                case '\r':
                    out_ += ' ';
                    ++at;
                    if (lineEnds_ && depth == 0 && at < end && *at == '\n') ++at;
                    break;
                default: out_ += ' ', ++at;  // TAB or LF
            }
        }
    }

private:
    static bool IsSpecial(char c) { return c == '<' || c == '&' || c == '\t' || c == '\n' || c == '\r'; }

    const char* Reference(const char* at, const char* end, int depth) {
        if (at + 1 < end && at[1] == '#') {
            const char* next;
            AppendUtf8(out_, ReadCharacterReference(at, end, next));
            return next;
        }
        const std::string_view name = ReadReferenceName(at, end);
        const char* next = name.data() + name.size() + 1;
        if (const std::string_view text = PredefinedEntity(name); !text.empty()) {
            out_ += text;
            return next;
        }
        const Entity* entity = dtd_.General(name);
        if (entity == nullptr) {
            if (firstUndeclared_ != nullptr) {
                if (*firstUndeclared_ == nullptr) *firstUndeclared_ = depth == 0 ? at : outermost_;
            } else if (dtd_.UndeclaredIsError()) {
                Refuse(at, Rule::kReference, "the entity " + Quoted(name) + " is not declared");
            }
            out_.append(at, next);
            return next;
        }
        // WFC: Parsed Entity and WFC: No External Entity References.
        if (entity->unparsed)
            Refuse(at, Rule::kReference, "a reference to the unparsed entity " + Quoted(name));
        if (entity->external) {
            Refuse(at, Rule::kReference,
                   "a reference to the external entity " + Quoted(name) + " in an attribute value");
        }
        // WFC: No Recursion.
        for (int open = 0; open < depth; ++open) {
            if (open_[open] == entity)
                Refuse(at, Rule::kEntity, "the entity " + Quoted(name) + " is referenced in its own text");
        }
        dtd_.Budget().Spend(entity->text.size(), depth + 1, at);
        open_[depth] = entity;
        if (depth > 0) {
            Append(entity->text, depth + 1);
            return next;
        }
        outermost_ = at;
        // A mistake in a replacement text is shown at the reference in the value.
        try {
            Append(entity->text, 1);
        } catch (NotWellFormed& error) {
            error.at = at;
            throw;
        }
        return next;
    }

    const Dtd& dtd_;
    std::string& out_;
    const char** firstUndeclared_;
    const bool lineEnds_;
    // The reference in the literal that the entities open now came from.
    const char* outermost_ = nullptr;
    // The entities open, outermost first; the budget refuses more of them than there is room.
    std::array<const Entity*, kMaxEntityDepth> open_{};
};

// A tokenized value's spaces: none at either end, one between tokens.
void CollapseSpaces(std::string& value) {
    std::size_t to = 0;
    bool space = false;
    for (const char c : value) {
        if (c == ' ') {
            space = to > 0;
            continue;
        }
        if (space) value[to++] = ' ';
        space = false;
        value[to++] = c;
    }
    value.resize(to);
}

void Normalize(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out,
               const char** firstUndeclared, bool lineEnds) {
    out.clear();
    Normalizer(dtd, out, firstUndeclared, lineEnds).Append(literal, 0);
    if (!cdata) CollapseSpaces(out);
}

}  // namespace

void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out) {
    Normalize(literal, cdata, dtd, out, nullptr, true);
}

void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out,
                        const char*& firstUndeclared, bool inDocument) {
    Normalize(literal, cdata, dtd, out, &firstUndeclared, inDocument);
}

}  // namespace kvzdll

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
    Normalizer(const Dtd& dtd, std::string& out, ReferencePlace place)
        : dtd_(dtd), out_(out), place_(place) {}

    // text at depth open entities (the literal itself at 0). Its line ends were normalised
    // before, the document's when it was decoded, an entity's when it was declared: a CR left
    // came from a character reference, and is one space like TAB and LF.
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
                default: out_ += ' ', ++at;  // TAB, LF or CR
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
        const Entity* entity = dtd_.Declared(name, at, place_);
        if (entity == nullptr) {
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
    const ReferencePlace place_;
    // The entities open, outermost first; the budget refuses more of them than there is room.
    // Only those below the depth are read, each written when its entity opens: left unset, so
    // that a value without a reference costs no clearing of the whole array.
    std::array<const Entity*, kMaxEntityDepth> open_;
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

}  // namespace

void NormalizeAttribute(std::string_view literal, bool cdata, const Dtd& dtd, std::string& out,
                        ReferencePlace place) {
    out.clear();
    Normalizer(dtd, out, place).Append(literal, 0);
    if (!cdata) CollapseSpaces(out);
}

}  // namespace kvzdll

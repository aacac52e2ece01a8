#include "xml_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "attribute_value.h"
#include "character_reference.h"
#include "comment.h"
#include "doctype_parser.h"
#include "dtd.h"
#include "failure.h"
#include "markup_name.h"
#include "name_table.h"
#include "not_well_formed.h"
#include "page_mapping.h"
#include "processing_instruction.h"
#include "short_bytes.h"
#include "text_scan.h"
#include "utf8.h"
#include "xml_characters.h"

namespace kvzdll {
namespace {

// Where the content being read comes from: the document itself, or the replacement text of an
// entity referenced from it, whose elements must close inside it (4.3.2).
struct Source {
    const char* begin;
    const char* end;
    std::size_t depth;  // the elements open where it starts
    bool inEntity;
};

class Parser {
public:
    Parser(const char* begin, const char* end, bool standalone, const char* root, Tree& tree)
        : begin_(begin), end_(end), standalone_(standalone), expectedRoot_(root), tree_(tree) {
        // Room for what a small document holds, or the first part of a large one, taken at
        // once: a read of a few hundred bytes would otherwise spend as long growing these
        // arrays step by step as it spends parsing. ReserveAhead sizes a larger document later.
        const std::size_t first = std::min(static_cast<std::size_t>(end - begin), kSample);
        tree_.Reserve(first / kBytesPerNode, first / kBytesPerAttribute);
        open_.reserve(kStackRoom);
        pending_.reserve(kStackRoom);
    }

    void Document(const char* at) {
        // [22] prolog: Misc, a DOCTYPE once, Misc; then the root.
        for (;;) {
            at = Misc(at);
            if (at == end_) Refuse(at, Rule::kElement, "the document has no root element");
            if (StartsWith(at, end_, "<!DOCTYPE")) {
                if (hasDoctype_) Refuse(at, Rule::kDeclaration, "a second document type declaration");
                at = ParseDoctype(at, end_, standalone_, tree_, dtd_);
                hasDoctype_ = true;
                continue;
            }
            break;
        }
        if (*at != '<') Refuse(at, Rule::kElement, "text before the root element");
        if (at + 1 < end_ && at[1] == '!')
            Refuse(at, Rule::kElement, "markup that may not stand before the root element");
        const Source document{begin_, end_, 0, false};
        at = Content(at, document);
        // [27] Misc after the root, and nothing else.
        at = Misc(at);
        if (at != end_) {
            Refuse(at, Rule::kElement,
                   *at == '<' && NameStartsAt(at + 1, end_)
                       ? "a second root element"
                       : "only comments, processing instructions and whitespace may follow the root element");
        }
    }

private:
    // [27] Misc*: comments, processing instructions and whitespace, outside the root.
    const char* Misc(const char* at) {
        for (;;) {
            at = SkipSpace(at, end_);
            if (StartsWith(at, end_, "<!--")) {
                at = Comment(at, end_);
            } else if (StartsWith(at, end_, "<?")) {
                at = Instruction(at, end_);
            } else {
                return at;
            }
        }
    }

    // [43] content, from at, until the element open at source.depth closes (the root, in the
    // document), or to the end of an entity's text.
    [[gnu::flatten]] const char* Content(const char* at, const Source& source) {
        const char* end = source.end;
        for (;;) {
            if (at == end) {
                if (source.inEntity && open_.size() == source.depth) return at;
                Refuse(at, Rule::kElement,
                       source.inEntity ? "an element that the entity opens does not close in it"
                                       : "the element " + Quoted(open_.back().name) + " is not closed");
            }
            if (*at == '<') {
                const char next = at + 1 < end ? at[1] : '\0';
                if (next == '/') {
                    at = EndTag(at, source);
                    if (!source.inEntity && open_.empty()) return at;
                } else if (next == '!') {
                    if (StartsWith(at, end, "<!--")) {
                        at = Comment(at, end);
                    } else if (StartsWith(at, end, "<![CDATA[")) {
                        at = CharacterData(at, end);
                    } else {
                        Refuse(at, Rule::kSyntax, "\"<!\" starts no comment or CDATA section here");
                    }
                } else if (next == '?') {
                    at = Instruction(at, end);
                } else {
                    at = StartTag(at, end);
                    if (!source.inEntity && open_.empty()) return at;
                }
            } else if (*at == '&') {
                at = Reference(at, source);
            } else {
                at = Text(at, source);
            }
        }
    }

    // [14] CharData up to the next markup or reference.
    const char* Text(const char* at, const Source& source) {
        const char* const end = source.end;
        const char* start = at;
        // Most pieces are indentation, or have none before their first character.
        const char* const afterSpace = SkipSpace(at, end);
        at = afterSpace;
        for (;;) {
            if (at == end || *at == '<' || *at == '&') break;
            at = SkipPlain(at, end, kTextStops);
            if (at == end || *at == '<' || *at == '&') break;
            if (*at == ']') {
                if (StartsWith(at, end, "]]>")) Refuse(at, Rule::kSyntax, "\"]]>\" in character data");
                ++at;
                continue;
            }
            at = CheckedRun(at, end);
        }
        const std::string_view text(start, static_cast<std::size_t>(at - start));
        Open& element = open_.back();
        // Whitespace that an entity brings is no whitespace written as such: always value.
        if (!element.hasValue && at == afterSpace && !source.inEntity) {
            // Indentation or part of the value: which, only the rest of the element tells.
            pending_.push_back(text);
        } else {
            AddText(text);
        }
        return at;
    }

    // A piece of the open element's value: whitespace held back before it is part of the value
    // too, and goes first.
    void AddText(std::string_view text) {
        Open& element = open_.back();
        if (!element.hasValue) {
            element.hasValue = true;
            for (std::size_t i = element.pending; i < pending_.size(); ++i) tree_.AddText(pending_[i]);
            pending_.resize(element.pending);
        }
        tree_.AddText(text);
    }

    // Ends the open element. Whitespace written as such in an element that holds an element
    // and no value is indentation; alone, it is the value.
    void CloseElement() {
        const Open& element = open_.back();
        if (!element.hasValue && !element.hasChild) {
            for (std::size_t i = element.pending; i < pending_.size(); ++i) tree_.AddText(pending_[i]);
        }
        pending_.resize(element.pending);
        open_.pop_back();
        tree_.CloseElement();
    }

    // [67] Reference in content.
    const char* Reference(const char* at, const Source& source) {
        const char* end = source.end;
        if (at + 1 < end && at[1] == '#') {
            const char* next;
            const char32_t code = ReadCharacterReference(at, end, next);
            std::string character;
            AppendUtf8(character, code);
            AddText(tree_.Copy(character));
            return next;
        }
        const std::string_view name = ReadReferenceName(at, end);
        const char* next = name.data() + name.size() + 1;
        if (const std::string_view text = PredefinedEntity(name); !text.empty()) {
            AddText(text);
            return next;
        }
        const Entity* entity = dtd_.Declared(name, at, ReferencePlace::kDocument);
        if (entity == nullptr) {
            AddText({at, static_cast<std::size_t>(next - at)});
            return next;
        }
        // WFC: Parsed Entity.
        if (entity->unparsed) RefuseNamed(at, Rule::kReference, "a reference to the unparsed entity ", name);
        // External entities are never read: they show as their reference.
        if (entity->external) {
            AddText({at, static_cast<std::size_t>(next - at)});
            return next;
        }
        Expand(*entity, at);
        return next;
    }

    // The replacement text of an internal entity read as content (4.4.2), where a mistake is
    // reported at the reference.
    void Expand(const Entity& entity, const char* reference) {
        // WFC: No Recursion.
        for (const Entity* open : entities_) {
            if (open == &entity)
                Refuse(reference, Rule::kEntity,
                       "the entity " + Quoted(entity.name) + " is referenced in its own text");
        }
        dtd_.Budget().Spend(entity.text.size(), static_cast<int>(entities_.size()) + 1, reference);
        entities_.push_back(&entity);
        const char* text = entity.text.data();
        const Source source{text, text + entity.text.size(), open_.size(), true};
        try {
            Content(text, source);
        } catch (NotWellFormed& error) {
            if (error.at < begin_ || error.at > end_) error.at = reference;
            throw;
        }
        entities_.pop_back();
    }

    // [40] STag and [44] EmptyElemTag, with the attributes that the DTD supplies.
    const char* StartTag(const char* at, const char* end) {
        const std::string_view name = ReadName(at + 1, end, "the element type");
        const bool root = open_.empty();
        if (root) {
            if (rootSeen_) Refuse(at, Rule::kElement, "a second root element");
            rootSeen_ = true;
        }
        if (++elements_ == reserveAt_) ReserveAhead(at);
        tree_.OpenElement(name);
        if (!open_.empty()) open_.back().hasChild = true;
        open_.push_back({name, pending_.size()});
        ++tag_;
        manyAttributes_ = false;
        // Looked up once for the tag: its attributes then find their types by their own names.
        const ElementType* type = hasDoctype_ ? dtd_.Element(name) : nullptr;
        at = name.data() + name.size();
        bool empty = false;
        for (;;) {
            const char* afterSpace = SkipSpace(at, end);
            if (afterSpace == end)
                RefuseNamed(afterSpace, Rule::kSyntax, "the start tag of ", name, " is not closed");
            if (*afterSpace == '>') {
                at = afterSpace + 1;
                break;
            }
            if (*afterSpace == '/') {
                if (afterSpace + 1 == end || afterSpace[1] != '>')
                    Refuse(afterSpace, Rule::kSyntax, "'>' expected after '/'");
                at = afterSpace + 2;
                empty = true;
                break;
            }
            if (afterSpace == at) Refuse(at, Rule::kSyntax, "whitespace expected before an attribute");
            at = Attribute(afterSpace, end, type);
        }
        // The root's name, once its start tag holds, before anything it holds is read.
        if (root && expectedRoot_ != nullptr && name != expectedRoot_) throw WrongRoot{name};
        if (type != nullptr) AddDefaults(*type, name.data() - 1);
        if (empty) {
            CloseElement();
        }
        return at;
    }

    // The tree's arrays sized once for the whole document, from what its first part holds, so
    // that they do not grow by copying as it is read. An estimate from the file's size alone
    // would reserve for the densest document there could be, which an address-space limit
    // counts whatever the document holds.
    void ReserveAhead(const char* at) {
        const auto done = static_cast<std::size_t>(at - begin_);
        if (done < kSample) {
            reserveAt_ *= 2;
            return;
        }
        const double scale = static_cast<double>(end_ - begin_) / static_cast<double>(done) * kMargin;
        // An element and a piece of text for each element, and the attributes as counted. A
        // document whose first part is far denser than the rest may ask for more than there is
        // room for: then the arrays simply grow as it is read.
        try {
            tree_.Reserve(static_cast<std::size_t>(static_cast<double>(2 * elements_) * scale),
                          static_cast<std::size_t>(static_cast<double>(attributes_) * scale));
        } catch (const std::bad_alloc&) {
            return;  // no room ahead: the arrays grow instead
        } catch (const std::length_error&) {
            return;  // more than an array may hold: the same
        }
    }

    // [41] Attribute.
    const char* Attribute(const char* at, const char* end, const ElementType* type) {
        const std::string_view name = ReadName(at, end, "the attribute");
        at = SkipSpace(name.data() + name.size(), end);
        if (at == end || *at != '=')
            RefuseNamed(at, Rule::kSyntax, "'=' expected after the attribute ", name);
        at = SkipSpace(at + 1, end);
        if (at == end || (*at != '"' && *at != '\'')) {
            RefuseNamed(at, Rule::kSyntax, "the value of the attribute ", name, " must be quoted");
        }
        const char quote = *at;
        const char* start = ++at;
        // Whether the value is only what stands between the quotes: no reference, no whitespace
        // to normalise.
        bool literal = true;
        for (;;) {
            // Each quote's stops passed as the constant they are, so that the scan is built for it.
            at = quote == '"' ? SkipPlain(at, end, kDoubleQuotedStops)
                              : SkipPlain(at, end, kSingleQuotedStops);
            if (at == end)
                RefuseNamed(start - 1, Rule::kSyntax, "the value of the attribute ", name, " is not closed");
            const char c = *at;
            if (c == quote) break;
            if (c == '<') RefuseNamed(at, Rule::kAttribute, "'<' in the value of the attribute ", name);
            if (c == '&' || c == '\t' || c == '\n' || c == '\r') {
                literal = false;
                ++at;
                continue;
            }
            at = CheckedRun(at, end);
        }
        const std::string_view written(start, static_cast<std::size_t>(at - start));
        ++attributes_;
        // WFC: Unique Att Spec: a defined attribute noted by its definition, any other among those
        // given.
        const std::size_t definition = type == nullptr ? ElementType::kNotDefined : type->Find(name);
        const bool defined = definition != ElementType::kNotDefined;
        if (defined ? type->GiveIn(definition, tag_) : GivenAgain(name))
            RefuseNamed(name.data(), Rule::kAttribute, "the attribute ", name, " is given twice");
        const bool cdata = !defined || type->Definitions()[definition].cdata;
        if (literal && cdata) {
            tree_.AddAttribute(name, written);
        } else {
            value_.clear();
            try {
                NormalizeAttribute(written, cdata, dtd_, value_);
            } catch (NotWellFormed& error) {
                if (error.at < begin_ || error.at > end_) error.at = start;
                throw;
            }
            tree_.AddAttribute(name, tree_.Copy(value_));
        }
        return at + 1;
    }

    // Whether the start tag being read gave name before, which it now gives. A tag of many
    // attributes looks its names up in a table, not among those given, which would cost their
    // number squared. The table notes the tag that gave a name last, so that no tag has to empty
    // it for the next.
    bool GivenAgain(std::string_view name) {
        if (!manyAttributes_) {
            const std::span<const kvzdll::Attribute> given = tree_.OpenAttributes();
            if (given.size() < kLinearSearch) {
                return std::any_of(given.begin(), given.end(), [name](const kvzdll::Attribute& earlier) {
                    return earlier.Name() == name;
                });
            }
            for (const kvzdll::Attribute& attribute : given)
                *givenIn_.Insert(attribute.Name(), tag_).first = tag_;
            manyAttributes_ = true;
        }
        const auto [tag, added] = givenIn_.Insert(name, tag_);
        if (!added && *tag == tag_) return true;
        *tag = tag_;
        return false;
    }

    // 3.3.2: the defaults of attributes that the tag at tag leaves out. Each one supplied is
    // taken from the budget, as the bytes it would take to write it: a few defaults on many
    // elements may make a tree far larger than the document.
    void AddDefaults(const ElementType& type, const char* tag) {
        for (const std::uint32_t place : type.Defaults()) {
            if (type.GivenIn(place, tag_)) continue;
            const AttributeDefinition& definition = type.Definitions()[place];
            dtd_.Budget().Spend(definition.name.size() + definition.value->size() + kWrittenAttribute, 1,
                                tag);
            tree_.AddAttribute(definition.name, *definition.value);
            // Counted like those written: the tree holds them all.
            ++attributes_;
        }
    }

    // Whether a name character stands at at, so that a name before it goes on.
    static bool NameGoesOn(const char* at, const char* end) {
        if (at == end) return false;
        const auto byte = static_cast<unsigned char>(*at);
        return byte >= 0x80 ? NameCharsEnd(at, end) != at : (kAsciiNameBytes[byte] & 2) != 0;
    }

    // [42] ETag, matching the element open last (WFC: Element Type Match).
    const char* EndTag(const char* at, const Source& source) {
        const char* end = source.end;
        if (open_.size() == source.depth) {
            const std::string_view name = ReadName(at + 2, end, "the end tag");
            Refuse(at, Rule::kElement,
                   source.inEntity
                       ? "the end tag " + Quoted(name) + " closes an element that the entity did not open"
                       : "the end tag " + Quoted(name) + " has no start tag");
        }
        // The name it must have is known: compared where it stands, it needs no scan of its own.
        const std::string_view open = open_.back().name;
        const char* name = at + 2;
        const char* after = name + open.size();
        if (static_cast<std::size_t>(end - name) < open.size() ||
            !SameBytes(name, open.data(), open.size()) || NameGoesOn(after, end)) {
            const std::string_view written = ReadName(name, end, "the end tag");
            Refuse(name, Rule::kElement,
                   "the end tag " + Quoted(written) + " does not match the start tag " + Quoted(open));
        }
        const char* close = SkipSpace(after, end);
        if (close == end || *close != '>') {
            RefuseNamed(close, Rule::kSyntax, "'>' expected to close the end tag ", open);
        }
        CloseElement();
        return close + 1;
    }

    // Past the character at at that a scan stopped at, a control or one outside ASCII, and the
    // characters outside ASCII after it: text in other scripts comes in runs of them, each
    // checked without a scan between.
    static const char* CheckedRun(const char* at, const char* end) {
        do {
            at = CheckedCharacter(at, end);
        } while (at != end && static_cast<unsigned char>(*at) >= 0x80);
        return at;
    }

    // [15] Comment, kept where it stands.
    const char* Comment(const char* at, const char* end) {
        const kvzdll::Comment comment = ReadComment(at, end);
        tree_.AddComment(comment.text);
        return comment.end;
    }

    // [16] PI, kept where it stands.
    const char* Instruction(const char* at, const char* end) {
        const ProcessingInstruction instruction = ReadProcessingInstruction(at, end);
        tree_.AddInstruction(instruction.target, instruction.data);
        return instruction.end;
    }

    // [18] CDSect.
    const char* CharacterData(const char* at, const char* end) {
        const char* start = at + 9;
        at = start;
        for (;;) {
            at = SkipPlain(at, end, kCdataStops);
            if (at == end) Refuse(start - 9, Rule::kSyntax, "the CDATA section is not closed");
            if (*at == ']') {
                if (StartsWith(at, end, "]]>")) {
                    AddText({start, static_cast<std::size_t>(at - start)});
                    return at + 3;
                }
                ++at;
                continue;
            }
            at = CheckedCharacter(at, end);
        }
    }

    static constexpr std::size_t kLinearSearch = 16;
    // A space, '=' and two quotes.
    static constexpr std::size_t kWrittenAttribute = 4;
    static constexpr std::size_t kSample = std::size_t{32} << 10;
    static constexpr double kMargin = 1.1;
    // Before anything is counted: about what an order document holds per node and attribute,
    // and a depth and a number of held-back pieces that few documents pass.
    static constexpr std::size_t kBytesPerNode = 16;
    static constexpr std::size_t kBytesPerAttribute = 64;
    static constexpr std::size_t kStackRoom = 32;

    const char* begin_;
    const char* end_;
    bool standalone_;
    const char* expectedRoot_;  // null: any name
    Tree& tree_;
    Dtd dtd_;
    bool hasDoctype_ = false;
    bool rootSeen_ = false;
    // Counted for ReserveAhead, which the element of number reserveAt_ calls.
    std::size_t elements_ = 0;
    std::size_t attributes_ = 0;
    std::size_t reserveAt_ = 1024;
    struct Open {
        std::string_view name;
        std::size_t pending;    // where its whitespace held back starts in pending_
        bool hasValue = false;  // some of its text is no whitespace written as such
        bool hasChild = false;
    };
    std::vector<Open> open_;
    // As many as the children of an element without a value, the root's too: in the library's
    // mappings, like the tree, so that the next read finds their pages mapped.
    std::vector<std::string_view, MappedAllocator<std::string_view>> pending_;
    // The start tags so far, and for each attribute name of a tag of many attributes the last
    // that gave it.
    std::size_t tag_ = 0;
    bool manyAttributes_ = false;
    NameTable<std::size_t> givenIn_;
    std::string value_;
    std::vector<const Entity*> entities_;
};

}  // namespace

void ParseDocument(const char* begin, const char* end, std::size_t declarationLength, bool standalone,
                   const char* root, Tree& tree) {
    Parser(begin, end, standalone, root, tree).Document(begin + declarationLength);
}

}  // namespace kvzdll

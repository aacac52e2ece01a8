// [28] doctypedecl and its internal subset, [28b] to [83]: every declaration parsed and checked;
// general entities, parameter entities and attribute-list declarations kept as 4.1 to 4.7 and
// 5.1 say. Nothing outside the document is ever opened.

#include "doctype_parser.h"

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "attribute_value.h"
#include "character_reference.h"
#include "comment.h"
#include "dtd.h"
#include "failure.h"
#include "markup_name.h"
#include "name_table.h"
#include "not_well_formed.h"
#include "processing_instruction.h"
#include "text_scan.h"
#include "utf8.h"
#include "xml_characters.h"

namespace kvzdll {
namespace {

// Walks a document type declaration once, left to right, and fills a Dtd with the entities and
// attribute defaults that later reading needs. Each parsing method takes the position where its
// construct starts and returns the one just after it, or refuses the document by throwing. Subset
// picks the method for each declaration and, through ParameterReference and Include, calls itself
// on a parameter entity's text with end_ moved to the end of that text. Name leaves its result in
// name_ and EntityValue in value_, so callers must use or copy these before the next call
// overwrites them. Once processing_ is false, declarations are still checked but no longer
// recorded.
constexpr StopBytes kDoubleQuotedValue = MakeStops("\"%&");
constexpr StopBytes kSingleQuotedValue = MakeStops("'%&");
constexpr StopBytes kDoubleQuotedLiteral = MakeStops("\"");
constexpr StopBytes kSingleQuotedLiteral = MakeStops("'");

// [13] PubidChar.
bool IsPubidChar(char c) {
    // TAB is not among the characters allowed. The test for '\0' is needed because strchr also
    // finds the terminator of its string, so a NUL byte would otherwise pass.
    return c == ' ' || c == '\r' || c == '\n' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || (c != '\0' && std::strchr("-'()+,./:=?;!*#@$_%", c) != nullptr);
}

}  // namespace

// Parser for one declaration, used once: after a refusal, end_ and open_ stay as they were at the
// mistake. What must outlive it goes into the tree or the Dtd; the parameter entities are needed
// only while the subset is read and go away with it.
class DoctypeParser {
public:
    DoctypeParser(const char* begin, const char* end, bool standalone, Tree& tree, Dtd& dtd)
        : documentBegin_(begin), documentEnd_(end), end_(end), tree_(tree), dtd_(dtd) {
        dtd_.standalone_ = standalone;
        // The bound on expansion is derived from the bytes between the start of the declaration
        // and the end of the document.
        dtd_.budget_ = ExpansionBudget(static_cast<std::size_t>(end - begin));
    }

    // Expects at to stand on "<!DOCTYPE", which is skipped without a test. The external identifier
    // and the bracketed subset are both optional, so "<!DOCTYPE a>" passes with nothing recorded.
    const char* Read(const char* at) {
        at = RequiredSpace(at + std::strlen("<!DOCTYPE"), "after \"<!DOCTYPE\"");
        at = Name(at, "the document type");
        const char* afterSpace = Space(at);
        if (afterSpace > at &&
            (StartsWith(afterSpace, end_, "SYSTEM") || StartsWith(afterSpace, end_, "PUBLIC"))) {
            at = Space(ExternalId(afterSpace, false));
            // The external subset is only noted as unread. This comes before the internal subset
            // is parsed, so the flag is already set when defaults in it are normalised.
            dtd_.unread_ = true;
        } else {
            at = afterSpace;
        }
        if (Peek(at) == '[') {
            // Subset returns the ']' itself, hence the + 1 before the optional space.
            at = Space(Subset(at + 1, true) + 1);
        }
        if (Peek(at) != '>') Refuse(at, Rule::kDeclaration, "the document type declaration needs its '>'");
        return at + 1;
    }

private:
    // Gives '\0' at the end of the current text, so callers can compare with an expected character
    // without a bounds test of their own. It follows end_, so inside a parameter entity it cannot
    // look beyond that entity's text.
    char Peek(const char* at) const { return at < end_ ? *at : '\0'; }

    // [3] S?
    const char* Space(const char* at) const { return SkipSpace(at, end_); }

    // Returns the position after the space. The '>' is looked for first, so "<!ENTITY a>" is
    // reported as a declaration that ends too early rather than as a missing space.
    const char* RequiredSpace(const char* at, std::string_view where) const {
        const char* after = Space(at);
        if (Peek(after) == '>')
            Refuse(after, Rule::kDeclaration,
                   "the declaration ends where more must follow " + std::string(where));
        if (after == at) Refuse(at, Rule::kSyntax, "a space is needed " + std::string(where));
        return after;
    }

    const char* Expect(const char* at, char c, std::string_view what) const {
        if (Peek(at) != c)
            Refuse(at, Rule::kSyntax, std::string(what) + " needs '" + std::string(1, c) + "'");
        return at + 1;
    }

    // Returns the position after the name and leaves the name in name_, a view into the text being
    // read. The next call replaces it, so a caller that reads a second name copies the view first.
    const char* Name(const char* at, std::string_view what) {
        name_ = ReadName(at, end_, what);
        return name_.data() + name_.size();
    }

    // A view that lives as long as the tree: the document's bytes do, a parameter entity's not.
    std::string_view Kept(std::string_view text) {
        // Parameter entity texts lie in parameters_, which is destroyed with this parser, so a
        // name taken from one needs a copy in the tree. Anything between documentBegin_ and
        // documentEnd_ can be used where it stands.
        if (text.data() >= documentBegin_ && text.data() < documentEnd_) return text;
        return tree_.Copy(text);
    }

    // Where at stands in the document: itself, or in a parameter entity's text the reference
    // to it that stands in the document.
    const char* InDocument(const char* at) const { return open_.empty() ? at : outermost_; }

    // [28b] intSubset, or the replacement text of a parameter entity, which must match
    // extSubsetDecl (WFC: PE Between Declarations) less the conditional sections that the
    // internal subset may not hold. Returns the ']' that closes the internal subset, or the end.
    const char* Subset(const char* at, bool internal) {
        for (;;) {
            at = Space(at);
            // For a parameter entity the end of its text is the normal way out. A declaration
            // cannot begin in one text and finish in another, because the parsing methods stop at
            // end_.
            if (at == end_) {
                if (internal) Refuse(at, Rule::kDeclaration, "the internal subset needs its ']'");
                return at;
            }
            // In a parameter entity's text a ']' is not a closing bracket and falls through to the
            // refusal at the bottom.
            if (*at == ']' && internal) return at;
            if (*at == '%') {
                at = ParameterReference(at);
            } else if (StartsWith(at, end_, "<!--")) {
                // Only the end is used: comments and processing instructions inside the subset are
                // checked and then dropped.
                at = ReadComment(at, end_).end;
            } else if (StartsWith(at, end_, "<?")) {
                at = ReadProcessingInstruction(at, end_).end;
            } else if (StartsWith(at, end_, "<!ELEMENT")) {
                at = ElementDeclaration(at);
            } else if (StartsWith(at, end_, "<!ATTLIST")) {
                at = AttributeListDeclaration(at);
            } else if (StartsWith(at, end_, "<!ENTITY")) {
                at = EntityDeclaration(at);
            } else if (StartsWith(at, end_, "<!NOTATION")) {
                at = NotationDeclaration(at);
            } else if (StartsWith(at, end_, "<![")) {
                Refuse(at, Rule::kDeclaration, "a conditional section may not stand in the internal subset");
            } else {
                // Also reached for keywords in the wrong case, such as "<!element", since the
                // comparisons above are with upper-case words.
                Refuse(at, Rule::kDeclaration,
                       "a markup declaration, a comment, a processing instruction or a "
                       "parameter-entity reference must stand here");
            }
        }
    }

    // [69] PEReference between declarations: an internal entity is read in its place; after an
    // unread one, the declarations that follow are checked but no longer processed, unless the
    // document is standalone (5.1).
    const char* ParameterReference(const char* at) {
        const char* reference = at;
        at = Name(at + 1, "the parameter-entity reference");
        // A copy of the view, because the declarations read by Include overwrite name_.
        const std::string_view name = name_;
        if (Peek(at) != ';') Refuse(at, Rule::kReference, "the parameter-entity reference needs its ';'");
        // Set for every reference, even one whose entity is internal and read in full below.
        dtd_.unread_ = true;
        const std::uint32_t* place = parameterPlaces_.Find(name);
        const Parameter* found = place == nullptr ? nullptr : &parameters_[*place];
        // WFC: Entity Declared: standalone, a reference outside the parameter entities needs a
        // declaration outside them.
        const bool declared =
            found != nullptr && !(dtd_.standalone_ && open_.empty() && found->inParameterEntity);
        if (!declared && dtd_.standalone_) {
            RefuseNamed(
                reference, Rule::kReference, "the parameter entity ", name,
                found == nullptr
                    ? " is not declared"
                    : " is declared in a parameter entity, which a standalone document may not rely on");
        }
        if (found == nullptr) {
            // Reached only when the document is not standalone. What the entity might have
            // declared is unknown, so later declarations could wrongly bind first; processing_ is
            // not switched on again.
            processing_ = false;
            dtd_.skipped_ = true;
        } else if (found->external) {
            // A standalone document goes on recording past an external entity. The && keeps
            // processing_ false if an earlier reference has already stopped it.
            processing_ = processing_ && dtd_.standalone_;
            dtd_.skipped_ = true;
        } else {
            // Done even when processing_ is false, so that the entity's declarations are still
            // checked for their form.
            Include(*found, name, reference);
        }
        return at + 1;
    }

    // What a parameter entity's declaration leaves behind. The text is the replacement text, with
    // character references already replaced, and stays empty when external is set. The name is
    // kept only as the key in parameterPlaces_.
    struct Parameter {
        std::string text;
        bool external = false;
        bool inParameterEntity = false;
    };

    // Reads the entity's text as a subset of its own: the name goes on open_, end_ moves to the
    // end of the text, and both are put back afterwards. A reference inside that text comes back
    // here, so the depth of the recursion is the size of open_.
    void Include(const Parameter& entity, std::string_view name, const char* reference) {
        for (const std::string_view open : open_) {
            if (open == name)
                Refuse(reference, Rule::kEntity,
                       "the parameter entity " + Quoted(name) + " is referenced in its own text");
        }
        // Charged before the text is read, so an expansion over the bounds is refused without
        // being parsed. A reference directly in the document has depth 1, one inside its text
        // depth 2.
        dtd_.budget_.Spend(entity.text.size(), static_cast<int>(open_.size()) + 1, reference);
        // Set only at the outermost level: when %a; in the document holds %b;, a mistake in the
        // text of b is shown at %a;.
        if (open_.empty()) outermost_ = reference;
        open_.push_back(name);
        const char* const end = end_;
        end_ = entity.text.data() + entity.text.size();
        try {
            Subset(entity.text.data(), false);
        } catch (NotWellFormed& error) {
            // A mistake in a replacement text is shown at the reference in the document.
            error.at = InDocument(reference);
            // The name is still on open_ here, so InDocument gave outermost_. Each enclosing
            // Include catches the error again and sets the same position.
            throw;
        }
        end_ = end;
        open_.pop_back();
    }

    // The declaration's '>' after S?.
    const char* Close(const char* at, std::string_view what) {
        at = Space(at);
        if (Peek(at) != '>') Refuse(at, Rule::kDeclaration, "the " + std::string(what) + " needs its '>'");
        return at + 1;
    }

    // [45] elementdecl: a content model checked for its form, kept for nothing.
    const char* ElementDeclaration(const char* at) {
        at = RequiredSpace(at + std::strlen("<!ELEMENT"), "after \"<!ELEMENT\"");
        at = RequiredSpace(Name(at, "the element type"), "after the element type");
        // A prefix match is enough, since Close refuses whatever follows: "EMPTYX" fails at the X.
        if (StartsWith(at, end_, "EMPTY")) {
            at += 5;
        } else if (StartsWith(at, end_, "ANY")) {
            at += 3;
        } else if (Peek(at) == '(') {
            // The space is skipped first because "( #PCDATA )" is mixed content too. Both methods
            // start inside the parenthesis that has been consumed here.
            const char* inside = Space(at + 1);
            at = StartsWith(inside, end_, "#PCDATA") ? Mixed(inside + 7) : Children(inside);
        } else {
            Refuse(at, Rule::kDeclaration, "a content model must be EMPTY, ANY or one in parentheses");
        }
        return Close(at, "element type declaration");
    }

    // [51] Mixed, after "#PCDATA": names may follow only with ")*" at the end.
    const char* Mixed(const char* at) {
        // "(#PCDATA)" and "(#PCDATA)*" both pass, as does "(#PCDATA|a)*", but "(#PCDATA|a)" is
        // refused for its missing '*'.
        bool names = false;
        for (;;) {
            at = Space(at);
            if (Peek(at) == ')') break;
            if (Peek(at) != '|') Refuse(at, Rule::kSyntax, "mixed content needs '|' or ')' here");
            at = Name(Space(at + 1), "an element type in mixed content");
            names = true;
        }
        ++at;
        if (Peek(at) == '*') return at + 1;
        if (names) Refuse(at, Rule::kSyntax, "mixed content with element types must end with \")*\"");
        return at;
    }

    // [47] children, from the first cp inside its '(': groups nest without a limit, so they
    // are followed with a stack of their separators, not with recursion.
    const char* Children(const char* at) {
        // One entry for each open group, '\0' until its first separator is seen. The first entry
        // is for the parenthesis the caller consumed. For "(a,(b|c)*)" the stack grows to ',' and
        // '|', the first ')' removes '|', and the second empties it, which ends the model.
        std::vector<char> separators{'\0'};
        for (;;) {
            // [48] cp
            at = Space(at);
            if (Peek(at) == '(') {
                separators.push_back('\0');
                ++at;
                continue;
            }
            // Each pass of the outer loop needs a name or a '(' here, so a group cannot be empty
            // or end in a separator.
            at = Name(at, "an element type in the content model");
            at = Occurrence(at);
            for (;;) {
                at = Space(at);
                const char c = Peek(at);
                if (c == ')') {
                    separators.pop_back();
                    // A closed group is itself an item of the group around it, so its occurrence
                    // mark is read and the inner loop goes on to look for a separator or another
                    // ')'.
                    at = Occurrence(at + 1);
                    if (separators.empty()) return at;
                    continue;
                }
                if (c != '|' && c != ',')
                    Refuse(at, Rule::kSyntax, "the content model needs ',', '|' or ')' here");
                // "(a,b|c)" is refused at the '|', since ',' is already noted for the group.
                // "(a,(b|c))" passes because the inner group has its own entry.
                if (separators.back() != '\0' && separators.back() != c) {
                    Refuse(at, Rule::kSyntax, "one group of a content model may not mix ',' and '|'");
                }
                separators.back() = c;
                ++at;
                break;
            }
        }
    }

    // The mark must follow directly: in "a ?" the space ends the item, and the '?' is then refused
    // as a wrong separator.
    const char* Occurrence(const char* at) const {
        const char c = Peek(at);
        return c == '?' || c == '*' || c == '+' ? at + 1 : at;
    }

    // [52] AttlistDecl.
    const char* AttributeListDeclaration(const char* at) {
        at = RequiredSpace(at + std::strlen("<!ATTLIST"), "after \"<!ATTLIST\"");
        at = Name(at, "the element type");
        // Kept apart because each attribute definition overwrites name_.
        const std::string_view element = name_;
        for (;;) {
            // The '>' may come with or without space, but a definition must be separated from what
            // stands before it. A list with no definitions passes and records nothing.
            const char* afterSpace = Space(at);
            if (Peek(afterSpace) == '>') return afterSpace + 1;
            if (afterSpace == at)
                Refuse(at, Rule::kSyntax, "a space is needed before an attribute definition");
            at = AttributeDefinition(element, afterSpace);
        }
    }

    // [53] AttDef: the first definition of an attribute binds.
    const char* AttributeDefinition(std::string_view element, const char* at) {
        at = Name(at, "the attribute");
        const std::string_view attribute = name_;
        at = RequiredSpace(at, "after the attribute's name");
        bool cdata = false;
        at = RequiredSpace(AttributeType(at, cdata), "after the attribute's type");
        // Stays without a value for #REQUIRED and #IMPLIED, and also when processing has stopped.
        // A #FIXED value is stored in the same way as an ordinary default.
        std::optional<std::string_view> value;
        if (Peek(at) == '#') {
            const char* keyword = at + 1;
            if (StartsWith(keyword, end_, "REQUIRED")) {
                at = keyword + 8;
            } else if (StartsWith(keyword, end_, "IMPLIED")) {
                at = keyword + 7;
            } else if (StartsWith(keyword, end_, "FIXED")) {
                at = DefaultValue(RequiredSpace(keyword + 5, "after \"#FIXED\""), cdata, value);
            } else {
                Refuse(at, Rule::kDeclaration, "a default must be #REQUIRED, #IMPLIED, #FIXED or a value");
            }
        } else {
            at = DefaultValue(at, cdata, value);
        }
        if (processing_) {
            // The index the element gets if it is new. With two elements known, place is 2 and
            // emplace_back creates elements_[2]; for a known element Insert gives back the earlier
            // index, so several lists for one element share one entry.
            const auto place = static_cast<std::uint32_t>(dtd_.elements_.size());
            const auto [kept, added] = dtd_.elementPlaces_.Insert(Kept(element), place);
            if (added) dtd_.elements_.emplace_back();
            ElementType& type = dtd_.elements_[*kept];
            // A later definition of the same attribute has been checked in full by now and is
            // dropped only here.
            if (type.Find(attribute) == ElementType::kNotDefined) type.Add({Kept(attribute), cdata, value});
        }
        return at;
    }

    // [54] AttType.
    const char* AttributeType(const char* at, bool& cdata) {
        // cdata stays false for enumerations and notations, so their defaults have spaces
        // collapsed like those of the tokenized types.
        if (Peek(at) == '(') return Enumeration(at, false);
        const char* word = at;
        // The whole word is taken before it is compared, because "ID" is a prefix of "IDREF" and
        // "IDREFS".
        at = NameCharsEnd(at, end_);
        const std::string_view type(word, static_cast<std::size_t>(at - word));
        if (type == "NOTATION") return Enumeration(RequiredSpace(at, "after \"NOTATION\""), true);
        cdata = type == "CDATA";
        if (!cdata && type != "ID" && type != "IDREF" && type != "IDREFS" && type != "ENTITY" &&
            type != "ENTITIES" && type != "NMTOKEN" && type != "NMTOKENS") {
            Refuse(word, Rule::kDeclaration,
                   "an attribute type must be CDATA, a tokenized type or an enumeration");
        }
        return at;
    }

    // [58] NotationType (Names) and [59] Enumeration (Nmtokens).
    const char* Enumeration(const char* at, bool notation) {
        at = Expect(at, '(', "the enumeration");
        for (;;) {
            at = Space(at);
            // A notation must be a name, while an enumerated value may begin with any name
            // character, so "1a" is accepted only in the latter. At least one token is needed.
            const std::string_view token = notation ? ReadName(at, end_, "a notation in the enumeration")
                                                    : ReadNmtoken(at, end_, "a value in the enumeration");
            at = Space(token.data() + token.size());
            if (Peek(at) == ')') return at + 1;
            at = Expect(at, '|', "the enumeration");
        }
    }

    // [10] AttValue as a default: '<' and the references checked now (a default may refer only
    // to entities declared before it), the value kept normalised for its type.
    const char* DefaultValue(const char* at, bool cdata, std::optional<std::string_view>& value) {
        const char quote = Peek(at);
        if (quote != '"' && quote != '\'') Refuse(at, Rule::kSyntax, "the default value needs its quotes");
        const std::string_view literal = Literal(at);
        // Runs even when processing has stopped, so a '<' or a bad reference in a default is still
        // refused and its expansion still counts against the budget.
        NormalizeAttribute(
            literal, cdata, dtd_, scratch_,
            open_.empty() ? ReferencePlace::kDefault : ReferencePlace::kDefaultInParameterEntity);
        // The copy is needed because scratch_ is reused for the next default.
        if (processing_) value = tree_.Copy(scratch_);
        return literal.data() + literal.size() + 1;
    }

    // What stands between the quotes at at, its characters checked.
    std::string_view Literal(const char* at) const {
        // The caller must have checked that at stands on a quote. begin[-1] below is that quote,
        // and the refusal points to it rather than to the end of the text.
        const StopBytes& stops = *at == '"' ? kDoubleQuotedLiteral : kSingleQuotedLiteral;
        const char* const begin = at + 1;
        at = begin;
        for (;;) {
            at = SkipPlain(at, end_, stops);
            if (at == end_) Refuse(begin - 1, Rule::kSyntax, "the literal needs its closing quote");
            if (*at == begin[-1]) return {begin, static_cast<std::size_t>(at - begin)};
            // SkipPlain also stops at bytes that need a closer look. They are checked here and
            // passed over, and the scan goes on.
            at = CheckedCharacter(at, end_);
        }
    }

    // [75] ExternalID, or with publicOnly also [83] PublicID.
    const char* ExternalId(const char* at, bool publicOnly) {
        const bool system = StartsWith(at, end_, "SYSTEM");
        if (!system && !StartsWith(at, end_, "PUBLIC")) {
            Refuse(at, Rule::kDeclaration, "an external identifier must start with SYSTEM or PUBLIC");
        }
        // Both keywords have six letters, hence the shared + 6.
        at = RequiredSpace(at + 6, system ? "after \"SYSTEM\"" : "after \"PUBLIC\"");
        if (!system) {
            at = PublicLiteral(at);
            const char* afterSpace = Space(at);
            const char quote = Peek(afterSpace);
            // A notation may have a public identifier alone. The position before the space is
            // returned, as the caller skips space itself.
            if (publicOnly && quote != '"' && quote != '\'') return at;
            // Starts again from at, so that PUBLIC "a""b" is refused for the missing space between
            // its literals.
            at = RequiredSpace(at, "between the public and the system literal");
        }
        const char quote = Peek(at);
        if (quote != '"' && quote != '\'') Refuse(at, Rule::kSyntax, "the system literal needs its quotes");
        const std::string_view literal = Literal(at);
        return literal.data() + literal.size() + 1;
    }

    // [12] PubidLiteral.
    const char* PublicLiteral(const char* at) const {
        const char quote = Peek(at);
        if (quote != '"' && quote != '\'')
            Refuse(at, Rule::kSyntax, "the public identifier needs its quotes");
        // At the end Peek gives '\0', which differs from either quote, so the loop is entered and
        // the test for end_ refuses. An apostrophe is an ordinary character between double quotes
        // but ends a literal that it opened.
        for (++at; Peek(at) != quote; ++at) {
            if (at == end_) Refuse(at, Rule::kSyntax, "the public identifier needs its closing quote");
            if (!IsPubidChar(*at))
                Refuse(at, Rule::kCharacter, "a character that a public identifier may not hold");
        }
        return at + 1;
    }

    // [70] EntityDecl: the first declaration of an entity binds.
    const char* EntityDeclaration(const char* at) {
        const char* declaration = at;
        at = RequiredSpace(at + std::strlen("<!ENTITY"), "after \"<!ENTITY\"");
        const bool parameter = Peek(at) == '%';
        if (parameter) at = RequiredSpace(at + 1, "after '%'");
        at = RequiredSpace(Name(at, "the entity"), "after the entity's name");
        // Copied because the notation's name after NDATA overwrites name_.
        const std::string_view name = name_;
        Entity entity{.name = name,
                      .text = {},
                      .external = false,
                      .unparsed = false,
                      .inParameterEntity = !open_.empty()};
        const char quote = Peek(at);
        if (quote == '"' || quote == '\'') {
            at = EntityValue(at);
        } else {
            at = ExternalId(at, false);
            entity.external = true;
            const char* afterSpace = Space(at);
            if (afterSpace > at && StartsWith(afterSpace, end_, "NDATA")) {
                if (parameter)
                    Refuse(afterSpace, Rule::kDeclaration, "a parameter entity may not be unparsed (NDATA)");
                at = Name(RequiredSpace(afterSpace + 5, "after \"NDATA\""), "the notation");
                entity.unparsed = true;
            }
        }
        at = Close(at, "entity declaration");
        // Comes before the test of processing_, so a wrong declaration of a predefined entity is
        // refused even when declarations are no longer recorded.
        if (!parameter) CheckPredefined(entity, declaration);
        if (!processing_) return at;
        if (parameter) {
            const auto place = static_cast<std::uint32_t>(parameters_.size());
            if (parameterPlaces_.Insert(Kept(name), place).second) {
                // For an external entity value_ still holds the text of some earlier declaration,
                // so an empty string is stored instead.
                parameters_.push_back(
                    {entity.external ? std::string() : value_, entity.external, entity.inParameterEntity});
            }
        } else if (PredefinedEntity(name).empty() && dtd_.General(name) == nullptr) {
            // A predefined entity does not get here even when its declaration is correct:
            // PredefinedEntity already supplies its text.
            entity.name = Kept(name);
            if (!entity.external) entity.text = tree_.Copy(value_);
            // The index is taken before push_back, so it is that of the element added next.
            // Swapping the two lines would make it one too high.
            dtd_.generalPlaces_.Insert(entity.name, static_cast<std::uint32_t>(dtd_.general_.size()));
            dtd_.general_.push_back(entity);
        }
        return at;
    }

    // 4.6: lt and amp may be declared only as a reference to their character, gt, apos and quot
    // also as the character itself.
    void CheckPredefined(const Entity& entity, const char* declaration) const {
        // Works on value_, so it must run before another entity value is read. For lt, "&#38;#60;"
        // has become "&#60;" there and is accepted, while "&#60;" has become a bare '<' and is
        // refused. For gt, "&#62;" leaves a single '>' and passes.
        const std::string_view predefined = PredefinedEntity(entity.name);
        if (predefined.empty()) return;
        const char character = predefined[0];
        bool allowed = false;
        if (!entity.external) {
            const bool escaped = character == '<' || character == '&';
            if (value_.size() == 1) {
                allowed = !escaped && value_[0] == character;
            } else if (StartsWith(value_.data(), value_.data() + value_.size(), "&#")) {
                const char* next = nullptr;
                const char* const end = value_.data() + value_.size();
                try {
                    // The reference must be the whole text: with anything after it, next stops
                    // short of end and the declaration is refused.
                    allowed = ReadCharacterReference(value_.data(), end, next) ==
                                  static_cast<char32_t>(character) &&
                              next == end;
                } catch (const NotWellFormed&) {
                    // A malformed reference is turned into the refusal below, which points to the
                    // declaration. The error caught here would point into value_, which is not
                    // part of the document.
                    allowed = false;
                }
            }
        }
        if (!allowed) {
            Refuse(declaration, Rule::kEntity,
                   "the predefined entity " + Quoted(entity.name) +
                       " may be declared only as its character escaped");
        }
    }

    // [9] EntityValue, its replacement text into value_: character references replaced,
    // general-entity references left as written.
    const char* EntityValue(const char* at) {
        const char quote = *at;
        const StopBytes& stops = quote == '"' ? kDoubleQuotedValue : kSingleQuotedValue;
        const char* const open = at++;
        value_.clear();
        for (;;) {
            const char* run = at;
            at = SkipPlain(at, end_, stops);
            value_.append(run, at);
            if (at == end_) Refuse(open, Rule::kSyntax, "the entity value needs its closing quote");
            const char c = *at;
            if (c == quote) return at + 1;
            if (c == '%') {
                // WFC: PEs in Internal Subset.
                Refuse(
                    at, Rule::kReference,
                    "a parameter-entity reference may not stand inside a declaration of the internal subset");
            }
            if (c == '&') {
                // Replaced now, so "a&#38;b;" leaves "a&b;", whose reference is resolved only when
                // the entity is used. A quote written as "&#34;" goes straight into value_ and
                // does not end the literal.
                if (Peek(at + 1) == '#') {
                    const char* next;
                    AppendUtf8(value_, ReadCharacterReference(at, end_, next));
                    at = next;
                    continue;
                }
                // Only the form of the reference is checked, so an entity may mention one that is
                // declared later.
                const std::string_view name = ReadReferenceName(at, end_);
                const char* next = name.data() + name.size() + 1;
                value_.append(at, next);
                at = next;
            } else {
                const char* next = CheckedCharacter(at, end_);
                value_.append(at, next);
                at = next;
            }
        }
    }

    // [82] NotationDecl.
    const char* NotationDeclaration(const char* at) {
        at = RequiredSpace(at + std::strlen("<!NOTATION"), "after \"<!NOTATION\"");
        at = RequiredSpace(Name(at, "the notation"), "after the notation's name");
        // Nothing is recorded, neither the name nor the identifiers: a notation is checked for its
        // form alone.
        return Close(ExternalId(at, true), "notation declaration");
    }

    // Fixed, unlike end_, because Kept must recognise the document's bytes while a parameter
    // entity is being read.
    const char* const documentBegin_;
    const char* const documentEnd_;
    // The end of the text being read: the document's, or a parameter entity's.
    const char* end_;
    Tree& tree_;
    Dtd& dtd_;
    // Declarations are processed until a parameter entity that is not read (5.1).
    bool processing_ = true;
    // The reference in the document to the parameter entity being read.
    const char* outermost_ = nullptr;
    // The last name read by Name, valid until its next call.
    std::string_view name_;
    // The replacement text of the last entity value read. The buffer is reused, so whatever is
    // kept is copied out of it.
    std::string value_;
    std::string scratch_;
    // A deque, so that a parameter entity's text stays where it is while it is read, and a
    // table of places in it by name.
    std::deque<Parameter> parameters_;
    NameTable<std::uint32_t> parameterPlaces_;
    // Names of the parameter entities being read, outermost first. Empty means that the document
    // itself is being read, which decides error positions, the standalone rule and the
    // inParameterEntity marks.
    std::vector<std::string_view> open_;
};

// begin must stand on "<!DOCTYPE" and end is the end of the whole document, not of the
// declaration. Returns the position after the closing '>'. If it throws, tree and dtd may already
// hold the declarations read up to the mistake.
const char* ParseDoctype(const char* begin, const char* end, bool standalone, Tree& tree, Dtd& dtd) {
    return DoctypeParser(begin, end, standalone, tree, dtd).Read(begin);
}

}  // namespace kvzdll

#include "strict_reader.h"

#include <expat.h>

#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "escaped_text.h"
#include "failure.h"
#include "text_position.h"
#include "xml_names.h"

namespace kvzdll {
namespace {

bool AllSpace(std::string_view text) {
    for (const char c : text) {
        if (!IsXmlSpace(c)) return false;
    }
    return true;
}

template <typename Handle>
Handle Allocated(Handle handle) {
    if (!handle) throw std::bad_alloc();
    return handle;
}

// An element being read, with what decides whether its whitespace is indentation.
struct OpenElement {
    pugi::xml_node node;
    bool hasChildren = false;
    // Some of its character data is not whitespace, or came from a reference or CDATA.
    bool hasValue = false;
};

// Builds the tree from expat's events. Each handler catches what it throws and stops the
// parse: no exception may cross expat's C frames.
class TreeBuilder {
public:
    TreeBuilder(pugi::xml_document* document, std::string_view original, const EscapedText& escaped,
                const char* fileName, XML_Parser parser)
        : document_(document), original_(original), escaped_(escaped), fileName_(fileName), parser_(parser) {}

    std::exception_ptr Failure() const { return failure_; }

    static void XMLCALL StartElement(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<TreeBuilder*>(self)->Guarded(
            [&](TreeBuilder& builder) { builder.Open(name, attributes); });
    }
    static void XMLCALL EndElement(void* self, const XML_Char*) {
        static_cast<TreeBuilder*>(self)->Guarded([](TreeBuilder& builder) { builder.Close(); });
    }
    static void XMLCALL Characters(void* self, const XML_Char* text, int length) {
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) {
            builder.AddText(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    static void XMLCALL StartCdata(void* self) { static_cast<TreeBuilder*>(self)->inCdata_ = true; }
    static void XMLCALL EndCdata(void* self) {
        TreeBuilder& builder = *static_cast<TreeBuilder*>(self);
        builder.inCdata_ = false;
        // An empty CDATA section is still written-out character data, not indentation.
        if (!builder.open_.empty()) builder.open_.back().hasValue = true;
    }
    // A reference to an entity whose declaration could only be in the unread external subset.
    static void XMLCALL SkippedEntity(void* self, const XML_Char* name, int isParameterEntity) {
        if (isParameterEntity != 0) return;
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) { builder.AddAsWritten(name); });
    }
    static void XMLCALL EntityDeclared(void* self, const XML_Char* name, int isParameterEntity,
                                       const XML_Char* value, int length, const XML_Char*,
                                       const XML_Char* systemId, const XML_Char* publicId,
                                       const XML_Char* notation) {
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) {
            builder.CheckedName(name, "the entity");
            builder.CheckPublicId(publicId);
            if (notation != nullptr) builder.CheckedName(notation, "the notation");
            if (isParameterEntity != 0) return;
            if (systemId != nullptr && notation == nullptr) builder.externalEntities_.insert(name);
            builder.entities_.try_emplace(
                name, value == nullptr
                          ? std::nullopt
                          : std::optional<std::string>(std::string(value, static_cast<std::size_t>(length))));
        });
    }
    static void XMLCALL Doctype(void* self, const XML_Char* name, const XML_Char*, const XML_Char* publicId,
                                int) {
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) {
            builder.CheckedName(name, "the document type");
            builder.CheckPublicId(publicId);
            builder.inDoctype_ = true;
        });
    }
    static void XMLCALL ElementDeclared(void* self, const XML_Char* name, XML_Content* model) {
        auto* builder = static_cast<TreeBuilder*>(self);
        builder->Guarded([&](TreeBuilder& self) {
            self.CheckedName(name, "the element type");
            self.CheckModel(*model);
        });
        XML_FreeContentModel(builder->parser_, model);
    }
    static void XMLCALL AttributeDeclared(void* self, const XML_Char* element, const XML_Char* name,
                                          const XML_Char* type, const XML_Char*, int) {
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) {
            builder.CheckedName(element, "the element type");
            builder.CheckedName(name, "the attribute");
            builder.CheckAttributeType(type);
            if (std::strcmp(type, "CDATA") != 0)
                builder.tokenized_.insert(std::string(element) + '\0' + name);
        });
    }
    static void XMLCALL NotationDeclared(void* self, const XML_Char* name, const XML_Char*, const XML_Char*,
                                         const XML_Char* publicId) {
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) {
            builder.CheckedName(name, "the notation");
            builder.CheckPublicId(publicId);
        });
    }
    static void XMLCALL EndDoctype(void* self) { static_cast<TreeBuilder*>(self)->inDoctype_ = false; }
    static void XMLCALL Instruction(void* self, const XML_Char* target, const XML_Char* data) {
        static_cast<TreeBuilder*>(self)->Guarded([&](TreeBuilder& builder) {
            const std::string name = builder.CheckedName(target, "the processing instruction target");
            builder.AddMarkup(pugi::node_pi, name.c_str(), data);
        });
    }
    static void XMLCALL Comment(void* self, const XML_Char* text) {
        static_cast<TreeBuilder*>(self)->Guarded(
            [&](TreeBuilder& builder) { builder.AddMarkup(pugi::node_comment, nullptr, text); });
    }
    // Never opens the entity. A general one shows as its reference; after an unread parameter
    // entity or external subset, expat ignores the declarations that follow, as it must.
    static int XMLCALL ExternalEntity(XML_Parser parser, const XML_Char* context, const XML_Char*,
                                      const XML_Char*, const XML_Char*) {
        auto* builder = static_cast<TreeBuilder*>(XML_GetUserData(parser));
        if (context != nullptr) {
            builder->Guarded([&](TreeBuilder& self) { self.AddAsWritten(self.ExternalIn(context)); });
        } else {
            builder->unreadDeclarations_ = true;
        }
        return XML_STATUS_OK;
    }

private:
    template <typename Step>
    void Guarded(Step step) {
        if (failure_) return;
        try {
            step(*this);
        } catch (...) {
            failure_ = std::current_exception();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void Open(const XML_Char* name, const XML_Char** attributes) {
        if (document_ == nullptr) {
            CheckedName(name, "the element type");
            for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
                CheckedName(attributes[i], "the attribute");
            return;
        }
        pugi::xml_node parent = *document_;
        if (!open_.empty()) {
            FlushText();
            open_.back().hasChildren = true;
            parent = open_.back().node;
        }
        pugi::xml_node node = Allocated(parent.append_child(CheckedName(name, "the element type").c_str()));
        const auto specified = static_cast<std::size_t>(XML_GetSpecifiedAttributeCount(parser_));
        for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
            const std::string attributeName = CheckedName(attributes[i], "the attribute");
            const std::string value =
                i < specified ? ValueAsWritten(name, attributes[i], attributes[i + 1]) : attributes[i + 1];
            if (!Allocated(node.append_attribute(attributeName.c_str())).set_value(Plain(value).c_str())) {
                throw std::bad_alloc();
            }
        }
        open_.push_back({node});
    }

    // expat drops a reference to an entity that is not declared from an attribute value, where
    // it must show as written when the declaration could be in the unread external subset. So
    // a value that has one is normalised again from the start tag as written.
    std::string ValueAsWritten(const XML_Char* element, const XML_Char* name, const XML_Char* value) const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        if (at < 0 || !unreadDeclarations_) return value;
        const std::string_view tag = escaped_.Text().substr(
            static_cast<std::size_t>(at), static_cast<std::size_t>(XML_GetCurrentByteCount(parser_)));
        const std::optional<std::string_view> raw = RawValue(tag, name);
        if (!raw || !HasSkippedReference(*raw)) return value;
        std::string normalised;
        AppendNormalised(normalised, *raw, 0);
        if (tokenized_.contains(std::string(element) + '\0' + name)) normalised = Collapsed(normalised);
        return normalised;
    }

    // The value of the attribute name in the start tag tag, between its quotes.
    static std::optional<std::string_view> RawValue(std::string_view tag, std::string_view name) {
        std::size_t at = tag.find_first_of(" \t\r\n/>");
        while (at < tag.size()) {
            while (at < tag.size() && IsXmlSpace(tag[at])) ++at;
            const std::size_t nameEnd = tag.find_first_of(" \t\r\n=", at);
            if (nameEnd == std::string_view::npos) return std::nullopt;
            const std::string_view found = tag.substr(at, nameEnd - at);
            const std::size_t quote = tag.find_first_of("\"'", nameEnd);
            if (quote == std::string_view::npos) return std::nullopt;
            const std::size_t close = tag.find(tag[quote], quote + 1);
            if (close == std::string_view::npos) return std::nullopt;
            if (found == name) return tag.substr(quote + 1, close - quote - 1);
            at = close + 1;
        }
        return std::nullopt;
    }

    bool HasSkippedReference(std::string_view raw) const {
        for (std::size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at + 1)) {
            const std::size_t end = raw.find(';', at);
            const std::string name(raw.substr(at + 1, end - at - 1));
            if (!name.starts_with("#") && !IsPredefined(name) && !entities_.contains(name)) return true;
        }
        return false;
    }

    static std::optional<char> Predefined(std::string_view name) {
        if (name == "lt") return '<';
        if (name == "gt") return '>';
        if (name == "amp") return '&';
        if (name == "apos") return '\'';
        if (name == "quot") return '"';
        return std::nullopt;
    }
    static bool IsPredefined(std::string_view name) { return Predefined(name).has_value(); }

    // [3.3.3] Attribute-value normalisation of text, the replacement texts of its references
    // taken in turn; an entity that is not declared, or external, stays as its reference.
    void AppendNormalised(std::string& out, std::string_view text, int depth) const {
        constexpr int kDeepest = 64;
        for (std::size_t at = 0; at < text.size();) {
            const char c = text[at];
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
                continue;
            }
            if (IsXmlSpace(c)) {
                out += ' ';
                ++at;
                continue;
            }
            const std::size_t end = c == '&' ? text.find(';', at) : std::string_view::npos;
            if (end == std::string_view::npos) {
                out += c;
                ++at;
                continue;
            }
            const std::string name(text.substr(at + 1, end - at - 1));
            const auto entity = entities_.find(name);
            if (name.starts_with('#')) {
                const bool hex = name.size() > 1 && name[1] == 'x';
                AppendUtf8(
                    out, static_cast<char32_t>(std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10)));
            } else if (const std::optional<char> character = Predefined(name)) {
                out += *character;
            } else if (entity != entities_.end() && entity->second && depth < kDeepest) {
                AppendNormalised(out, *entity->second, depth + 1);
            } else {
                out.append(text.substr(at, end + 1 - at));
            }
            at = end + 1;
        }
    }

    static std::string Collapsed(std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        if (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    void Close() {
        if (document_ == nullptr) return;
        FlushText();
        OpenElement element = open_.back();
        open_.pop_back();
        if (!element.hasChildren || element.hasValue) return;
        // Nothing but whitespace between its children: indentation, not a value.
        for (pugi::xml_node child = element.node.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_pcdata) element.node.remove_child(child);
            child = next;
        }
    }

    void AddText(std::string_view text) {
        if (open_.empty() || document_ == nullptr) return;
        if (inCdata_ || !AllSpace(text) || !WrittenAsSuch()) open_.back().hasValue = true;
        text_ += text;
    }

    // A comment or processing instruction where it stands; those of the DTD are no part of the
    // tree.
    void AddMarkup(pugi::xml_node_type type, const char* name, const XML_Char* value) {
        if (document_ == nullptr || inDoctype_) return;
        pugi::xml_node parent = *document_;
        if (!open_.empty()) {
            FlushText();
            parent = open_.back().node;
        }
        pugi::xml_node node = Allocated(parent.append_child(type));
        if ((name != nullptr && !node.set_name(name)) || !node.set_value(Plain(value).c_str())) {
            throw std::bad_alloc();
        }
    }

    void AddAsWritten(std::string_view name) {
        CheckedName(name, "the entity");
        if (open_.empty() || document_ == nullptr) return;
        open_.back().hasValue = true;
        text_ += '&';
        text_ += name;
        text_ += ';';
    }

    // Whether the characters being reported stand in the document as they are, rather than
    // coming from a reference: expat points at the reference while it expands one.
    bool WrittenAsSuch() const { return !AtInput("&"); }

    // Whether the input at the event being reported starts with prefix.
    bool AtInput(std::string_view prefix) const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        return at >= 0 && escaped_.Text().substr(static_cast<std::size_t>(at)).starts_with(prefix);
    }

    [[noreturn]] void FailHere(const std::string& what) const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        const TextPosition where =
            PositionIn(original_, escaped_.OriginalOffset(at < 0 ? 0 : static_cast<std::size_t>(at)));
        FailInText(fileName_, where.line, where.column, what);
    }

    // A name as it was written, checked by the fifth edition's rules.
    std::string CheckedName(std::string_view escaped, const char* what, bool token = false) const {
        std::string name = Plain(escaped);
        if (!(token ? IsXmlNmtoken(name) : IsXmlName(name))) {
            FailHere(std::string(what) + " " + Quoted(name) + " is not an XML " +
                     (token ? "name token" : "name"));
        }
        return name;
    }

    static std::string Plain(std::string_view escaped) {
        return HasEscape(escaped) ? Unescaped(escaped) : std::string(escaped);
    }

    // [13] PubidChar: what a public identifier may hold.
    void CheckPublicId(const XML_Char* id) const {
        if (id == nullptr) return;
        for (const char c : std::string_view(id)) {
            const bool alphanumeric =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alphanumeric &&
                std::string_view(" \r\n-'()+,./:=?;!*#@$_%").find(c) == std::string_view::npos) {
                FailHere("the public identifier " + Quoted(Plain(id)) + " holds a character it may not");
            }
        }
    }

    // Names in a content model: every element named and the model's children.
    void CheckModel(const XML_Content& model) const {
        if (model.name != nullptr) CheckedName(model.name, "the element type");
        for (unsigned i = 0; i < model.numchildren; ++i) CheckModel(model.children[i]);
    }

    // The names of an enumerated or NOTATION attribute type, "(a|b)" or "NOTATION(a|b)".
    void CheckAttributeType(std::string_view type) const {
        const bool notation = type.starts_with("NOTATION");
        const std::size_t open = type.find('(');
        if (open == std::string_view::npos) return;
        for (std::size_t start = open + 1; start < type.size();) {
            const std::size_t end = std::min(type.find_first_of("|)", start), type.size());
            CheckedName(type.substr(start, end - start), notation ? "the notation" : "the enumerated value",
                        !notation);
            start = end + 1;
        }
    }

    // The external entity among the open entities that context names, separated by form feeds.
    std::string ExternalIn(std::string_view context) const {
        for (std::size_t start = 0; start <= context.size();) {
            const std::size_t end = std::min(context.find('\f', start), context.size());
            std::string name(context.substr(start, end - start));
            if (externalEntities_.contains(name)) return name;
            start = end + 1;
        }
        return std::string(context.substr(0, context.find('\f')));
    }

    void FlushText() {
        if (text_.empty()) return;
        if (!Allocated(open_.back().node.append_child(pugi::node_pcdata)).set_value(Plain(text_).c_str())) {
            throw std::bad_alloc();
        }
        text_.clear();
    }

    // Null when the document is only checked.
    pugi::xml_document* document_;
    std::string_view original_;
    const EscapedText& escaped_;
    const char* fileName_;
    XML_Parser parser_;
    std::vector<OpenElement> open_;
    std::string text_;
    bool inCdata_ = false;
    bool inDoctype_ = false;
    // Whether the DTD has parts that were not read, which may declare entities.
    bool unreadDeclarations_ = false;
    std::unordered_set<std::string> externalEntities_;
    // Every general entity declared, with its replacement text when it is internal.
    std::unordered_map<std::string, std::optional<std::string>> entities_;
    // The attributes declared with a type other than CDATA: element name, NUL, attribute name.
    std::unordered_set<std::string> tokenized_;
    std::exception_ptr failure_;
};

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// expat's message as the rest of a sentence: "Mismatched tag" becomes "mismatched tag", while
// "XML declaration ..." stays as it is.
std::string LowercaseFirst(std::string text) {
    if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[1]))) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// Builds the tree in document, or only checks when it is null.
void Parse(pugi::xml_document* document, std::string_view original, const char* fileName) {
    const EscapedText escaped(original, fileName);
    const std::string_view utf8 = escaped.Text();
    // The text is UTF-8 whatever its declaration says: it has been converted already.
    const std::unique_ptr<XML_ParserStruct, ParserFree> owner(XML_ParserCreate("UTF-8"));
    if (!owner) throw std::bad_alloc();
    XML_Parser parser = owner.get();
    TreeBuilder builder(document, original, escaped, fileName, parser);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, TreeBuilder::StartElement, TreeBuilder::EndElement);
    XML_SetCharacterDataHandler(parser, TreeBuilder::Characters);
    XML_SetCdataSectionHandler(parser, TreeBuilder::StartCdata, TreeBuilder::EndCdata);
    XML_SetSkippedEntityHandler(parser, TreeBuilder::SkippedEntity);
    XML_SetEntityDeclHandler(parser, TreeBuilder::EntityDeclared);
    XML_SetDoctypeDeclHandler(parser, TreeBuilder::Doctype, TreeBuilder::EndDoctype);
    XML_SetCommentHandler(parser, TreeBuilder::Comment);
    XML_SetElementDeclHandler(parser, TreeBuilder::ElementDeclared);
    XML_SetAttlistDeclHandler(parser, TreeBuilder::AttributeDeclared);
    XML_SetNotationDeclHandler(parser, TreeBuilder::NotationDeclared);
    XML_SetProcessingInstructionHandler(parser, TreeBuilder::Instruction);
    XML_SetExternalEntityRefHandler(parser, TreeBuilder::ExternalEntity);
    // Parameter entities of the internal subset are expanded; external ones are offered to the
    // handler above, which reads none.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);

    // In pieces, so that expat's own copy of the input stays small.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    bool parsed = true;
    for (std::size_t at = 0; parsed;) {
        const std::size_t piece = std::min(kPiece, utf8.size() - at);
        const bool last = at + piece == utf8.size();
        parsed = XML_Parse(parser, utf8.data() + at, static_cast<int>(piece), last ? 1 : 0) == XML_STATUS_OK;
        at += piece;
        if (last) break;
    }
    if (builder.Failure()) std::rethrow_exception(builder.Failure());
    if (!parsed) {
        if (XML_GetErrorCode(parser) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        const TextPosition where =
            PositionIn(original, escaped.OriginalOffset(at < 0 ? 0 : static_cast<std::size_t>(at)));
        FailInText(fileName, where.line, where.column,
                   LowercaseFirst(XML_ErrorString(XML_GetErrorCode(parser))));
    }
}

}  // namespace

void ReadStrictly(pugi::xml_document& document, std::string_view utf8, const char* fileName) {
    Parse(&document, utf8, fileName);
}

void CheckStrictly(std::string_view utf8, const char* fileName) { Parse(nullptr, utf8, fileName); }

}  // namespace kvzdll

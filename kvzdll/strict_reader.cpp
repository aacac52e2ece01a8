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

namespace kvz {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool all_space(std::string_view text) {
    for (const char c : text) {
        if (!is_space(c)) return false;
    }
    return true;
}

template <typename Handle>
Handle allocated(Handle handle) {
    if (!handle) throw std::bad_alloc();
    return handle;
}

// An element being read, with what decides whether its whitespace is indentation.
struct OpenElement {
    pugi::xml_node node;
    bool has_children = false;
    // Some of its character data is not whitespace, or came from a reference or CDATA.
    bool has_value = false;
};

// Builds the tree from expat's events. Each handler catches what it throws and stops the
// parse: no exception may cross expat's C frames.
class TreeBuilder {
public:
    TreeBuilder(pugi::xml_document* document, std::string_view original, const EscapedText& escaped,
                const char* file_name, XML_Parser parser)
        : document_(document),
          original_(original),
          escaped_(escaped),
          file_name_(file_name),
          parser_(parser) {}

    std::exception_ptr failure() const { return failure_; }

    static void XMLCALL start_element(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<TreeBuilder*>(self)->guarded(
            [&](TreeBuilder& builder) { builder.open(name, attributes); });
    }
    static void XMLCALL end_element(void* self, const XML_Char*) {
        static_cast<TreeBuilder*>(self)->guarded([](TreeBuilder& builder) { builder.close(); });
    }
    static void XMLCALL characters(void* self, const XML_Char* text, int length) {
        static_cast<TreeBuilder*>(self)->guarded([&](TreeBuilder& builder) {
            builder.add_text(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    static void XMLCALL start_cdata(void* self) { static_cast<TreeBuilder*>(self)->in_cdata_ = true; }
    static void XMLCALL end_cdata(void* self) {
        TreeBuilder& builder = *static_cast<TreeBuilder*>(self);
        builder.in_cdata_ = false;
        // An empty CDATA section is still written-out character data, not indentation.
        if (!builder.open_.empty()) builder.open_.back().has_value = true;
    }
    // A reference to an entity whose declaration could only be in the unread external subset.
    static void XMLCALL skipped_entity(void* self, const XML_Char* name, int is_parameter_entity) {
        if (is_parameter_entity != 0) return;
        static_cast<TreeBuilder*>(self)->guarded([&](TreeBuilder& builder) { builder.add_as_written(name); });
    }
    static void XMLCALL entity_declared(void* self, const XML_Char* name, int is_parameter_entity,
                                        const XML_Char* value, int length, const XML_Char*,
                                        const XML_Char* system_id, const XML_Char* public_id,
                                        const XML_Char* notation) {
        static_cast<TreeBuilder*>(self)->guarded([&](TreeBuilder& builder) {
            builder.checked_name(name, "the entity");
            builder.check_public_id(public_id);
            if (notation != nullptr) builder.checked_name(notation, "the notation");
            if (is_parameter_entity != 0) return;
            if (system_id != nullptr && notation == nullptr) builder.external_entities_.insert(name);
            builder.entities_.try_emplace(
                name, value == nullptr
                          ? std::nullopt
                          : std::optional<std::string>(std::string(value, static_cast<std::size_t>(length))));
        });
    }
    static void XMLCALL doctype(void* self, const XML_Char* name, const XML_Char*, const XML_Char* public_id,
                                int) {
        static_cast<TreeBuilder*>(self)->guarded([&](TreeBuilder& builder) {
            builder.checked_name(name, "the document type");
            builder.check_public_id(public_id);
        });
    }
    static void XMLCALL element_declared(void* self, const XML_Char* name, XML_Content* model) {
        auto* builder = static_cast<TreeBuilder*>(self);
        builder->guarded([&](TreeBuilder& self_) {
            self_.checked_name(name, "the element type");
            self_.check_model(*model);
        });
        XML_FreeContentModel(builder->parser_, model);
    }
    static void XMLCALL attribute_declared(void* self, const XML_Char* element, const XML_Char* name,
                                           const XML_Char* type, const XML_Char*, int) {
        static_cast<TreeBuilder*>(self)->guarded([&](TreeBuilder& builder) {
            builder.checked_name(element, "the element type");
            builder.checked_name(name, "the attribute");
            builder.check_attribute_type(type);
            if (std::strcmp(type, "CDATA") != 0)
                builder.tokenized_.insert(std::string(element) + '\0' + name);
        });
    }
    static void XMLCALL notation_declared(void* self, const XML_Char* name, const XML_Char*, const XML_Char*,
                                          const XML_Char* public_id) {
        static_cast<TreeBuilder*>(self)->guarded([&](TreeBuilder& builder) {
            builder.checked_name(name, "the notation");
            builder.check_public_id(public_id);
        });
    }
    static void XMLCALL instruction(void* self, const XML_Char* target, const XML_Char*) {
        static_cast<TreeBuilder*>(self)->guarded(
            [&](TreeBuilder& builder) { builder.checked_name(target, "the processing instruction target"); });
    }
    // Never opens the entity. A general one shows as its reference; after an unread parameter
    // entity or external subset, expat ignores the declarations that follow, as it must.
    static int XMLCALL external_entity(XML_Parser parser, const XML_Char* context, const XML_Char*,
                                       const XML_Char*, const XML_Char*) {
        auto* builder = static_cast<TreeBuilder*>(XML_GetUserData(parser));
        if (context != nullptr) {
            builder->guarded([&](TreeBuilder& self) { self.add_as_written(self.external_in(context)); });
        } else {
            builder->unread_declarations_ = true;
        }
        return XML_STATUS_OK;
    }

private:
    template <typename Step>
    void guarded(Step step) {
        if (failure_) return;
        try {
            step(*this);
        } catch (...) {
            failure_ = std::current_exception();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void open(const XML_Char* name, const XML_Char** attributes) {
        if (document_ == nullptr) {
            checked_name(name, "the element type");
            for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
                checked_name(attributes[i], "the attribute");
            return;
        }
        pugi::xml_node parent = *document_;
        if (!open_.empty()) {
            flush_text();
            open_.back().has_children = true;
            parent = open_.back().node;
        }
        pugi::xml_node node = allocated(parent.append_child(checked_name(name, "the element type").c_str()));
        const auto specified = static_cast<std::size_t>(XML_GetSpecifiedAttributeCount(parser_));
        for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
            const std::string attribute_name = checked_name(attributes[i], "the attribute");
            const std::string value =
                i < specified ? value_as_written(name, attributes[i], attributes[i + 1]) : attributes[i + 1];
            if (!allocated(node.append_attribute(attribute_name.c_str())).set_value(plain(value).c_str())) {
                throw std::bad_alloc();
            }
        }
        open_.push_back({node});
    }

    // expat drops a reference to an entity that is not declared from an attribute value, where
    // it must show as written when the declaration could be in the unread external subset. So
    // a value that has one is normalised again from the start tag as written.
    std::string value_as_written(const XML_Char* element, const XML_Char* name, const XML_Char* value) const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        if (at < 0 || !unread_declarations_) return value;
        const std::string_view tag = escaped_.text().substr(
            static_cast<std::size_t>(at), static_cast<std::size_t>(XML_GetCurrentByteCount(parser_)));
        const std::optional<std::string_view> raw = raw_value(tag, name);
        if (!raw || !has_skipped_reference(*raw)) return value;
        std::string normalised;
        append_normalised(normalised, *raw, 0);
        if (tokenized_.contains(std::string(element) + '\0' + name)) normalised = collapsed(normalised);
        return normalised;
    }

    // The value of the attribute name in the start tag tag, between its quotes.
    static std::optional<std::string_view> raw_value(std::string_view tag, std::string_view name) {
        std::size_t at = tag.find_first_of(" \t\r\n/>");
        while (at < tag.size()) {
            while (at < tag.size() && is_space(tag[at])) ++at;
            const std::size_t name_end = tag.find_first_of(" \t\r\n=", at);
            if (name_end == std::string_view::npos) return std::nullopt;
            const std::string_view found = tag.substr(at, name_end - at);
            const std::size_t quote = tag.find_first_of("\"'", name_end);
            if (quote == std::string_view::npos) return std::nullopt;
            const std::size_t close = tag.find(tag[quote], quote + 1);
            if (close == std::string_view::npos) return std::nullopt;
            if (found == name) return tag.substr(quote + 1, close - quote - 1);
            at = close + 1;
        }
        return std::nullopt;
    }

    bool has_skipped_reference(std::string_view raw) const {
        for (std::size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at + 1)) {
            const std::size_t end = raw.find(';', at);
            const std::string name(raw.substr(at + 1, end - at - 1));
            if (!name.starts_with("#") && !is_predefined(name) && !entities_.contains(name)) return true;
        }
        return false;
    }

    static std::optional<char> predefined(std::string_view name) {
        if (name == "lt") return '<';
        if (name == "gt") return '>';
        if (name == "amp") return '&';
        if (name == "apos") return '\'';
        if (name == "quot") return '"';
        return std::nullopt;
    }
    static bool is_predefined(std::string_view name) { return predefined(name).has_value(); }

    // [3.3.3] Attribute-value normalisation of text, the replacement texts of its references
    // taken in turn; an entity that is not declared, or external, stays as its reference.
    void append_normalised(std::string& out, std::string_view text, int depth) const {
        constexpr int kDeepest = 64;
        for (std::size_t at = 0; at < text.size();) {
            const char c = text[at];
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
                continue;
            }
            if (is_space(c)) {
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
                append_utf8(
                    out, static_cast<char32_t>(std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10)));
            } else if (const std::optional<char> character = predefined(name)) {
                out += *character;
            } else if (entity != entities_.end() && entity->second && depth < kDeepest) {
                append_normalised(out, *entity->second, depth + 1);
            } else {
                out.append(text.substr(at, end + 1 - at));
            }
            at = end + 1;
        }
    }

    static std::string collapsed(std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        if (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    void close() {
        if (document_ == nullptr) return;
        flush_text();
        OpenElement element = open_.back();
        open_.pop_back();
        if (!element.has_children || element.has_value) return;
        // Nothing but whitespace between its children: indentation, not a value.
        for (pugi::xml_node child = element.node.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_pcdata) element.node.remove_child(child);
            child = next;
        }
    }

    void add_text(std::string_view text) {
        if (open_.empty() || document_ == nullptr) return;
        if (in_cdata_ || !all_space(text) || !written_as_such()) open_.back().has_value = true;
        text_ += text;
    }

    void add_as_written(std::string_view name) {
        checked_name(name, "the entity");
        if (open_.empty() || document_ == nullptr) return;
        open_.back().has_value = true;
        text_ += '&';
        text_ += name;
        text_ += ';';
    }

    // Whether the characters being reported stand in the document as they are, rather than
    // coming from a reference: expat points at the reference while it expands one.
    bool written_as_such() const { return !at_input("&"); }

    // Whether the input at the event being reported starts with prefix.
    bool at_input(std::string_view prefix) const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        return at >= 0 && escaped_.text().substr(static_cast<std::size_t>(at)).starts_with(prefix);
    }

    [[noreturn]] void fail_here(const std::string& what) const {
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        const TextPosition where =
            position_in(original_, escaped_.original_offset(at < 0 ? 0 : static_cast<std::size_t>(at)));
        fail_in_text(file_name_, where.line, where.column, what);
    }

    // A name as it was written, checked by the fifth edition's rules.
    std::string checked_name(std::string_view escaped, const char* what, bool token = false) const {
        std::string name = plain(escaped);
        if (!(token ? is_xml_nmtoken(name) : is_xml_name(name))) {
            fail_here(std::string(what) + " " + quoted(name) + " is not an XML " +
                      (token ? "name token" : "name"));
        }
        return name;
    }

    static std::string plain(std::string_view escaped) {
        return has_escape(escaped) ? unescaped(escaped) : std::string(escaped);
    }

    // [13] PubidChar: what a public identifier may hold.
    void check_public_id(const XML_Char* id) const {
        if (id == nullptr) return;
        for (const char c : std::string_view(id)) {
            const bool alphanumeric =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alphanumeric &&
                std::string_view(" \r\n-'()+,./:=?;!*#@$_%").find(c) == std::string_view::npos) {
                fail_here("the public identifier " + quoted(plain(id)) + " holds a character it may not");
            }
        }
    }

    // Names in a content model: every element named and the model's children.
    void check_model(const XML_Content& model) const {
        if (model.name != nullptr) checked_name(model.name, "the element type");
        for (unsigned i = 0; i < model.numchildren; ++i) check_model(model.children[i]);
    }

    // The names of an enumerated or NOTATION attribute type, "(a|b)" or "NOTATION(a|b)".
    void check_attribute_type(std::string_view type) const {
        const bool notation = type.starts_with("NOTATION");
        const std::size_t open = type.find('(');
        if (open == std::string_view::npos) return;
        for (std::size_t start = open + 1; start < type.size();) {
            const std::size_t end = std::min(type.find_first_of("|)", start), type.size());
            checked_name(type.substr(start, end - start), notation ? "the notation" : "the enumerated value",
                         !notation);
            start = end + 1;
        }
    }

    // The external entity among the open entities that context names, separated by form feeds.
    std::string external_in(std::string_view context) const {
        for (std::size_t start = 0; start <= context.size();) {
            const std::size_t end = std::min(context.find('\f', start), context.size());
            std::string name(context.substr(start, end - start));
            if (external_entities_.contains(name)) return name;
            start = end + 1;
        }
        return std::string(context.substr(0, context.find('\f')));
    }

    void flush_text() {
        if (text_.empty()) return;
        if (!allocated(open_.back().node.append_child(pugi::node_pcdata)).set_value(plain(text_).c_str())) {
            throw std::bad_alloc();
        }
        text_.clear();
    }

    // Null when the document is only checked.
    pugi::xml_document* document_;
    std::string_view original_;
    const EscapedText& escaped_;
    const char* file_name_;
    XML_Parser parser_;
    std::vector<OpenElement> open_;
    std::string text_;
    bool in_cdata_ = false;
    // Whether the DTD has parts that were not read, which may declare entities.
    bool unread_declarations_ = false;
    std::unordered_set<std::string> external_entities_;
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
std::string lowercase_first(std::string text) {
    if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[1]))) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// Builds the tree in document, or only checks when it is null.
void parse(pugi::xml_document* document, std::string_view original, const char* file_name) {
    const EscapedText escaped(original, file_name);
    const std::string_view utf8 = escaped.text();
    // The text is UTF-8 whatever its declaration says: it has been converted already.
    const std::unique_ptr<XML_ParserStruct, ParserFree> owner(XML_ParserCreate("UTF-8"));
    if (!owner) throw std::bad_alloc();
    XML_Parser parser = owner.get();
    TreeBuilder builder(document, original, escaped, file_name, parser);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, TreeBuilder::start_element, TreeBuilder::end_element);
    XML_SetCharacterDataHandler(parser, TreeBuilder::characters);
    XML_SetCdataSectionHandler(parser, TreeBuilder::start_cdata, TreeBuilder::end_cdata);
    XML_SetSkippedEntityHandler(parser, TreeBuilder::skipped_entity);
    XML_SetEntityDeclHandler(parser, TreeBuilder::entity_declared);
    XML_SetStartDoctypeDeclHandler(parser, TreeBuilder::doctype);
    XML_SetElementDeclHandler(parser, TreeBuilder::element_declared);
    XML_SetAttlistDeclHandler(parser, TreeBuilder::attribute_declared);
    XML_SetNotationDeclHandler(parser, TreeBuilder::notation_declared);
    XML_SetProcessingInstructionHandler(parser, TreeBuilder::instruction);
    XML_SetExternalEntityRefHandler(parser, TreeBuilder::external_entity);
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
    if (builder.failure()) std::rethrow_exception(builder.failure());
    if (!parsed) {
        if (XML_GetErrorCode(parser) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        const TextPosition where =
            position_in(original, escaped.original_offset(at < 0 ? 0 : static_cast<std::size_t>(at)));
        fail_in_text(file_name, where.line, where.column,
                     lowercase_first(XML_ErrorString(XML_GetErrorCode(parser))));
    }
}

}  // namespace

void read_strictly(pugi::xml_document& document, std::string_view utf8, const char* file_name) {
    parse(&document, utf8, file_name);
}

void check_strictly(std::string_view utf8, const char* file_name) { parse(nullptr, utf8, file_name); }

}  // namespace kvz

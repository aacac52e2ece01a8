#include "differential.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "file_bytes.h"
#include "kvzdll.h"

namespace differential {
namespace {

constexpr int kOptions = XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_NONET;
// The root that KVZ_readFile is given when libxml2 saw no start tag.
constexpr const char* kProbeRoot = "kvz-root-probe";

// Nothing outside the file is read: no external subset, no external entity, no network.
xmlParserInputPtr RefuseEverything(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void IgnoreMessage(void*, const char*, ...) {}

// The answer that the handlers below fill in; one parse at a time.
Libxml2Answer* current = nullptr;

void CollectError(void*, xmlErrorPtr error) {
    if (current != nullptr && error != nullptr) current->codes.push_back(error->code);
}

std::string QualifiedName(const xmlChar* prefix, const xmlChar* local) {
    std::string name;
    if (prefix != nullptr) name = std::string(reinterpret_cast<const char*>(prefix)) + ":";
    return name + reinterpret_cast<const char*>(local);
}

startElementNsSAX2Func treeStartElement = nullptr;

void NoteStartElement(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri,
                      int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
                      const xmlChar** attributes) {
    if (current != nullptr && current->root.empty()) current->root = QualifiedName(prefix, local);
    treeStartElement(context, local, prefix, uri, namespaceCount, namespaces, attributeCount, defaulted,
                     attributes);
}

struct FreeDocument {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
struct FreeContext {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};
using Document = std::unique_ptr<xmlDoc, FreeDocument>;

// From memory: xmlCtxtReadFile would ask the entity loader for the file itself.
Document ParseWithLibxml2(std::string_view input, Libxml2Answer& answer) {
    static const bool kReady = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseEverything);
        // Every report goes to CollectError; the few that libxml2 writes outside it are noise here.
        xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
        return true;
    }();
    (void)kReady;
    const std::unique_ptr<xmlParserCtxt, FreeContext> context(xmlNewParserCtxt());
    if (!context) throw std::bad_alloc();
    context->sax->serror = CollectError;
    treeStartElement = context->sax->startElementNs;
    context->sax->startElementNs = NoteStartElement;
    current = &answer;
    Document document(xmlCtxtReadMemory(context.get(), input.data(), static_cast<int>(input.size()),
                                        "input.xml", nullptr, kOptions));
    current = nullptr;
    answer.accepted = document != nullptr;
    return document;
}

std::string Text(const xmlChar* text) { return text != nullptr ? reinterpret_cast<const char*>(text) : ""; }

std::string NodeName(xmlNodePtr node) {
    return QualifiedName(node->ns != nullptr ? node->ns->prefix : nullptr, node->name);
}

std::string LastError() {
    char* text = KVZ_getLastError();
    std::string result = text != nullptr ? text : "";
    KVZ_freeText(text);
    return result;
}

bool IsWhitespace(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A value as libxml2's tree gives it. In a group with child groups, character data that is all
// whitespace written as such is indentation and no value; whitespace that a reference gave is
// character data, and the tree no longer tells the two apart: where the document has a
// reference, either is taken.
struct Value {
    std::string text;
    bool mayBeEmpty = false;
    bool mustBeEmpty = false;

    bool Matches(std::string_view value) const {
        if (value.empty() && (mayBeEmpty || mustBeEmpty)) return true;
        return !mustBeEmpty && value == text;
    }
};

Value TextValue(xmlNodePtr element, bool documentHasReferences) {
    Value value;
    bool hasChildElements = false;
    bool hasCdata = false;
    for (xmlNodePtr child = element->children; child != nullptr; child = child->next) {
        hasChildElements = hasChildElements || child->type == XML_ELEMENT_NODE;
        hasCdata = hasCdata || child->type == XML_CDATA_SECTION_NODE;
        if (child->type == XML_CDATA_SECTION_NODE || child->type == XML_TEXT_NODE) {
            value.text += Text(child->content);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            // A reference that libxml2 could not resolve stays in its tree as a node of its own.
            value.text.append(1, '&').append(Text(child->name)).append(1, ';');
        }
    }
    if (hasChildElements && !hasCdata && IsWhitespace(value.text)) {
        value.mayBeEmpty = documentHasReferences;
        value.mustBeEmpty = !documentHasReferences;
    }
    return value;
}

// The attributes that the cursor can reach, namespace declarations included: one with the
// element's own name cannot be told from the text.
std::vector<std::pair<std::string, std::string>> Attributes(xmlNodePtr element) {
    const std::string own = NodeName(element);
    std::vector<std::pair<std::string, std::string>> attributes;
    for (xmlNsPtr declared = element->nsDef; declared != nullptr; declared = declared->next) {
        const std::string name = declared->prefix != nullptr ? "xmlns:" + Text(declared->prefix) : "xmlns";
        attributes.emplace_back(name, Text(declared->href));
    }
    for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
        attributes.emplace_back(
            QualifiedName(attribute->ns != nullptr ? attribute->ns->prefix : nullptr, attribute->name),
            Text(content));
        xmlFree(content);
    }
    std::erase_if(attributes, [&](const auto& attribute) { return attribute.first == own; });
    return attributes;
}

// Every element of libxml2's tree against the group that the cursor reaches by the same names.
class Walk {
public:
    Walk(Disagreement& found, bool documentHasReferences)
        : found_(found), documentHasReferences_(documentHasReferences) {}

    // The selected group at level against element; false at the first difference.
    bool Element(xmlNodePtr element, int32_t level, const std::string& where) {
        const std::string name = NodeName(element);
        if (!Same(where, "", name, TextValue(element, documentHasReferences_))) return false;
        for (const auto& [attribute, value] : Attributes(element)) {
            if (!Same(where, attribute, attribute, Value{value})) return false;
        }
        std::map<std::string, int> seen;
        for (xmlNodePtr child = element->children; child != nullptr; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            const std::string childName = NodeName(child);
            const int index = ++seen[childName];
            const std::string at = where + "/" + childName + "[" + std::to_string(index) + "]";
            // The group selected at level + 1 is the child before this one, so the next of the name
            // after it is this one.
            const bool selected = index == 1 ? KVZ_getFrstGroup(childName.c_str(), level + 1) != 0
                                             : KVZ_getNextGroup(childName.c_str(), level + 1) != 0;
            if (!selected) return Differ(at, "#group", std::nullopt, "there");
            if (!Element(child, level + 1, at)) return false;
        }
        // No group of any of these names beyond those that libxml2 found.
        for (const auto& [childName, count] : seen) {
            bool selected = KVZ_getFrstGroup(childName.c_str(), level + 1) != 0;
            for (int next = 1; selected && next < count; ++next) {
                selected = KVZ_getNextGroup(childName.c_str(), level + 1) != 0;
            }
            if (selected && KVZ_getNextGroup(childName.c_str(), level + 1) != 0) {
                return Differ(where + "/" + childName, "#children", "more than " + std::to_string(count),
                              std::to_string(count));
            }
        }
        return true;
    }

private:
    // The value of name in the selected group against expected, by the KVZ_VALUE_SIZE-byte rule:
    // a longer value fails.
    bool Same(const std::string& where, const std::string& attribute, const std::string& name,
              const Value& expected) {
        char buffer[KVZ_VALUE_SIZE + 1] = {};
        std::optional<std::string> got;
        if (KVZ_getAttribute(name.c_str(), buffer) != 0)
            got = std::string(buffer, strnlen(buffer, KVZ_VALUE_SIZE));
        const bool same =
            got ? expected.Matches(*got) : !expected.mustBeEmpty && expected.text.size() > KVZ_VALUE_SIZE;
        return same || Differ(where, attribute, got, expected.mustBeEmpty ? "" : expected.text);
    }

    bool Differ(const std::string& where, const std::string& attribute, std::optional<std::string> kvz,
                std::optional<std::string> libxml2) {
        found_.element = where;
        found_.attribute = attribute;
        found_.kvzValue = std::move(kvz);
        found_.libxml2Value = std::move(libxml2);
        return false;
    }

    Disagreement& found_;
    bool documentHasReferences_;
};

std::string Shown(const std::optional<std::string>& value) {
    if (!value) return "(none)";
    std::string shown = "\"";
    for (const char c : *value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

}  // namespace

bool Libxml2Answer::Reported(int code) const {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string Disagreement::Describe() const {
    std::ostringstream text;
    text << "KVZ_readFile " << (kvzAccepted ? "accepted" : "refused: " + kvzError) << "\nlibxml2 "
         << (libxml2.accepted ? "accepted" : "refused") << ", root \"" << libxml2.root << "\", codes";
    for (const int code : libxml2.codes) text << ' ' << code;
    if (!element.empty()) {
        text << "\nat " << element << (attribute.empty() ? " (text)" : " " + attribute) << ": KVZ "
             << Shown(kvzValue) << ", libxml2 " << Shown(libxml2Value);
    }
    return text.str();
}

Libxml2Answer ReadWithLibxml2(std::string_view input) {
    Libxml2Answer answer;
    ParseWithLibxml2(input, answer);
    return answer;
}

std::optional<Disagreement> Compare(std::string_view input, const std::string& path) {
    if (!PutFileBytes(path, input)) throw std::runtime_error("cannot write " + path);
    Disagreement found;
    found.input = input;
    const Document document = ParseWithLibxml2(input, found.libxml2);
    const std::string root = found.libxml2.root.empty() ? kProbeRoot : found.libxml2.root;
    found.kvzAccepted = KVZ_readFile(path.c_str(), root.c_str()) != 0;
    if (!found.kvzAccepted) found.kvzError = LastError();
    struct Reset {
        ~Reset() { KVZ_reset(); }
    } reset;

    if (!document) {
        if (found.kvzAccepted) return found;
        // Refused perhaps only because the root is another than libxml2 saw, which the read tells
        // at the root's start tag, before what the root holds: read whatever the root is called.
        if (KVZ_readAnyFile(path.c_str()) != 0) {
            found.kvzAccepted = true;
            return found;
        }
        return std::nullopt;
    }
    if (!found.kvzAccepted) return found;
    const bool hasReferences = input.find('&') != std::string_view::npos;
    Walk walk(found, hasReferences);
    if (!walk.Element(xmlDocGetRootElement(document.get()), 0, "/" + root)) return found;
    return std::nullopt;
}

}  // namespace differential

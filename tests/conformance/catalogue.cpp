#include "catalogue.h"

#include "file_bytes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;
using XmlDocument = std::unique_ptr<xmlDoc, XmlFree>;

// An attribute of a TEST, or fallback where it is absent: the catalogues' DTD gives the defaults.
std::string attribute(xmlNode* test, const char* name, const char* fallback = "") {
    const XmlText value(xmlGetProp(test, reinterpret_cast<const xmlChar*>(name)));
    return value ? reinterpret_cast<const char*>(value.get()) : fallback;
}

bool hasToken(const std::string& tokens, const std::string& token) {
    std::istringstream words(tokens);
    for (std::string word; words >> word;) {
        if (word == token) return true;
    }
    return false;
}

// A file named by a TEST, from the base of the sub-catalogue that holds it.
std::filesystem::path resolved(xmlDoc* catalogue, xmlNode* test, const std::string& reference) {
    const XmlText base(xmlNodeGetBase(catalogue, test));
    const XmlText uri(xmlBuildURI(reinterpret_cast<const xmlChar*>(reference.c_str()), base.get()));
    if (!uri) throw std::runtime_error("cannot resolve " + reference + " in the catalogue");
    return reinterpret_cast<const char*>(uri.get());
}

bool selected(xmlNode* test) {
    const std::string type = attribute(test, "TYPE");
    const std::string version = attribute(test, "VERSION");
    const std::string edition = attribute(test, "EDITION");
    const std::string recommendation = attribute(test, "RECOMMENDATION", "XML1.0");
    return (type == "not-wf" || type == "valid" || type == "invalid") &&
           attribute(test, "ENTITIES", "none") == "none" && recommendation.rfind("XML1.0", 0) == 0 &&
           (version.empty() || hasToken(version, "1.0")) && (edition.empty() || hasToken(edition, "5"));
}

XmlDocument readCatalogue(const std::string& file, const std::string& text) {
    // Entities are left as references: each sub-catalogue is read as a document of its own.
    XmlDocument document(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), "UTF-8", XML_PARSE_NONET));
    if (!document) throw std::runtime_error("cannot read the catalogue " + file);
    return document;
}

// A sub-catalogue is an external parsed entity, a list of TESTs and no document: it is read
// inside an element of its own, without its text declaration.
XmlDocument readSubCatalogue(const std::string& file) {
    std::string text = fileBytes(file);
    if (text.rfind("<?xml", 0) == 0) text.erase(0, text.find("?>") + 2);
    return readCatalogue(file, "<TESTCASES>" + text + "</TESTCASES>");
}

void collectFile(const std::string& file, std::vector<SuiteCase>& cases);

// The main catalogue pulls in the others as external entities, and gives them an xml:base that
// is wrong for one of them; the tests of a sub-catalogue are named from where it lies.
void collect(xmlDoc* catalogue, xmlNode* parent, std::vector<SuiteCase>& cases) {
    for (xmlNode* node = parent->children; node != nullptr; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE) {
            const xmlEntity* entity = xmlGetDocEntity(catalogue, node->name);
            if (entity == nullptr || entity->URI == nullptr) {
                throw std::runtime_error(std::string("the catalogue has no file for the entity ") +
                                         reinterpret_cast<const char*>(node->name));
            }
            collectFile(reinterpret_cast<const char*>(entity->URI), cases);
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        if (!xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>("TEST"))) {
            collect(catalogue, node, cases);
            continue;
        }
        if (!selected(node)) continue;
        const std::string type = attribute(node, "TYPE");
        SuiteCase test{attribute(node, "ID"),
                       type == "not-wf" ? Expected::notWellFormed : Expected::wellFormed,
                       resolved(catalogue, node, attribute(node, "URI")),
                       {}};
        const std::string output = attribute(node, "OUTPUT");
        if (!output.empty() && type == "valid") test.canonical = resolved(catalogue, node, output);
        cases.push_back(std::move(test));
    }
}

void collectFile(const std::string& file, std::vector<SuiteCase>& cases) {
    const XmlDocument document = readSubCatalogue(file);
    collect(document.get(), xmlDocGetRootElement(document.get()), cases);
}

}  // namespace

std::vector<SuiteCase> standaloneCases(const std::filesystem::path& catalogue) {
    const XmlDocument document = readCatalogue(catalogue.string(), fileBytes(catalogue));
    std::vector<SuiteCase> cases;
    collect(document.get(), xmlDocGetRootElement(document.get()), cases);
    return cases;
}

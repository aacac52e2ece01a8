#include "catalogue.h"

#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <pugixml.hpp>

#include "file_bytes.h"

namespace {

using Entities = std::map<std::string, std::filesystem::path>;

bool HasToken(const std::string& tokens, const std::string& token) {
    std::istringstream words(tokens);
    for (std::string word; words >> word;) {
        if (word == token) return true;
    }
    return false;
}

// Absent attributes take the defaults of the catalogues' DTD.
bool Selected(pugi::xml_node test) {
    const std::string type = test.attribute("TYPE").value();
    const std::string version = test.attribute("VERSION").value();
    const std::string edition = test.attribute("EDITION").value();
    const std::string entities = test.attribute("ENTITIES").as_string("none");
    const std::string recommendation = test.attribute("RECOMMENDATION").as_string("XML1.0");
    return (type == "not-wf" || type == "valid" || type == "invalid") && entities == "none" &&
           recommendation.rfind("XML1.0", 0) == 0 && (version.empty() || HasToken(version, "1.0")) &&
           (edition.empty() || HasToken(edition, "5"));
}

void Parse(pugi::xml_document& document, const std::string& text, unsigned options,
           const std::filesystem::path& file) {
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), options);
    if (!parsed)
        throw std::runtime_error("cannot read the catalogue " + file.string() + ": " + parsed.description());
}

// A sub-catalogue is an external parsed entity, a list of TESTs and no document: it is read
// inside an element of its own, without its text declaration. Its files are named from where it
// lies (the main catalogue's xml:base is wrong for one of them).
void CollectSubCatalogue(const std::filesystem::path& file, std::vector<SuiteCase>& cases) {
    std::string text = FileBytes(file);
    if (text.rfind("<?xml", 0) == 0) text.erase(0, text.find("?>") + 2);
    pugi::xml_document document;
    Parse(document, "<TESTCASES>" + text + "</TESTCASES>", pugi::parse_default, file);
    const std::filesystem::path folder = file.parent_path();
    for (const pugi::xpath_node found : document.select_nodes("//TEST")) {
        const pugi::xml_node test = found.node();
        if (!Selected(test)) continue;
        const std::string type = test.attribute("TYPE").value();
        const std::string output = test.attribute("OUTPUT").value();
        cases.push_back({test.attribute("ID").value(),
                         type == "not-wf" ? Expected::kNotWellFormed : Expected::kWellFormed,
                         (folder / test.attribute("URI").value()).lexically_normal(),
                         output.empty() || type != "valid" ? std::filesystem::path()
                                                           : (folder / output).lexically_normal()});
    }
}

// The main catalogue declares each sub-catalogue as an external entity and refers to it in its
// text; the references are taken in the order they come.
void CollectReferences(pugi::xml_node node, const Entities& entities, std::vector<SuiteCase>& cases) {
    static const std::regex kReference("&([^;&\\s]+);");
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) CollectReferences(child, entities, cases);
        if (child.type() != pugi::node_pcdata) continue;
        const std::string text = child.value();
        for (std::sregex_iterator match(text.begin(), text.end(), kReference), end; match != end; ++match) {
            const auto entity = entities.find((*match)[1]);
            if (entity == entities.end())
                throw std::runtime_error("the catalogue has no entity " + match->str());
            CollectSubCatalogue(entity->second, cases);
        }
    }
}

}  // namespace

std::vector<SuiteCase> StandaloneCases(const std::filesystem::path& catalogue) {
    pugi::xml_document document;
    // Without escapes, the references to the sub-catalogues stay in the text as they are written.
    Parse(document, FileBytes(catalogue), pugi::parse_minimal | pugi::parse_doctype, catalogue);
    Entities entities;
    static const std::regex kDeclaration("<!ENTITY\\s+([^\\s%]+)\\s+SYSTEM\\s+\"([^\"]+)\"\\s*>");
    for (const pugi::xml_node node : document.children()) {
        if (node.type() != pugi::node_doctype) continue;
        const std::string subset = node.value();
        for (std::sregex_iterator match(subset.begin(), subset.end(), kDeclaration), end; match != end;
             ++match) {
            entities[(*match)[1]] = catalogue.parent_path() / (*match)[2].str();
        }
    }
    std::vector<SuiteCase> cases;
    CollectReferences(document.document_element(), entities, cases);
    return cases;
}

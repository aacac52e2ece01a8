#include "differential_reader.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "doctype_parser.h"
#include "encoding.h"
#include "failure.h"
#include "file_contents.h"
#include "harness.h"
#include "not_well_formed.h"
#include "xml_reader.h"

namespace differential {
namespace {

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return at <= text.size() && text.compare(at, prefix.size(), prefix) == 0;
}

// The place after [27] Misc at at: whitespace, comments and processing instructions.
std::size_t AfterMisc(std::string_view text, std::size_t at) {
    for (;;) {
        at = std::min(text.size(), text.find_first_not_of(" \t\n", at));
        std::string_view end;
        if (StartsWith(text, at, "<!--"))
            end = "-->";
        else if (StartsWith(text, at, "<?"))
            end = "?>";
        else
            return at;
        const std::size_t found = text.find(end, at + 2);
        if (found == std::string_view::npos) return text.size();
        at = found + end.size();
    }
}

// The name of the general-entity reference at at ("&name;"), or empty.
std::string_view ReferenceAt(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size() || text[at + 1] == '#') return {};
    const std::size_t end = text.find_first_of("&; \t\n<>'\"", at + 1);
    if (end == std::string_view::npos || text[end] != ';' || end == at + 1) return {};
    return text.substr(at + 1, end - at - 1);
}

// The name of a file that holds input: the reader reads files.
std::string FileOf(std::string_view input) {
    static const std::string kFile = PrivateFolder() + "/decided.xml";
    PutFile(kFile, input);
    return kFile;
}

}  // namespace

ReaderDecisions::ReaderDecisions(std::string_view input) {
    const std::string file = FileOf(input);
    try {
        kvzdll::DecodedText decoded = kvzdll::Decode(kvzdll::ReadFileContents(file.c_str()), file.c_str());
        text_ = std::string_view(decoded.text, decoded.size);
        standalone_ = decoded.standalone;
        tree_.Keep(std::move(decoded.block));
        const std::size_t at = AfterMisc(text_, decoded.declarationLength);
        if (StartsWith(text_, at, "<!DOCTYPE"))
            kvzdll::ParseDoctype(text_.data() + at, text_.data() + text_.size(), standalone_, tree_, dtd_);
        decided_ = true;
    } catch (const kvzdll::Failure&) {
    } catch (const kvzdll::NotWellFormed&) {
    }
}

bool ReaderDecisions::MayLackDeclarations() const { return decided_ && !dtd_.UndeclaredIsError(); }

bool ReaderDecisions::ExpandsInternal(std::string_view name, bool inAttribute) const {
    const kvzdll::Entity* entity = decided_ ? dtd_.General(name) : nullptr;
    if (entity == nullptr || entity->external || entity->unparsed) return false;
    if (!inAttribute) return true;
    // A default may hold '>', never '<': the declaration that a reference stands in is the one
    // whose "<!" comes last before it.
    const std::string reference = "&" + std::string(name) + ";";
    // The binding declaration stands where its name does, a view into the document's text; one
    // read from a parameter entity's text stands nowhere in it and is taken to come first, so that
    // no reference is left as written for it.
    const char* const declared = entity->name.data();
    const std::less_equal<const char*> notAfter;
    if (!notAfter(text_.data(), declared) || !notAfter(declared, text_.data() + text_.size())) return true;
    const auto declaredAt = static_cast<std::size_t>(declared - text_.data());
    for (std::size_t at = text_.find(reference); at < declaredAt; at = text_.find(reference, at + 1)) {
        if (StartsWith(text_, text_.rfind("<!", at), "<!ATTLIST")) return false;
    }
    return true;
}

bool ReaderDecisions::LeavesAsWritten(std::string_view name, bool inAttribute) const {
    if (!decided_) return false;
    const kvzdll::Entity* entity = dtd_.General(name);
    const bool externalInContent = !inAttribute && entity != nullptr && entity->external && !entity->unparsed;
    return externalInContent || (MayLackDeclarations() && !ExpandsInternal(name, inAttribute));
}

bool ReaderDecisions::HasDefault(std::string_view element, std::string_view attribute) const {
    if (!decided_) return false;
    for (const kvzdll::AttributeDefinition& definition : dtd_.Attributes(element)) {
        if (definition.name == attribute) return definition.value.has_value();
    }
    return false;
}

bool ReaderDecisions::Loops(std::string_view text, Visits& visits, int depth) const {
    // Deeper than the reader opens entities is as good as a loop: nothing shows there is none.
    if (depth > kvzdll::kMaxEntityDepth) return true;
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::string_view name = ReferenceAt(text, at);
        const kvzdll::Entity* entity = name.empty() ? nullptr : dtd_.General(name);
        if (entity == nullptr || entity->external) continue;
        // Open: a loop; done: known to reach no loop.
        const auto [visit, first] = visits.try_emplace(name, true);
        if (!first && visit->second) return true;
        if (first && Loops(entity->text, visits, depth + 1)) return true;
        visits[name] = false;
    }
    return false;
}

bool ReaderDecisions::FreeOfRecursion() const {
    Visits visits;
    return decided_ && !Loops(text_, visits, 0);
}

std::size_t ElementDepth(std::string_view input) {
    const std::string file = FileOf(input);
    kvzdll::Tree tree;
    try {
        kvzdll::ReadDocument(tree, file.c_str(), nullptr);
    } catch (const kvzdll::Failure&) {
        return 0;
    }
    std::size_t deepest = 0;
    std::size_t depth = 0;
    // Down to the first child element, else on to the next sibling, else up until there is one.
    for (kvzdll::NodeId node = tree.Root(); node != kvzdll::kNoNode;) {
        deepest = std::max(deepest, ++depth);
        kvzdll::NodeId next = tree.FirstElement(node);
        while (next == kvzdll::kNoNode && node != kvzdll::kDocumentNode) {
            next = tree.NextElement(node);
            node = tree.Parent(node);
            --depth;
        }
        node = next;
    }
    return deepest;
}

}  // namespace differential

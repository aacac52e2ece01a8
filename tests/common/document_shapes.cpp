#include "document_shapes.h"

namespace {

// " a0='v' a1='v' ..." from first, count of them.
std::string Attributes(std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t i = first; i < first + count; ++i) text += " a" + std::to_string(i) + "='v'";
    return text;
}

// The definitions of count attributes, each ending with what follows its type.
std::string Definitions(std::size_t count, const std::string& type, const std::string& presence) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + " " + type + " " + presence;
    return text;
}

std::string Repeated(const std::string& piece, std::size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

std::string DefaultsOnOneElement(std::size_t n) {
    return "<!DOCTYPE d [<!ATTLIST d" + Definitions(n, "CDATA", "'v'") + ">]><d/>";
}

std::string DeclaredAttributesAllGiven(std::size_t n) {
    return "<!DOCTYPE d [<!ATTLIST d" + Definitions(n, "CDATA", "#IMPLIED") + ">]><d" + Attributes(0, n) +
           "/>";
}

std::string ImpliedDefinitionsOnManyElements(std::size_t n) {
    return "<!DOCTYPE d [<!ATTLIST e" + Definitions(n, "CDATA", "#IMPLIED") + ">]><d>" + Repeated("<e/>", n) +
           "</d>";
}

std::string WideTagThenTagsOf17(std::size_t n) {
    return "<d><w" + Attributes(0, 10 * n) + "/>" + Repeated("<e" + Attributes(0, 17) + "/>", n) + "</d>";
}

std::string PlainAttributes(std::size_t n) { return "<d" + Attributes(0, n) + "/>"; }

std::string EntityDeclarations(std::size_t n) {
    std::string text = "<!DOCTYPE d [";
    for (std::size_t i = 0; i < n; ++i) text += "<!ENTITY e" + std::to_string(i) + " 'v'>";
    return text + "]><d>&e" + std::to_string(n - 1) + ";</d>";
}

std::string Siblings(std::size_t n) { return "<d>" + Repeated("<e>v</e>", n) + "</d>"; }

std::string Nested(std::size_t n) { return "<d>" + Repeated("<e>", n) + Repeated("</e>", n) + "</d>"; }

std::string OneEntityManyTimes(std::size_t n) {
    return "<!DOCTYPE d [<!ENTITY e 'v'>]><d>" + Repeated("&e;", n) + "</d>";
}

}  // namespace

const std::vector<DocumentShape>& DocumentShapes() {
    static const std::vector<DocumentShape> kShapes = {
        {"defaults on one element", DefaultsOnOneElement, 100'000},
        {"declared attributes all given", DeclaredAttributesAllGiven, 100'000},
        {"#IMPLIED definitions, many elements", ImpliedDefinitionsOnManyElements, 100'000},
        {"a wide tag, then tags of 17", WideTagThenTagsOf17, 20'000},
        {"plain attributes", PlainAttributes, 100'000},
        {"entity declarations", EntityDeclarations, 100'000},
        {"siblings", Siblings, 200'000},
        {"nesting", Nested, 100'000},
        {"one entity used many times", OneEntityManyTimes, 125'000},
    };
    return kShapes;
}

#pragma once
// The elements of a canonical form, each with the text value that the document library gives it.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct CanonicalElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    // The direct character data in order; empty when it is whitespace between child elements
    // only. The canonical form has no CDATA left, and no case of the suite puts a CDATA section
    // of whitespace alone between child elements, so the form alone decides.
    std::string text;
    std::vector<CanonicalElement> children;
};

// The root element of the canonical form in file; throws std::runtime_error when it is no XML.
CanonicalElement ReadCanonical(const std::filesystem::path& file);

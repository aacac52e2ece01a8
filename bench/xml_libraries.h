#pragma once
// The XML libraries side by side, each behind the same three calls: load a file into a tree that
// the library keeps, save that tree to a file, let the tree go.

#include <span>
#include <string_view>

namespace bench {

class XmlLibrary {
public:
    virtual ~XmlLibrary() = default;
    // How the table names the library.
    virtual std::string_view name() const = 0;
    // Loads file, dropping any tree loaded before; false when the library refuses it.
    virtual bool load(const char* file) = 0;
    // Saves the loaded tree to file, in the layout it was read in; false on failure.
    virtual bool save(const char* file) = 0;
    virtual void release() = 0;
};

// KVZDLL first, then pugixml, then libxml2.
std::span<XmlLibrary* const> xml_libraries();

// The one called name, or nullptr.
XmlLibrary* xml_library(std::string_view name);

// For documents with an internal subset, the two conformant parsers as a user would read them:
// libxml2 building its tree with the entities substituted and the attribute defaults added;
// expat parsing with no handler at all (no tree: the least any reading can cost).
bool libxml2_read_with_subset(const char* file);
bool expat_parse(const char* file);

}  // namespace bench

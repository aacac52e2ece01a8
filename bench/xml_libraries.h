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
    virtual std::string_view Name() const = 0;
    // Loads file, dropping any tree loaded before; false when the library refuses it.
    virtual bool Load(const char* file) = 0;
    // Saves the loaded tree to file, in the layout it was read in; false on failure.
    virtual bool Save(const char* file) = 0;
    virtual void Release() = 0;
};

// KVZDLL first, then pugixml, then libxml2.
std::span<XmlLibrary* const> XmlLibraries();

// The one called name, or nullptr.
XmlLibrary* LibraryNamed(std::string_view name);

// For documents with an internal subset, the two conformant parsers as a user would read them:
// libxml2 building its tree with the entities substituted and the attribute defaults added;
// expat parsing with no handler at all (no tree: the least any reading can cost).
bool Libxml2ReadWithSubset(const char* file);
bool ExpatParse(const char* file);

}  // namespace bench

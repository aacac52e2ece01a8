#pragma once
// Order documents of any size: the order of Qarvex.xml with as many ITEM groups as asked for,
// each like its first (an ID, a Part-number with a warehouse, a Description, a Quantity), in the
// form that KVZ_writeFile gives them.

#include <cstddef>
#include <string>

namespace bench {

// Writes the document with items ITEM groups to path; answers its size in bytes. With an
// internal subset, the descriptions come from an entity, every warehouse but the ninth item's
// from an attribute default, and the IDs are NMTOKENs with spaces to take off.
std::size_t WriteOrderDocument(const std::string& path, std::size_t items, bool internalSubset = false);

}  // namespace bench

#pragma once
// Order documents of any size: the order of Qarvex.xml with as many ITEM groups as asked for,
// each like its first (an ID, a Part-number with a warehouse, a Description, a Quantity), in the
// form that KVZ_writeFile gives them.

#include <cstddef>
#include <string>

namespace bench {

// The forms of the same document that a reader must read at the plain one's speed per byte.
enum class Form {
    kPlain,
    kComment,  // a comment after the root
    kCjk,      // the descriptions in CJK characters, three bytes each in UTF-8
    kSubset,   // an internal subset: below
};

// How the bench names the form.
const char* FormName(Form form);

// Writes the document with items ITEM groups to path; answers its size in bytes. With an
// internal subset, the descriptions come from an entity, every warehouse but the ninth item's
// from an attribute default, and the IDs are NMTOKENs with spaces to take off.
std::size_t WriteOrderDocument(const std::string& path, std::size_t items, Form form = Form::kPlain);

}  // namespace bench

#pragma once
// A block of bytes that the tree may own: a document file's text, decoded in place.

#include <memory>

#include "page_mapping.h"

namespace kvzdll {

struct FreeBlock {
    void operator()(char* block) const { FreeBytes(block); }
};
// A block from AllocateBytes.
using Block = std::unique_ptr<char, FreeBlock>;

}  // namespace kvzdll

#pragma once
// A block of bytes from malloc that the tree may own: a document file's text, decoded in place.

#include <cstdlib>
#include <memory>

namespace kvzdll {

struct FreeBlock {
    void operator()(char* block) const { std::free(block); }
};
// A block from malloc, released with free.
using Block = std::unique_ptr<char, FreeBlock>;

}  // namespace kvzdll

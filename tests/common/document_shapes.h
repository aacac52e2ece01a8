#pragma once
// Documents of one shape at any size: the shapes whose reading once grew with the square of
// their size, and the ones that always grew in proportion. The bench's growth table and the test
// that a read's time grows in proportion to its document read them at a size and at eight times
// it. Every one's root is "d".

#include <cstddef>
#include <string>
#include <vector>

struct DocumentShape {
    const char* name;
    // The document of the shape at size n.
    std::string (*make)(std::size_t n);
    // A size at which a read takes some milliseconds.
    std::size_t size;
};

const std::vector<DocumentShape>& DocumentShapes();

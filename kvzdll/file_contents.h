#pragma once
// The bytes of a document file, read whole into a block of our own.

#include <cstddef>
#include <memory>

#include "page_mapping.h"

namespace kvzdll {

struct FreeBlock {
    void operator()(char* block) const { FreeBytes(block); }
};
// A block from AllocateBytes.
using Block = std::unique_ptr<char, FreeBlock>;

struct FileContents {
    Block bytes;
    // The number of bytes read; bytes holds one more, a NUL after the last.
    std::size_t size = 0;
};

// The most a document file may hold: 1 GiB.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

// The whole of the regular file fileName, read to its end whatever size it reports, through its
// links where they may be followed (link_target.h). Anything else (a folder, FIFO, socket or
// device) is refused without being opened. Throws Failure naming the file for that, for an empty
// file, for one larger than kMaxFileSize, for one replaced between the look and the open, and
// for one that cannot be read.
FileContents ReadFileContents(const char* fileName);

}  // namespace kvzdll

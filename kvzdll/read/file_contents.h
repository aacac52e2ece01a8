#pragma once
// The bytes of a document file, read whole into a block of our own.

#include <cstddef>

#include "block.h"

namespace kvzdll {

struct FileContents {
    Block bytes;
    // The number of bytes read; bytes holds one more, a NUL after the last.
    std::size_t size = 0;
};

// The most a document file may hold: 1 GiB.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

// The whole of the regular file fileName, read to its end whatever size it reports, through its
// links where they may be followed (link_target.h). Anything else (a folder, FIFO, socket or
// device) is refused without being opened. A rename over the name while it is read makes no
// failure: the file read is either the old or the new. Throws Failure naming the file for what
// is refused, for an empty file, for one larger than kMaxFileSize, and for one that cannot be
// read (without /proc, also for one replaced again and again between the look and the open).
FileContents ReadFileContents(const char* fileName);

}  // namespace kvzdll

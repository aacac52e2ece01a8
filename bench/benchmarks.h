#pragma once
// The benchmarks, registered with Google Benchmark as "operation/items". Each runs its
// contenders side by side, every one once per iteration, and reports the seconds per iteration
// of each as a counter named after it:
// - read: KVZDLL, pugixml, libxml2, each loading the file into memory fresh from the kernel;
// - read-warm: the same into memory that the allocator kept from the read before;
// - read-repeated/2: KVZDLL and pugixml reading the two-item order file many times in a row, and
//   the system calls that KVZ_readFile makes for it alone ("system calls");
// - read-comment, read-cjk, read-subset: KVZDLL reading the form ("KVZDLL") and the plain
//   document of as many items ("plain"); with the subset, libxml2 and expat read it too;
// - write: the three saving the same document loaded in each, pugixml's save made as safe as
//   KVZ_writeFile (pugixml+fsync), and the bytes from memory written and synced (write+fsync,
//   write+fdatasync);
// - walk: the KVZDLL cursor over every item;
// - floor: one memchr over the bytes in memory.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "order_document.h"

namespace bench {

struct OrderFile {
    std::size_t items;
    std::size_t bytes;
    std::string path;
};

// The documents of one run: the plain ones by size, each other form at the same sizes, and the
// two-item order file that the window writes.
struct Documents {
    std::vector<OrderFile> plain;
    std::map<Form, std::vector<OrderFile>> forms;
    OrderFile twoItems;
};

// How many times read-repeated reads the two-item file per iteration.
inline constexpr int kRepeatedReads = 200;

// Registers the benchmarks whose operation is in operations (all of them when it is empty);
// writes go to files in folder.
void RegisterBenchmarks(const Documents& documents, const std::vector<std::string>& operations,
                        const std::string& folder);

}  // namespace bench

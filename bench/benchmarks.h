#pragma once
// The benchmarks, registered with Google Benchmark as "operation/items". Each runs its
// contenders side by side, every one once per iteration, and reports the seconds per iteration
// of each as a counter named after it:
// - read: KVZDLL, pugixml, libxml2, each loading the file;
// - write: the three saving the same document loaded in each, pugixml's save made as safe as
//   KVZ_writeFile (pugixml+fsync), and the bytes from memory written and synced (write+fsync,
//   write+fdatasync);
// - walk: the KVZDLL cursor over every item;
// - floor: one memchr over the bytes in memory;
// - read-subset: KVZDLL, libxml2 and expat reading a document with an internal subset.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct OrderFile {
    std::size_t items;
    std::size_t bytes;
    std::string path;
};

// Registers every benchmark on every file, and read-subset on the files withSubset; writes go
// to files in folder.
void RegisterBenchmarks(const std::vector<OrderFile>& files, const std::vector<OrderFile>& withSubset,
                        const std::string& folder);

}  // namespace bench

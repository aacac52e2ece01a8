#pragma once
// The growth table: each document shape of document_shapes.h read by KVZ_readFile at its size n
// and at 8n, and the time of the larger read over the smaller. Work in proportion to the
// document gives 8, a table that outgrows the caches a little more; work that grows with the
// square of the document gives 64. The target for every row is 16 at most.

#include <string>

namespace bench {

// Writes the documents in folder, prints the table to stdout, and answers whether every row
// meets the target.
bool PrintGrowthTable(const std::string& folder);

}  // namespace bench

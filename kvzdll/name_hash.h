#pragma once
// The hash of the tables that the reader keys by names from the document (entities, element
// types, attribute names). A document chooses its names, so an unkeyed hash lets it choose
// names that all fall into one bucket and turn every look-up into a walk of them; this one is
// SipHash-2-4 under a key drawn once per process, which a document cannot know.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kvzdll {

struct HashKey {
    std::uint64_t first;
    std::uint64_t second;
};

// SipHash-2-4 of bytes under key.
std::uint64_t KeyedHash(std::string_view bytes, HashKey key);

// The key of this process, drawn from the system's random source on first use.
HashKey ProcessHashKey();

struct NameHash {
    std::size_t operator()(std::string_view name) const {
        static const HashKey kKey = ProcessHashKey();
        return static_cast<std::size_t>(KeyedHash(name, kKey));
    }
};

}  // namespace kvzdll

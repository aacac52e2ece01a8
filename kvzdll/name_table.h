#pragma once
// A table from names to small values (places in an array, tag numbers), for the names a document
// chooses. Open addressing over an array of 8-byte slots, each 32 bits of a name's hash and the
// place of its entry; the entries (name and value) lie side by side in the order they came. A
// look-up reads one slot, and the entry's name only where the hash matches; a name put in adds
// an entry at the end. A table of nodes costs a bucket and a node in memory of their own, which a
// large document's table misses in the caches every time. The hash is keyed (name_hash.h), so a
// document cannot choose names that fall together.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "name_hash.h"

namespace kvzdll {

template <typename Value>
class NameTable {
public:
    // The value of name, or nullptr.
    Value* Find(std::string_view name) {
        if (slots_.empty()) return nullptr;
        const std::uint32_t hash = Hash(name);
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot slot = slots_[at];
            if (slot.entry == kFree) return nullptr;
            if (slot.hash == hash && entries_[slot.entry].name == name) return &entries_[slot.entry].value;
        }
    }
    const Value* Find(std::string_view name) const { return const_cast<NameTable*>(this)->Find(name); }

    // The value of name, with value put in for it when it had none, and whether it was put in.
    // name must stay where it is as long as the table. The pointer is good until the next Insert.
    std::pair<Value*, bool> Insert(std::string_view name, Value value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        const std::uint32_t hash = Hash(name);
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            Slot& slot = slots_[at];
            if (slot.entry == kFree) {
                slot = {hash, static_cast<std::uint32_t>(entries_.size())};
                entries_.push_back({name, value});
                return {&entries_.back().value, true};
            }
            if (slot.hash == hash && entries_[slot.entry].name == name)
                return {&entries_[slot.entry].value, false};
        }
    }

private:
    struct Slot {
        std::uint32_t hash;   // of the entry's name: its place among the slots, and a first check
        std::uint32_t entry;  // kFree: no entry
    };
    struct Entry {
        std::string_view name;
        Value value;
    };
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    static constexpr std::size_t kFirstSlots = 16;

    static std::uint32_t Hash(std::string_view name) { return static_cast<std::uint32_t>(NameHash{}(name)); }
    std::size_t Mask() const { return slots_.size() - 1; }

    // Twice the slots, each used one moved to its place among them: at most half of them are
    // used. The hash in a slot holds all the bits of its place, up to 2^32 slots.
    void Grow() {
        std::vector<Slot> old(slots_.empty() ? kFirstSlots : slots_.size() * 2, Slot{0, kFree});
        old.swap(slots_);
        for (const Slot slot : old) {
            if (slot.entry == kFree) continue;
            std::size_t at = slot.hash & Mask();
            while (slots_[at].entry != kFree) at = (at + 1) & Mask();
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
};

}  // namespace kvzdll

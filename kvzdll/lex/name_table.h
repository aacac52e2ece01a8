#pragma once
// A table from names to small values (places in an array, tag numbers), for the names a document
// chooses. Open addressing over an array of 8-byte slots, each 32 bits of a name's hash and the
// place of its entry; the entries (name and value) lie side by side in the order they came. A
// look-up reads one slot, and the entry's name only where the hash matches; a name put in adds
// an entry at the end. A table of nodes costs a bucket and a node in memory of their own, which a
// large document's table misses in the caches every time. The hash is keyed (name_hash.h), so a
// document cannot choose names that fall together.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "name_hash.h"
#include "short_bytes.h"

namespace kvzdll {

template <typename Value>
class NameTable {
public:
    // The value of name, or nullptr. A document names the same few element types and entities
    // again and again, most of them without an entry: the short names looked up last are tried
    // first, with what was found for them, by a look that costs less than the keyed hash. Names
    // that share such a look only miss it, and then cost the hash as any other.
    const Value* Find(std::string_view name) const {
        if (slots_.empty() || name.empty()) return nullptr;
        Recent& recent = recent_[RecentPlace(name)];
        // A name longer than the bytes kept is never recent, though its length be the mark of none.
        if (name.size() <= recent.bytes.size() && recent.size == name.size() &&
            SameBytes(recent.bytes.data(), name.data(), name.size()))
            return recent.entry == kFree ? nullptr : &entries_[recent.entry].value;
        const std::uint32_t entry = Search(name);
        if (name.size() <= recent.bytes.size()) {
            std::memcpy(recent.bytes.data(), name.data(), name.size());
            recent.size = static_cast<std::uint8_t>(name.size());
            recent.entry = entry;
        }
        return entry == kFree ? nullptr : &entries_[entry].value;
    }
    Value* Find(std::string_view name) { return const_cast<Value*>(std::as_const(*this).Find(name)); }

    // The value of name, with value put in for it when it had none, and whether it was put in.
    // name must stay where it is as long as the table. The pointer is good until the next Insert.
    std::pair<Value*, bool> Insert(std::string_view name, Value value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        if (!name.empty()) recent_[RecentPlace(name)].size = kNoRecent;  // it may say "none"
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
    static constexpr std::size_t kRecent = 16;  // RecentPlace answers its top 4 bits
    static constexpr std::uint8_t kNoRecent = 0xFF;

    // Set up by the first Grow: a table that is never put in (most of a document's) costs
    // nothing to make.
    struct Recent {
        std::array<char, 23> bytes;
        std::uint8_t size;
        std::uint32_t entry;
    };

    // The entry of name, or kFree.
    std::uint32_t Search(std::string_view name) const {
        const std::uint32_t hash = Hash(name);
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot slot = slots_[at];
            if (slot.entry == kFree || (slot.hash == hash && entries_[slot.entry].name == name))
                return slot.entry;
        }
    }

    // A look at a name's first bytes and its size, mixed by one multiplication: enough to tell
    // apart the few names of a document, no defence against chosen ones.
    static std::size_t RecentPlace(std::string_view name) {
        const std::uint64_t head = HeadWord(name.data(), name.size());
        return static_cast<std::size_t>(((head ^ name.size()) * 0x9E3779B97F4A7C15ULL) >> 60);
    }

    static std::uint32_t Hash(std::string_view name) { return static_cast<std::uint32_t>(NameHash{}(name)); }
    std::size_t Mask() const { return slots_.size() - 1; }

    // Twice the slots, each used one moved to its place among them: at most half of them are
    // used. The hash in a slot holds all the bits of its place, up to 2^32 slots.
    void Grow() {
        if (slots_.empty()) {
            for (Recent& recent : recent_) recent.size = kNoRecent;
        }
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
    // The short names looked up last, by RecentPlace, each with its entry or kFree for none; a
    // size of kNoRecent marks a place that holds none.
    mutable std::array<Recent, kRecent> recent_;
};

}  // namespace kvzdll

#pragma once
// How far entity references may take one document: the one bound that the reading of content
// and the normalisation of attribute values share. It counts the bytes of the replacement texts
// that references bring in, so that it is the same whatever characters an entity holds, and it
// is taken before a text is expanded, so that no bomb is built before it is refused.

#include <algorithm>
#include <cstddef>
#include <string>

#include "not_well_formed.h"

namespace kvzdll {

// How many entities may be open inside one another.
constexpr int kMaxEntityDepth = 64;
// What references may bring into a document in all: as much as every small document may need,
// and beyond that a multiple of the document's own size.
constexpr std::size_t kExpansionFloor = std::size_t{32} << 20;
constexpr std::size_t kExpansionPerByte = 16;

class ExpansionBudget {
public:
    explicit ExpansionBudget(std::size_t documentSize = 0)
        : left_(std::max(kExpansionFloor, documentSize * kExpansionPerByte)) {}

    // Takes the bytes of a replacement text that a reference at at brings in, at depth open
    // entities (1 for a reference in the document itself); refuses it beyond either bound.
    void Spend(std::size_t bytes, int depth, const char* at) {
        if (depth > kMaxEntityDepth) {
            Refuse(at, Rule::kEntity,
                   "entity references nested more than " + std::to_string(kMaxEntityDepth) + " deep");
        }
        if (bytes > left_)
            Refuse(at, Rule::kEntity, "entity references expand the document beyond its bound");
        left_ -= bytes;
    }

private:
    std::size_t left_;
};

}  // namespace kvzdll

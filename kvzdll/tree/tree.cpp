#include "tree.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kvzdll {
namespace {

// Chunks of the arena grow from 4 KiB to this; a copy of a quarter of a chunk or more gets one
// of its own, so that a long value never leaves the rest of a chunk unused.
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;
// What changes may leave unused before it is taken back: bytes of copies, and attributes.
constexpr std::size_t kWasteBytes = std::size_t{64} * 1024;
constexpr std::size_t kWasteAttributes = 1024;
// The most that Clear keeps for the next document: 160 KiB of nodes, 16 KiB of attributes.
constexpr std::size_t kKeptNodes = 4096;
constexpr std::size_t kKeptAttributes = 1024;

}  // namespace

std::string_view Tree::Arena::Copy(std::string_view text) {
    if (text.empty()) return "";
    char* at = next_;
    const bool fits = text.size() <= static_cast<std::size_t>(end_ - next_);
    if (!fits) {
        const bool ownChunk = text.size() >= chunkSize_ / 4;
        const std::size_t size = ownChunk ? text.size() : chunkSize_;
        auto chunk = std::make_unique_for_overwrite<char[]>(size);
        const std::pair<const char*, const char*> span{chunk.get(), chunk.get() + size};
        spans_.insert(std::upper_bound(spans_.begin(), spans_.end(), span), span);
        chunks_.push_back(std::move(chunk));
        capacity_ += size;
        at = chunks_.back().get();
        if (!ownChunk) {
            next_ = at;
            end_ = at + size;
            chunkSize_ = std::min(chunkSize_ * 2, kLargestChunk);
        }
    }
    std::memcpy(at, text.data(), text.size());
    if (fits || at == next_) next_ += text.size();
    size_ += text.size();
    return {at, text.size()};
}

bool Tree::Arena::Holds(const char* text) const {
    auto after = std::upper_bound(spans_.begin(), spans_.end(), text,
                                  [](const char* at, const auto& span) { return at < span.first; });
    return after != spans_.begin() && text < (--after)->second;
}

void Tree::Arena::Reserve(std::size_t size) {
    if (size == 0) return;
    auto chunk = std::make_unique_for_overwrite<char[]>(size);
    const std::pair<const char*, const char*> span{chunk.get(), chunk.get() + size};
    spans_.insert(std::upper_bound(spans_.begin(), spans_.end(), span), span);
    next_ = chunk.get();
    end_ = next_ + size;
    chunks_.push_back(std::move(chunk));
    capacity_ += size;
}

Tree::Tree() {
    nodes_.push_back({.text = nullptr, .size = 0, .parent = kNoNode, .kind = NodeKind::kDocument});
}

void Tree::Clear() noexcept {
    // A tree that was never built on, or cleared already, holds nothing to let go: the rest is
    // then as Clear leaves it, for every change adds a node, an attribute or a copy.
    if (nodes_.size() == 1 && attributes_.empty() && blocks_.empty() && arena_.Capacity() == 0) return;
    // Shrinking allocates nothing that could fail: the document node stays where it is.
    nodes_.resize(1);
    nodes_[kDocumentNode] = {.text = nullptr, .size = 0, .parent = kNoNode, .kind = NodeKind::kDocument};
    attributes_.clear();
    blocks_.clear();
    // A small tree's arrays stay for the next document, which a read of a small file would
    // otherwise spend a good part of its time giving back and taking again; a large tree's
    // memory goes back whole.
    if (nodes_.capacity() > kKeptNodes || attributes_.capacity() > kKeptAttributes) {
        nodes_.shrink_to_fit();
        attributes_.shrink_to_fit();
        blocks_.shrink_to_fit();
    }
    if (arena_.Capacity() != 0) arena_ = Arena();
    open_ = kDocumentNode;
    free_ = kNoNode;
    deadAttributes_ = 0;
    deadBytes_ = 0;
}

void Tree::TooLarge(const char* what) { throw std::length_error(what); }

// Doubling, as the arrays would by themselves; the node count stays below kNoNode.
void Tree::GrowNodes() {
    if (nodes_.size() >= kNoNode) TooLarge("more than 4 294 967 294 nodes");
    nodes_.reserve(std::clamp<std::size_t>(2 * nodes_.size(), 64, kNoNode));
}

void Tree::GrowAttributes() { attributes_.reserve(std::max<std::size_t>(2 * attributes_.size(), 64)); }

void Tree::Keep(Block block) { blocks_.push_back(std::move(block)); }

std::string_view Tree::Copy(std::string_view text) { return arena_.Copy(text); }

void Tree::AddInstruction(std::string_view target, std::string_view data) {
    // The data is the value of an attribute of the instruction's own.
    attributes_.emplace_back();
    const NodeId node = Push(open_, NodeKind::kInstruction, target);
    Node& instruction = nodes_[node];
    instruction.attributes = static_cast<std::uint32_t>(attributes_.size() - 1);
    instruction.attributeCount = 1;
    attributes_.back().value_ = data.data();
    attributes_.back().valueSize_ = Size32(data.size());
}

std::string_view Tree::Name(NodeId node) const {
    const Node& at = nodes_[node];
    if (at.kind != NodeKind::kElement && at.kind != NodeKind::kInstruction) return "";
    return {at.text, at.size};
}

std::string_view Tree::Value(NodeId node) const {
    const Node& at = nodes_[node];
    switch (at.kind) {
        case NodeKind::kText:
        case NodeKind::kComment: return {at.text, at.size};
        case NodeKind::kInstruction: return attributes_[at.attributes].Value();
        default: return "";
    }
}

NodeId Tree::LastElement(NodeId parent, std::string_view name) const {
    NodeId found = kNoNode;
    for (NodeId node = FirstElement(parent, name); node != kNoNode; node = NextElement(node, name))
        found = node;
    return found;
}

std::span<const Attribute> Tree::Attributes(NodeId element) const {
    const Node& at = nodes_[element];
    if (at.kind != NodeKind::kElement) return {};
    return std::span<const Attribute>(attributes_).subspan(at.attributes, at.attributeCount);
}

const Attribute* Tree::FindAttribute(NodeId element, std::string_view name) const {
    for (const Attribute& attribute : Attributes(element)) {
        if (attribute.Name() == name) return &attribute;
    }
    return nullptr;
}

NodeId Tree::FindComment(NodeId parent, std::string_view text) const {
    for (NodeId node = nodes_[parent].first; node != kNoNode; node = nodes_[node].next) {
        if (nodes_[node].kind == NodeKind::kComment && Value(node) == text) return node;
    }
    return kNoNode;
}

NodeId Tree::Make(NodeId parent, NodeKind kind, std::string_view text) {
    const std::string_view copy = Copy(text);
    if (free_ == kNoNode) return MakeAtEnd(parent, kind, copy);
    const NodeId node = free_;
    free_ = nodes_[node].next;
    nodes_[node] = {.text = copy.data(), .size = Size32(copy.size()), .parent = parent, .kind = kind};
    return node;
}

NodeId Tree::Append(NodeId parent, NodeKind kind, std::string_view text) {
    const NodeId node = Make(parent, kind, text);
    Link(parent, node);
    return node;
}

NodeId Tree::AddElement(NodeId parent, std::string_view name) {
    return Append(parent, NodeKind::kElement, name);
}

void Tree::SetAttribute(NodeId element, std::string_view name, std::string_view value) {
    const std::string_view valueCopy = Copy(value);
    for (Attribute& attribute : std::span<Attribute>(attributes_)
                                    .subspan(nodes_[element].attributes, nodes_[element].attributeCount)) {
        if (attribute.Name() == name) {
            Drop(attribute.Value());
            attribute.value_ = valueCopy.data();
            attribute.valueSize_ = Size32(valueCopy.size());
            CompactIfWasteful();
            return;
        }
    }
    const std::string_view nameCopy = Copy(name);
    const Node& at = nodes_[element];
    if (at.attributeCount != 0 && at.attributes + at.attributeCount != attributes_.size()) {
        // Not the last in the array: the element's attributes move to its end, to grow there.
        attributes_.reserve(attributes_.size() + at.attributeCount + 1);
        attributes_.insert(attributes_.end(), attributes_.begin() + at.attributes,
                           attributes_.begin() + at.attributes + at.attributeCount);
        deadAttributes_ += at.attributeCount;
        nodes_[element].attributes = static_cast<std::uint32_t>(attributes_.size() - at.attributeCount);
    } else if (at.attributeCount == 0) {
        nodes_[element].attributes = static_cast<std::uint32_t>(attributes_.size());
    }
    Attribute& added = attributes_.emplace_back();
    added.name_ = nameCopy.data();
    added.nameSize_ = Size32(nameCopy.size());
    added.value_ = valueCopy.data();
    added.valueSize_ = Size32(valueCopy.size());
    ++nodes_[element].attributeCount;
    CompactIfWasteful();
}

bool Tree::RemoveAttribute(NodeId element, std::string_view name) {
    Node& at = nodes_[element];
    const auto first = attributes_.begin() + at.attributes;
    const auto last = first + at.attributeCount;
    const auto found = std::find_if(first, last, [name](const Attribute& a) { return a.Name() == name; });
    if (found == last) return false;
    Drop(found->Name());
    Drop(found->Value());
    std::copy(found + 1, last, found);
    if (at.attributes + at.attributeCount == attributes_.size()) {
        attributes_.pop_back();
    } else {
        ++deadAttributes_;
    }
    --at.attributeCount;
    CompactIfWasteful();
    return true;
}

void Tree::SetText(NodeId element, std::string_view value) {
    const NodeId piece = value.empty() ? kNoNode : Make(element, NodeKind::kText, value);
    // The children again without their text, in one pass; the new piece first.
    Node& holder = nodes_[element];
    NodeId child = holder.first;
    holder.first = holder.last = kNoNode;
    if (piece != kNoNode) Link(element, piece);
    while (child != kNoNode) {
        const NodeId next = nodes_[child].next;
        if (nodes_[child].kind == NodeKind::kText) {
            Free(child);
        } else {
            nodes_[child].next = kNoNode;
            Link(element, child);
        }
        child = next;
    }
    CompactIfWasteful();
}

void Tree::Unlink(NodeId node) {
    Node& holder = nodes_[nodes_[node].parent];
    NodeId before = kNoNode;
    if (holder.first == node) {
        holder.first = nodes_[node].next;
    } else {
        before = holder.first;
        while (nodes_[before].next != node) before = nodes_[before].next;
        nodes_[before].next = nodes_[node].next;
    }
    if (holder.last == node) holder.last = before;
    nodes_[node].next = kNoNode;
}

void Tree::Remove(NodeId node) {
    Unlink(node);
    // Each node freed puts its children in front of the ones still to free: no recursion.
    for (NodeId pending = node; pending != kNoNode;) {
        const NodeId at = pending;
        const Node& freed = nodes_[at];
        pending = freed.next;
        if (freed.first != kNoNode) {
            nodes_[freed.last].next = pending;
            pending = freed.first;
        }
        Free(at);
    }
    CompactIfWasteful();
}

void Tree::Free(NodeId node) {
    Node& freed = nodes_[node];
    if (freed.kind == NodeKind::kElement || freed.kind == NodeKind::kInstruction) DropAttributes(freed);
    Drop({freed.text, freed.size});
    freed = {.text = nullptr,
             .size = 0,
             .parent = kNoNode,
             .next = free_,
             .kind = NodeKind::kText,
             .flags = kFree};
    free_ = node;
}

void Tree::Drop(std::string_view text) {
    if (!text.empty() && arena_.Holds(text.data())) deadBytes_ += text.size();
}

void Tree::DropAttributes(const Node& node) {
    for (const Attribute& attribute :
         std::span<const Attribute>(attributes_).subspan(node.attributes, node.attributeCount)) {
        Drop(attribute.Name());
        Drop(attribute.Value());
    }
    deadAttributes_ += node.attributeCount;
}

void Tree::CompactIfWasteful() {
    const bool wasteBytes = deadBytes_ > kWasteBytes && deadBytes_ * 2 > arena_.Size();
    const bool wasteAttributes =
        deadAttributes_ > kWasteAttributes && deadAttributes_ * 2 > attributes_.size();
    if (!wasteBytes && !wasteAttributes) return;
    try {
        Compact();
    } catch (const std::bad_alloc&) {
        // The change is made; what it left unused is taken back by a later one.
        return;
    }
}

template <typename OnText>
void Tree::ForEachLiveText(OnText onText) {
    for (Node& node : nodes_) {
        if ((node.flags & kFree) != 0) continue;
        onText(node.text, node.size);
        for (Attribute& attribute :
             std::span<Attribute>(attributes_).subspan(node.attributes, node.attributeCount)) {
            onText(attribute.name_, attribute.nameSize_);
            onText(attribute.value_, attribute.valueSize_);
        }
    }
}

void Tree::Compact() {
    // Everything is allocated before anything moves, so that a failure leaves the tree as it was.
    std::size_t live = 0;
    ForEachLiveText([&](const char*& text, std::uint32_t size) {
        if (size != 0 && arena_.Holds(text)) live += size;
    });
    Arena fresh;
    fresh.Reserve(live);
    decltype(attributes_) kept;
    kept.reserve(attributes_.size() - deadAttributes_);

    ForEachLiveText([&](const char*& text, std::uint32_t size) {
        if (size != 0 && arena_.Holds(text)) text = fresh.Copy({text, size}).data();
    });
    for (Node& node : nodes_) {
        if ((node.flags & kFree) != 0 || node.attributeCount == 0) continue;
        const auto first = static_cast<std::uint32_t>(kept.size());
        const auto from = attributes_.begin() + node.attributes;
        kept.insert(kept.end(), from, from + node.attributeCount);
        node.attributes = first;
    }
    attributes_ = std::move(kept);
    arena_ = std::move(fresh);
    deadAttributes_ = 0;
    deadBytes_ = 0;
}

}  // namespace kvzdll

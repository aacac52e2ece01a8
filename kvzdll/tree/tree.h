#pragma once
// The document tree: elements with their attributes, and the text, comments and processing
// instructions between them, each where it stands. The parser (xml_parser.h) builds it in
// document order in one pass; the cursor reads and changes it; the writer walks it.
//
// One array of nodes linked by 32-bit indices, under an implicit document node (kDocumentNode)
// that holds the root and the comments and processing instructions around it. Attributes lie in
// an array of their own, an element's side by side. Names and values are views into blocks the
// tree owns or into its own arena. A view or a span that the tree answers is good until the
// next change.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "block.h"
#include "page_mapping.h"

namespace kvzdll {

using NodeId = std::uint32_t;
constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();
constexpr NodeId kDocumentNode = 0;

enum class NodeKind : std::uint8_t { kDocument, kElement, kText, kComment, kInstruction };

class Attribute {
public:
    std::string_view Name() const { return {name_, nameSize_}; }
    std::string_view Value() const { return {value_, valueSize_}; }

private:
    friend class Tree;
    const char* name_ = "";
    const char* value_ = "";
    std::uint32_t nameSize_ = 0;
    std::uint32_t valueSize_ = 0;
};

class Tree {
public:
    Tree();

    // Building an empty tree, in document order. Every view handed over must stay valid as long
    // as the tree: it points into a block given to Keep, into text that Copy returned, or at
    // static text.

    // The tree owns block from now on, so that names and values may stay in the file's bytes.
    void Keep(Block block);
    // Room for nodes and attributes to come, when the parser can tell how many.
    void Reserve(std::size_t nodes, std::size_t attributes) {
        nodes_.reserve(std::min<std::size_t>(nodes, kNoNode));
        attributes_.reserve(attributes);
    }
    // A copy of text that lives as long as the tree.
    std::string_view Copy(std::string_view text);

    // Starts an element as the next child of the element that is open (at the top, the root).
    inline void OpenElement(std::string_view name);
    // An attribute of the element opened last, before anything inside it.
    inline void AddAttribute(std::string_view name, std::string_view value);
    // Character data of the open element, one piece of its text value. Indentation is the
    // reader's to leave out: every piece given is value.
    inline void AddText(std::string_view text);
    // A comment or processing instruction, inside the open element or, at the top, around the
    // root.
    void AddComment(std::string_view text) { Push(open_, NodeKind::kComment, text); }
    void AddInstruction(std::string_view target, std::string_view data);
    // Ends the open element.
    void CloseElement() { open_ = nodes_[open_].parent; }
    // The attributes given so far to the element opened last.
    std::span<const Attribute> OpenAttributes() const {
        const Node& element = nodes_[open_];
        return {attributes_.data() + element.attributes, element.attributeCount};
    }

    // Reading. A node's name is an element's name or an instruction's target; its value is a
    // text piece, a comment or an instruction's data.
    NodeId Root() const { return FirstElement(kDocumentNode); }
    NodeKind Kind(NodeId node) const { return nodes_[node].kind; }
    std::string_view Name(NodeId node) const;
    std::string_view Value(NodeId node) const;
    NodeId Parent(NodeId node) const { return nodes_[node].parent; }
    NodeId FirstChild(NodeId node) const { return nodes_[node].first; }
    NodeId LastChild(NodeId node) const { return nodes_[node].last; }
    NodeId NextSibling(NodeId node) const { return nodes_[node].next; }
    // The first, last or next element among the children of parent (after node), called name
    // when one is given; kNoNode when there is none.
    NodeId FirstElement(NodeId parent) const { return NextElementFrom(nodes_[parent].first, Any); }
    NodeId FirstElement(NodeId parent, std::string_view name) const {
        return NextElementFrom(nodes_[parent].first, Named{name});
    }
    NodeId NextElement(NodeId node) const { return NextElementFrom(nodes_[node].next, Any); }
    NodeId NextElement(NodeId node, std::string_view name) const {
        return NextElementFrom(nodes_[node].next, Named{name});
    }
    NodeId LastElement(NodeId parent, std::string_view name) const;
    std::span<const Attribute> Attributes(NodeId element) const;
    // Null when element has no attribute name.
    const Attribute* FindAttribute(NodeId element, std::string_view name) const;
    // The comment child of parent whose text is text, or kNoNode.
    NodeId FindComment(NodeId parent, std::string_view text) const;
    // Calls visit with each piece of element's text value, in order.
    template <typename Visit>
    void ForEachText(NodeId element, Visit visit) const {
        for (NodeId child = nodes_[element].first; child != kNoNode; child = nodes_[child].next) {
            if (nodes_[child].kind == NodeKind::kText) visit(Value(child));
        }
    }

    // The bytes the tree holds, blocks given to Keep aside.
    std::size_t Footprint() const {
        return nodes_.capacity() * sizeof(Node) + attributes_.capacity() * sizeof(Attribute) +
               arena_.Capacity();
    }

    // Changes; every name and value is copied.

    // Adds an element called name as the last child of parent (an element or the document).
    NodeId AddElement(NodeId parent, std::string_view name);
    // Gives element the attribute name with value, after its others when it is new.
    void SetAttribute(NodeId element, std::string_view name, std::string_view value);
    // Whether element had the attribute name, which is gone.
    bool RemoveAttribute(NodeId element, std::string_view name);
    // Replaces element's text value with value, as one piece before its other children (none
    // when value is empty).
    void SetText(NodeId element, std::string_view value);
    // Adds a comment as the last child of parent.
    NodeId AppendComment(NodeId parent, std::string_view text) {
        return Append(parent, NodeKind::kComment, text);
    }
    // Takes node out with everything it holds; never the document node.
    void Remove(NodeId node);
    // Back to an empty document, with every block and copy let go; never fails.
    void Clear() noexcept;

private:
    static constexpr std::uint8_t kFree = 1;  // a node taken out, to be used again

    struct Node {
        const char* text;  // the name or the value
        std::uint32_t size;
        NodeId parent;
        NodeId first = kNoNode;
        NodeId last = kNoNode;
        NodeId next = kNoNode;
        // An element's attributes, or the instruction's data as the value of one.
        std::uint32_t attributes = 0;
        std::uint32_t attributeCount = 0;
        NodeKind kind;
        std::uint8_t flags = 0;
    };

    // The copies, in chunks that never move.
    class Arena {
    public:
        std::string_view Copy(std::string_view text);
        bool Holds(const char* text) const;
        // The bytes copied, and the bytes of the chunks.
        std::size_t Size() const { return size_; }
        std::size_t Capacity() const { return capacity_; }
        // One chunk of size bytes, so that copies of that many bytes in all allocate nothing.
        void Reserve(std::size_t size);

    private:
        std::vector<std::unique_ptr<char[]>> chunks_;
        // The chunks' spans, by address.
        std::vector<std::pair<const char*, const char*>> spans_;
        char* next_ = nullptr;
        char* end_ = nullptr;
        std::size_t chunkSize_ = std::size_t{4} * 1024;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    static bool Any(std::string_view) { return true; }
    struct Named {
        std::string_view name;
        bool operator()(std::string_view other) const { return other == name; }
    };
    template <typename Match>
    NodeId NextElementFrom(NodeId node, Match match) const {
        for (; node != kNoNode; node = nodes_[node].next) {
            const Node& at = nodes_[node];
            if (at.kind == NodeKind::kElement && match(std::string_view(at.text, at.size))) return node;
        }
        return kNoNode;
    }

    static std::uint32_t Size32(std::size_t size) {
        if (size > std::numeric_limits<std::uint32_t>::max()) [[unlikely]]
            TooLarge("a name or value of 4 GiB or more");
        return static_cast<std::uint32_t>(size);
    }
    // Out of line and cold, so that the building calls keep their common path short.
    [[noreturn, gnu::cold, gnu::noinline]] static void TooLarge(const char* what);
    [[gnu::noinline]] void GrowNodes();
    [[gnu::noinline]] void GrowAttributes();

    // A new node at the end, not linked yet, and the same linked as the last child of parent:
    // building.
    inline NodeId MakeAtEnd(NodeId parent, NodeKind kind, std::string_view text);
    inline NodeId Push(NodeId parent, NodeKind kind, std::string_view text);
    // The same with a copy of text, in a node freed before when there is one: changing.
    NodeId Make(NodeId parent, NodeKind kind, std::string_view text);
    NodeId Append(NodeId parent, NodeKind kind, std::string_view text);
    // Frees a node that nothing links to any more.
    void Free(NodeId node);
    inline void Link(NodeId parent, NodeId node);
    void Unlink(NodeId node);
    // Accounting for what changes leave unused, and taking it back once it outweighs the rest.
    void Drop(std::string_view text);
    void DropAttributes(const Node& node);
    void CompactIfWasteful();
    template <typename OnText>
    void ForEachLiveText(OnText onText);
    void Compact();

    std::vector<Node, MappedAllocator<Node>> nodes_;
    std::vector<Attribute, MappedAllocator<Attribute>> attributes_;
    std::vector<Block> blocks_;
    Arena arena_;
    NodeId open_ = kDocumentNode;
    NodeId free_ = kNoNode;  // the first free node, linked by next
    std::size_t deadAttributes_ = 0;
    std::size_t deadBytes_ = 0;
};

[[gnu::always_inline]] inline NodeId Tree::MakeAtEnd(NodeId parent, NodeKind kind, std::string_view text) {
    const auto node = static_cast<NodeId>(nodes_.size());
    if (nodes_.size() == nodes_.capacity()) [[unlikely]]
        GrowNodes();
    nodes_.push_back({.text = text.data(), .size = Size32(text.size()), .parent = parent, .kind = kind});
    return node;
}

[[gnu::always_inline]] inline NodeId Tree::Push(NodeId parent, NodeKind kind, std::string_view text) {
    const NodeId node = MakeAtEnd(parent, kind, text);
    Link(parent, node);
    return node;
}

[[gnu::always_inline]] inline void Tree::Link(NodeId parent, NodeId node) {
    Node& holder = nodes_[parent];
    if (holder.last == kNoNode) {
        holder.first = node;
    } else {
        nodes_[holder.last].next = node;
    }
    holder.last = node;
}

inline void Tree::OpenElement(std::string_view name) { open_ = Push(open_, NodeKind::kElement, name); }

inline void Tree::AddAttribute(std::string_view name, std::string_view value) {
    Node& element = nodes_[open_];
    if (element.attributeCount == 0) element.attributes = static_cast<std::uint32_t>(attributes_.size());
    if (attributes_.size() == attributes_.capacity()) [[unlikely]]
        GrowAttributes();
    Attribute& attribute = attributes_.emplace_back();
    attribute.name_ = name.data();
    attribute.nameSize_ = Size32(name.size());
    attribute.value_ = value.data();
    attribute.valueSize_ = Size32(value.size());
    ++element.attributeCount;
}

inline void Tree::AddText(std::string_view text) {
    // A piece of 4 GiB or more goes in as several.
    constexpr std::size_t kLargest = std::numeric_limits<std::uint32_t>::max();
    while (text.size() > kLargest) {
        Push(open_, NodeKind::kText, text.substr(0, kLargest));
        text.remove_prefix(kLargest);
    }
    Push(open_, NodeKind::kText, text);
}

}  // namespace kvzdll

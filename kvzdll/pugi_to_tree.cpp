/*
 * Copies a pugixml tree in two passes: the first counts nodes and attributes to reserve room, the
 * second walks in document order and makes the matching open, add and close calls. The second walk
 * keeps no stack but climbs by parent links, so each opened element must be closed on the way up.
 */
#include "pugi_to_tree.h"

#include <cstddef>
#include <functional>
#include <iterator>

namespace kvzdll {
namespace {

// How many nodes and attributes the tree needs, or a few more, so that its arrays never grow.
class Counter final : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        // An element can hold its first text as its own value, which is added as text of its own;
        // a comment with a value is also counted twice, which only reserves spare room.
        nodes += *node.value() != '\0' ? 2 : 1;
        const auto own = node.attributes();
        attributes += static_cast<std::size_t>(std::distance(own.begin(), own.end()));
        if (node.type() == pugi::node_pi) ++attributes;
        return true;
    }

    std::size_t nodes = 1;
    std::size_t attributes = 0;
};

}  // namespace

void CopyToTree(const pugi::xml_document& document, Tree& tree, std::string_view kept) {
    const auto view = [&tree, kept](const char* text) {
        const std::string_view found(text);
        // Orders pointers even into unrelated blocks, where a plain <= has no specified result.
        const std::less_equal<const char*> atOrBefore;
        const bool inKept = !kept.empty() && atOrBefore(kept.data(), text) &&
                            atOrBefore(text + found.size(), kept.data() + kept.size());
        return inKept ? found : tree.Copy(found);
    };
    Counter counter;
    document.root().traverse(counter);
    tree.Reserve(counter.nodes, counter.attributes);
    // pugixml's own values are read already: no piece of it is layout.
    pugi::xml_node node = document.first_child();
    while (node) {
        bool descend = false;
        switch (node.type()) {
            case pugi::node_element:
                tree.OpenElement(view(node.name()));
                for (const pugi::xml_attribute attribute : node.attributes()) {
                    tree.AddAttribute(view(attribute.name()), view(attribute.value()));
                }
                if (*node.value() != '\0') tree.AddText(view(node.value()), false);
                descend = static_cast<bool>(node.first_child());
                // A childless element is closed here, because the climb below closes only parents.
                if (!descend) tree.CloseElement();
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata: tree.AddText(view(node.value()), false); break;
            case pugi::node_comment: tree.AddComment(view(node.value())); break;
            case pugi::node_pi: tree.AddInstruction(view(node.name()), view(node.value())); break;
            default: break;
        }
        if (descend) {
            node = node.first_child();
            continue;
        }
        // After a last child, closes each parent that has ended: with b alone inside root a, b was
        // closed above, a is closed here, and the climb stops because a's parent is the document.
        while (!node.next_sibling() && node.parent() != document) {
            node = node.parent();
            tree.CloseElement();
        }
        node = node.next_sibling();
    }
}

}  // namespace kvzdll

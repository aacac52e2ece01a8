// The document tree on its own: what the building calls make of their pieces, and what the
// queries and changes that the cursor is made of do.

#include "tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace {

using kvzdll::kDocumentNode;
using kvzdll::kNoNode;
using kvzdll::NodeId;
using kvzdll::NodeKind;
using kvzdll::Tree;

// The tree in a short notation: name[attribute=value ...](children), "text", <!--comment-->,
// <?target data?>; the document's children side by side.
std::string Render(const Tree& tree, NodeId node) {
    // Filled only for an element. Text, comments and instructions return at once, and the document
    // leaves it empty because it has no name of its own.
    std::string out;
    switch (tree.Kind(node)) {
        case NodeKind::kText: return '"' + std::string(tree.Value(node)) + '"';
        case NodeKind::kComment: return "<!--" + std::string(tree.Value(node)) + "-->";
        case NodeKind::kInstruction:
            // The space is written even when the data is empty, which is why the expected text
            // below has "<?style ?>".
            return "<?" + std::string(tree.Name(node)) + ' ' + std::string(tree.Value(node)) + "?>";
        case NodeKind::kElement: {
            out = tree.Name(node);
            if (!tree.Attributes(node).empty()) {
                out += '[';
                for (const kvzdll::Attribute& attribute : tree.Attributes(node)) {
                    if (out.back() != '[') out += ' ';
                    out += std::string(attribute.Name()) + '=' + std::string(attribute.Value());
                }
                out += ']';
            }
            break;
        }
        case NodeKind::kDocument: break;
    }
    std::string children;
    for (NodeId child = tree.FirstChild(node); child != kNoNode; child = tree.NextSibling(child)) {
        // Checked for every child on the way down, so each comparison of a rendered tree also
        // proves that the parent links agree with the child and sibling links.
        EXPECT_EQ(tree.Parent(child), node);
        if (!children.empty()) children += ' ';
        children += Render(tree, child);
    }
    // The document's children stand without parentheses, and an element without children is shown
    // without an empty pair.
    if (node == kDocumentNode) return children;
    return children.empty() ? out : out + '(' + children + ')';
}

std::string Render(const Tree& tree) { return Render(tree, kDocumentNode); }

struct BuildCase {
    const char* name;
    // Gets an empty tree and fills it through the building calls; every OpenElement needs its
    // CloseElement.
    std::function<void(Tree&)> build;
    const char* tree;
};

class TreeBuilding : public ::testing::TestWithParam<BuildCase> {};

TEST_P(TreeBuilding, KeepsWhatIsValueWhereItStands) {
    Tree tree;
    GetParam().build(tree);
    EXPECT_EQ(Render(tree), GetParam().tree);
}

// The first case adds b before a to show that attributes keep the order of adding and are not
// sorted, and that an empty value is kept. The second shows that comments and instructions added
// while no element is open become children of the document, on either side of the root.
INSTANTIATE_TEST_SUITE_P(Pieces, TreeBuilding,
                         ::testing::Values(BuildCase{"AttributesInOrder",
                                                     [](Tree& t) {
                                                         t.OpenElement("r");
                                                         t.AddAttribute("b", "2");
                                                         t.AddAttribute("a", "");
                                                         // r is still open, so c becomes its child and the
                                                         // next attribute goes to c. The first CloseElement
                                                         // below ends c, the second ends r.
                                                         t.OpenElement("c");
                                                         t.AddAttribute("x", "y");
                                                         t.CloseElement();
                                                         t.CloseElement();
                                                     },
                                                     "r[b=2 a=](c[x=y])"},
                                           BuildCase{
                                               "AroundTheRoot",
                                               [](Tree& t) {
                                                   t.AddInstruction("style", "");
                                                   t.AddComment(" before ");
                                                   t.OpenElement("r");
                                                   t.CloseElement();
                                                   // With r closed the document is the parent again, so
                                                   // this lands after r and not inside it.
                                                   t.AddComment("after");
                                                   t.AddInstruction("end", "x y");
                                               },
                                               "<?style ?> <!-- before --> r <!--after--> <?end x y?>"}),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return info.param.name; });

// The tree can hold views instead of strings of its own, provided that their bytes live as long as
// it does. Keep hands it a whole block for that, and Copy gives back a view of bytes that the tree
// stores itself.
TEST(Tree, NamesAndValuesMayStayInKeptBlocksAndCopies) {
    Tree tree;
    kvzdll::Block block(static_cast<char*>(std::malloc(8)));
    ASSERT_NE(block, nullptr);
    // Seven letters and the terminating zero fill the 8 bytes; the view below leaves the zero out.
    std::memcpy(block.get(), "rootval", 8);
    const std::string_view bytes(block.get(), 7);
    // Moving the block passes on the pointer and not the bytes, so the view taken before stays
    // valid while the tree holds the block.
    tree.Keep(std::move(block));
    std::string passing = "copied";
    const std::string_view copy = tree.Copy(passing);
    // Overwrites the source in place, so an attribute that still pointed into it would render as
    // question marks.
    passing.assign(passing.size(), '?');
    tree.OpenElement(bytes.substr(0, 4));
    tree.AddAttribute("a", copy);
    // The name is bytes 0 to 3, "root", and the text the rest, "val", both from the same kept
    // block.
    tree.AddText(bytes.substr(4));
    tree.CloseElement();
    EXPECT_EQ(Render(tree), "root[a=copied](\"val\")");
}

// <r><a n="1"/> text <!--c--><b/><a n="2"/><a n="3"/></r>, as the cursor finds it.
class TreeQueries : public ::testing::Test {
protected:
    // Built in document order: each CloseElement makes the parent current again, so a, the text,
    // the comment, b and the two later a elements all become children of r.
    void SetUp() override {
        tree_.OpenElement("r");
        tree_.OpenElement("a");
        tree_.AddAttribute("n", "1");
        tree_.CloseElement();
        tree_.AddText(" text ");
        tree_.AddComment("c");
        tree_.OpenElement("b");
        tree_.CloseElement();
        for (const char* n : {"2", "3"}) {
            tree_.OpenElement("a");
            tree_.AddAttribute("n", n);
            tree_.CloseElement();
        }
        tree_.CloseElement();
        root_ = tree_.Root();
    }

    // The number tells the three a elements apart; "-" stands for a missing attribute, so that it
    // cannot be taken for an empty one.
    std::string N(NodeId element) const {
        const kvzdll::Attribute* n = tree_.FindAttribute(element, "n");
        return n == nullptr ? "-" : std::string(n->Value());
    }

    Tree tree_;
    NodeId root_ = kNoNode;
};

TEST_F(TreeQueries, FindElementsByNameAmongOtherChildren) {
    ASSERT_NE(root_, kNoNode);
    EXPECT_EQ(tree_.Name(root_), "r");
    EXPECT_EQ(tree_.Parent(root_), kDocumentNode);
    const NodeId first = tree_.FirstElement(root_, "a");
    EXPECT_EQ(N(first), "1");
    const NodeId second = tree_.NextElement(first, "a");
    EXPECT_EQ(N(second), "2");
    EXPECT_EQ(N(tree_.NextElement(second, "a")), "3");
    EXPECT_EQ(tree_.NextElement(tree_.NextElement(second, "a"), "a"), kNoNode);
    EXPECT_EQ(N(tree_.LastElement(root_, "a")), "3");
    // Without a name any element matches; the text and the comment in between are passed over.
    EXPECT_EQ(tree_.Name(tree_.NextElement(first)), "b");
    // "c" is the content of a comment and not an element name, so both element searches miss it
    // while FindComment finds it.
    EXPECT_EQ(tree_.FirstElement(root_, "c"), kNoNode);
    EXPECT_EQ(tree_.LastElement(root_, "c"), kNoNode);
    EXPECT_EQ(tree_.FirstElement(first), kNoNode);
    EXPECT_EQ(tree_.FindAttribute(tree_.NextElement(first), "n"), nullptr);
    EXPECT_EQ(tree_.Value(tree_.FindComment(root_, "c")), "c");
    EXPECT_EQ(tree_.FindComment(root_, "d"), kNoNode);
}

TEST_F(TreeQueries, ChangesKeepEverythingElseInPlace) {
    const NodeId first = tree_.FirstElement(root_, "a");
    tree_.SetAttribute(first, "m", "new");
    // n exists already, so its value changes in place and it stays ahead of attributes added
    // later.
    tree_.SetAttribute(first, "n", "one");
    // The last a's attributes lie at the end of the array, the first's must move to grow.
    tree_.SetAttribute(tree_.LastElement(root_, "a"), "z", "9");
    tree_.SetAttribute(first, "o", "");
    EXPECT_TRUE(tree_.RemoveAttribute(first, "m"));
    // The result tells whether there was anything to remove.
    EXPECT_FALSE(tree_.RemoveAttribute(first, "m"));
    const NodeId added = tree_.AddElement(tree_.FirstElement(root_, "b"), "d");
    tree_.SetText(added, "t");
    const NodeId comment = tree_.AppendComment(root_, "last");
    EXPECT_EQ(comment, tree_.LastChild(root_));
    EXPECT_EQ(Render(tree_), "r(a[n=one o=] \" text \" <!--c--> b(d(\"t\")) a[n=2] a[n=3 z=9] <!--last-->)");

    // Collected before the removals, while the nodes can still be found through the tree. d and
    // its text are included because removing b takes out everything under it.
    const std::set<NodeId> removed{tree_.FindComment(root_, "c"), tree_.FirstElement(root_, "b"), added,
                                   tree_.FirstChild(added), tree_.LastChild(root_)};
    tree_.Remove(tree_.FindComment(root_, "c"));
    tree_.Remove(tree_.FirstElement(root_, "b"));
    tree_.Remove(tree_.LastChild(root_));
    EXPECT_EQ(Render(tree_), "r(a[n=one o=] \" text \" a[n=2] a[n=3 z=9])");
    // The removed comment was the last child, so the link to the last child has to move back to
    // the last a.
    EXPECT_EQ(tree_.LastChild(root_), tree_.LastElement(root_, "a"));
    // The nodes taken out serve again.
    EXPECT_TRUE(removed.contains(tree_.AddElement(root_, "e")));
    // Only membership in the set is checked, so the order in which removed nodes are used again
    // stays open.
    EXPECT_TRUE(removed.contains(tree_.AddElement(root_, "f")));
    EXPECT_EQ(Render(tree_), "r(a[n=one o=] \" text \" a[n=2] a[n=3 z=9] e f)");
}

TEST_F(TreeQueries, SetTextReplacesEveryPieceWithOneFirst) {
    // The old text stood between the first a and the comment. It is taken out and the new piece
    // goes in front of all children, which otherwise keep their order.
    tree_.SetText(root_, "new");
    std::string text;
    tree_.ForEachText(root_, [&text](std::string_view piece) { text += piece; });
    EXPECT_EQ(text, "new");
    EXPECT_EQ(Render(tree_), "r(\"new\" a[n=1] <!--c--> b a[n=2] a[n=3])");
    // Empty text removes the piece and puts no empty text node in its place.
    tree_.SetText(root_, "");
    EXPECT_EQ(Render(tree_), "r(a[n=1] <!--c--> b a[n=2] a[n=3])");
    const NodeId b = tree_.FirstElement(root_, "b");
    tree_.SetText(b, "only");
    // b had no children, so the new text must be set as both its first and its last child.
    EXPECT_EQ(tree_.LastChild(b), tree_.FirstChild(b));
    EXPECT_EQ(Render(tree_, b), "b(\"only\")");
}

TEST(Tree, TextValueIsEveryPieceInOrder) {
    Tree tree;
    tree.OpenElement("r");
    tree.AddText("a");
    tree.AddComment("x");
    // A piece of nothing but white space counts as text. The comment and the instruction split the
    // text into three pieces but add nothing to it.
    tree.AddText(" ");
    tree.AddInstruction("p", "");
    tree.AddText("b");
    tree.CloseElement();
    std::string text;
    tree.ForEachText(tree.Root(), [&text](std::string_view piece) { text += piece; });
    EXPECT_EQ(text, "a b");
}

// A program that sets values, adds and deletes over and over holds no more than what is left.
TEST(Tree, ChangesOverAndOverLeaveNoWasteBehind) {
    Tree tree;
    // AddElement works without OpenElement and CloseElement; under the document node it makes the
    // root.
    const NodeId root = tree.AddElement(kDocumentNode, "r");
    const NodeId kept = tree.AddElement(root, "kept");
    tree.SetAttribute(kept, "k", "v");
    const std::string value(100, 'v');
    // Each round stores the 100-byte value five times, which comes to 50,000,000 bytes over all
    // rounds. The limit below is 2,097,152, so the test passes only if space given up in one round
    // is used again in later ones.
    for (int i = 0; i < 100000; ++i) {
        tree.SetAttribute(root, "a", value);
        tree.SetText(root, value);
        const NodeId group = tree.AddElement(root, "g");
        tree.SetAttribute(group, "x", value);
        // The name changes from other0 to other2 and is removed again in the same round, so kept
        // is left with k alone.
        tree.SetAttribute(kept, "other" + std::to_string(i % 3), value);
        tree.AppendComment(group, value);
        // Takes the group's attribute and comment with it; neither is removed separately.
        tree.Remove(group);
        tree.RemoveAttribute(kept, "other" + std::to_string(i % 3));
    }
    EXPECT_LT(tree.Footprint(), std::size_t{2} << 20);
    // The text comes before kept, although kept was added first, because SetText puts its piece in
    // front.
    EXPECT_EQ(Render(tree), "r[a=" + value + "](\"" + value + "\" kept[k=v])");
}

}  // namespace

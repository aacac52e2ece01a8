// The read command on a file of arbitrary bytes: KVZ_readFile(file, "Order"), then, whatever it
// answered, the command's 24 steps with their KVZ_VALUE_SIZE-byte buffer, then KVZ_reset. And the
// two ways in side by side: a plain document that pugixml reads must read the same with the strict
// reader.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "failure.h"
#include "harness.h"
#include "kvzdll.h"
#include "order_calls.h"
#include "plain_document.h"
#include "pugi_to_tree.h"
#include "strict_reader.h"
#include "tree.h"

namespace {

std::string TextOf(const kvzdll::Tree& tree, kvzdll::NodeId element) {
    std::string text;
    tree.ForEachText(element, [&text](std::string_view piece) { text += piece; });
    return text;
}

// Same names, attributes, texts and child elements, all the way down (without recursion: the
// depth is the input's to choose).
bool SameTree(const kvzdll::Tree& one, const kvzdll::Tree& other) {
    std::vector<std::pair<kvzdll::NodeId, kvzdll::NodeId>> pending{{one.Root(), other.Root()}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (one.Name(a) != other.Name(b) || TextOf(one, a) != TextOf(other, b)) return false;
        const std::span<const kvzdll::Attribute> x = one.Attributes(a);
        const std::span<const kvzdll::Attribute> y = other.Attributes(b);
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
                return p.Name() == q.Name() && p.Value() == q.Value();
            })) {
            return false;
        }
        kvzdll::NodeId c = one.FirstElement(a);
        kvzdll::NodeId d = other.FirstElement(b);
        for (; c != kvzdll::kNoNode && d != kvzdll::kNoNode;
             c = one.NextElement(c), d = other.NextElement(d)) {
            pending.emplace_back(c, d);
        }
        if (c != d) return false;
    }
    return true;
}

void RequireBothWaysAgree(std::string_view bytes) {
    const std::optional<unsigned> options = kvzdll::PlainParseOptions(bytes);
    if (!options) return;
    std::string copy(bytes);
    pugi::xml_document fast;
    if (!fast.load_buffer_inplace(copy.data(), copy.size(), *options, pugi::encoding_utf8) ||
        !kvzdll::HasOneRoot(fast)) {
        return;
    }
    pugi::xml_document strict;
    try {
        kvzdll::ReadStrictly(strict, bytes, "fuzz");
    } catch (const kvzdll::Failure&) {
        Require(false, "a plain document that pugixml reads is well-formed");
    }
    kvzdll::Tree fastTree;
    kvzdll::Tree strictTree;
    kvzdll::CopyToTree(fast, fastTree);
    kvzdll::CopyToTree(strict, strictTree);
    Require(SameTree(fastTree, strictTree), "both ways build the same tree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kFile = PrivateFolder() + "/Qarvex.xml";
    PutFile(kFile, std::string_view(reinterpret_cast<const char*>(data), size));

    const bool loaded = KVZ_readFile(kFile.c_str(), "Order") != 0;
    if (!loaded) Require(!LastError().empty(), "a failed call says why");
    for (const order::Step& step : order::kReadSteps) {
        std::string value;
        if (Perform(step, value) != 0) {
            Require(loaded, "without a document no step succeeds");
        } else {
            Require(!LastError().empty(), "a failed call says why");
        }
    }
    Require(KVZ_reset() != 0, "reset always succeeds");
    RequireBothWaysAgree(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

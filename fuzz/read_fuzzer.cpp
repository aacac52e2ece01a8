// The read command on a file of arbitrary bytes: KVZ_readFile(file, "Order"), then, whatever it
// answered, the command's 24 steps with their KVZ_VALUE_SIZE-byte buffer, then KVZ_reset. And the
// two ways in side by side: a plain document that pugixml reads must read the same with the strict
// reader.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "element_text.h"
#include "failure.h"
#include "harness.h"
#include "kvzdll.h"
#include "order_calls.h"
#include "plain_document.h"
#include "strict_reader.h"

namespace {

std::string TextOf(pugi::xml_node element) {
    std::string text;
    kvzdll::ForEachTextPiece(element, [&text](const char* piece) { text += piece; });
    return text;
}

// Same names, attributes, texts and child elements, all the way down (without recursion: the
// depth is the input's to choose).
bool SameTree(pugi::xml_node one, pugi::xml_node other) {
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending{{one, other}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (std::strcmp(a.name(), b.name()) != 0 || TextOf(a) != TextOf(b)) return false;
        pugi::xml_attribute x = a.first_attribute();
        pugi::xml_attribute y = b.first_attribute();
        for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
            if (std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0) return false;
        }
        if (x || y) return false;
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node child : a.children()) {
            if (child.type() == pugi::node_element) children.push_back(child);
        }
        std::size_t matched = 0;
        for (const pugi::xml_node child : b.children()) {
            if (child.type() != pugi::node_element) continue;
            if (matched == children.size()) return false;
            pending.emplace_back(children[matched++], child);
        }
        if (matched != children.size()) return false;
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
    Require(SameTree(fast.document_element(), strict.document_element()), "both ways build the same tree");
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

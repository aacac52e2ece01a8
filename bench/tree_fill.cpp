// Whether the reader may fill pugixml's tree from outside: the 100 000-item order document's
// elements, attributes and texts put into pugixml's tree through its public calls
// (append_child, append_attribute, set_value), against the library's own tree filled with the
// same pieces, which it may keep where they lie (as the reader leaves them in the file's bytes)
// or copy. pugixml's own in-place parse of the document is the yardstick.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "file_bytes.h"
#include "order_document.h"
#include "tree.h"

namespace {

enum class Step : unsigned char { kOpen, kAttribute, kText, kClose };

struct Event {
    Step step;
    std::string_view name;   // NUL-terminated, for pugixml
    std::string_view value;  // NUL-terminated too
};

// The document's bytes and, read from them once, the pieces a reader hands to a tree in order.
struct Pieces {
    std::string bytes;
    std::vector<std::unique_ptr<std::string>> storage;
    std::vector<Event> events;

    std::string_view Hold(const char* text) {
        return *storage.emplace_back(std::make_unique<std::string>(text));
    }
};

const Pieces& OrderPieces() {
    static const Pieces kPieces = [] {
        Pieces made;
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tree-fill-" + std::to_string(::getpid()) + ".xml");
        bench::WriteOrderDocument(path.string(), 100'000);
        made.bytes = FileBytes(path.string());
        std::filesystem::remove(path);
        pugi::xml_document document;
        if (!document.load_buffer(made.bytes.data(), made.bytes.size())) std::abort();
        // Depth first, in document order, as a reader meets them.
        std::vector<pugi::xml_node> open{document.document_element()};
        std::vector<pugi::xml_node> next{pugi::xml_node()};
        made.events.push_back({Step::kOpen, made.Hold(open.back().name()), {}});
        for (const pugi::xml_attribute attribute : open.back().attributes()) {
            made.events.push_back(
                {Step::kAttribute, made.Hold(attribute.name()), made.Hold(attribute.value())});
        }
        pugi::xml_node child = open.back().first_child();
        while (!open.empty()) {
            if (!child) {
                made.events.push_back({Step::kClose, {}, {}});
                open.pop_back();
                child = next.back();
                next.pop_back();
                continue;
            }
            if (child.type() == pugi::node_pcdata) {
                made.events.push_back({Step::kText, {}, made.Hold(child.value())});
                child = child.next_sibling();
                continue;
            }
            made.events.push_back({Step::kOpen, made.Hold(child.name()), {}});
            for (const pugi::xml_attribute attribute : child.attributes()) {
                made.events.push_back(
                    {Step::kAttribute, made.Hold(attribute.name()), made.Hold(attribute.value())});
            }
            open.push_back(child);
            next.push_back(child.next_sibling());
            child = child.first_child();
        }
        return made;
    }();
    return kPieces;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * OrderPieces().bytes.size()));
}

void PugixmlFilledFromOutside(benchmark::State& state) {
    const Pieces& pieces = OrderPieces();
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_node node = document;
        for (const Event& event : pieces.events) {
            switch (event.step) {
                case Step::kOpen: node = node.append_child(event.name.data()); break;
                case Step::kAttribute:
                    node.append_attribute(event.name.data()).set_value(event.value.data());
                    break;
                case Step::kText:
                    node.append_child(pugi::node_pcdata).set_value(event.value.data(), event.value.size());
                    break;
                case Step::kClose: node = node.parent(); break;
            }
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    SetBytes(state);
}

template <bool kCopy>
void TreeFilled(benchmark::State& state) {
    const Pieces& pieces = OrderPieces();
    for (auto _ : state) {
        kvzdll::Tree tree;
        if (state.range(0) != 0) tree.Reserve(pieces.events.size(), pieces.events.size() / 4);
        const auto piece = [&tree](std::string_view text) { return kCopy ? tree.Copy(text) : text; };
        for (const Event& event : pieces.events) {
            switch (event.step) {
                case Step::kOpen: tree.OpenElement(piece(event.name)); break;
                case Step::kAttribute: tree.AddAttribute(piece(event.name), piece(event.value)); break;
                case Step::kText: tree.AddText(piece(event.value)); break;
                case Step::kClose: tree.CloseElement(); break;
            }
        }
        benchmark::DoNotOptimize(tree.Root());
    }
    SetBytes(state);
}

void TreeFilledInPlace(benchmark::State& state) { TreeFilled<false>(state); }
void TreeFilledWithCopies(benchmark::State& state) { TreeFilled<true>(state); }

// pugixml parsing the whole document in place, its tree built from inside.
void PugixmlParseInPlace(benchmark::State& state) {
    const Pieces& pieces = OrderPieces();
    std::string copy;
    for (auto _ : state) {
        state.PauseTiming();
        copy = pieces.bytes;
        state.ResumeTiming();
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer_inplace(
            copy.data(), copy.size(), pugi::parse_default | pugi::parse_embed_pcdata));
    }
    SetBytes(state);
}

BENCHMARK(PugixmlFilledFromOutside)->Unit(benchmark::kMillisecond);
// With 1, the arrays are reserved first, as a reader that counts or estimates could.
BENCHMARK(TreeFilledInPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeFilledWithCopies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParseInPlace)->Unit(benchmark::kMillisecond);

}  // namespace

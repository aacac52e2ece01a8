// Arbitrary sequences of calls of the entry points that the library's header provides (every text
// they return is released with the one that answers nothing), with arbitrary names, values and
// levels, writing and reading files in a private folder; after each call, the rules that hold
// whatever came before it.
//
// Every value is taken from the input in a statement of its own: the order in which a function's
// arguments are evaluated differs between compilers, and a kept input must mean the same calls
// in the fuzz build (clang) as in the replay of the normal build (GCC).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <pugixml.hpp>

#include "file_bytes.h"
#include "harness.h"
#include "input_bytes.h"
#include "kvzdll_entry_points.h"

namespace {

constexpr std::size_t kValueSize = KVZ_VALUE_SIZE;
constexpr std::size_t kMaxFileBytes = 4096;

// Names and values of the order document, so that a sequence finds the groups it made.
constexpr const char* kWords[] = {"Order",    "Date",   "Customer", "ITEM",      "Part-number", "Description",
                                  "Quantity", "number", "ID",       "warehouse", "1234",        ""};

// The entry points the header provides, in its order, made from it at build time.
struct EntryPoint {
    std::string_view node;
    std::string_view name;
    bool releases;  // answers nothing: releases a text that another call gave
};
#define KVZDLL_ENTRY_POINT(node, result, name, params, args) EntryPoint{node, #name, std::is_void_v<result>},
constexpr EntryPoint kEntryPoints[] = {KVZDLL_PROVIDED(KVZDLL_ENTRY_POINT)};
#undef KVZDLL_ENTRY_POINT

// A sequence's operations are numbered: every entry point but the one that releases, in the
// header's order, and the fuzzer's own two after the first node's, where they stood before a
// second node was added. A kept input names its calls by these numbers, and each keeps its
// number as nodes are added.
constexpr int kPutFileBytes = [] {  // arbitrary bytes into a file that readFile may load
    int calls = 0;
    for (const EntryPoint& entry : kEntryPoints)
        calls += entry.node == kEntryPoints[0].node && !entry.releases;
    return calls;
}();
constexpr int kRoundTrip = kPutFileBytes + 1;  // writeFile and readFile in turn, comparing what they give
// Each entry point's operation, -1 for one that releases.
constexpr auto kOperationOf = [] {
    std::array<int, std::size(kEntryPoints)> operations{};
    int next = 0;
    for (std::size_t entry = 0; entry < operations.size(); ++entry) {
        if (next == kPutFileBytes) next = kRoundTrip + 1;
        operations[entry] = kEntryPoints[entry].releases ? -1 : next++;
    }
    return operations;
}();
constexpr int kOperations =
    std::max(kRoundTrip + 1, *std::max_element(kOperationOf.begin(), kOperationOf.end()) + 1);

// The operation that calls name; a name that the header does not provide does not build.
consteval int Calling(std::string_view name) {
    for (std::size_t entry = 0; entry < std::size(kEntryPoints); ++entry) {
        if (kEntryPoints[entry].name == name && kOperationOf[entry] >= 0) return kOperationOf[entry];
    }
    throw "not an entry point that the header provides";
}

// The value buffer between guard bytes that no call may touch; the fill shows which bytes of
// the buffer a call wrote.
class FencedBuffer {
public:
    char* Value() { return reinterpret_cast<char*>(bytes_.data() + kGuard); }

    void Fill(unsigned char pattern) {
        bytes_.fill(kGuardByte);
        std::memset(Value(), pattern, kValueSize);
    }

    void RequireGuardsIntact() const {
        const auto intact = [](unsigned char byte) { return byte == kGuardByte; };
        Require(std::all_of(bytes_.begin(), bytes_.begin() + kGuard, intact) &&
                    std::all_of(bytes_.end() - kGuard, bytes_.end(), intact),
                "a call writes nothing outside its KVZ_VALUE_SIZE bytes");
    }

    bool HoldsOnly(unsigned char pattern) const {
        return std::all_of(bytes_.begin() + kGuard, bytes_.end() - kGuard,
                           [pattern](unsigned char byte) { return byte == pattern; });
    }

    // Up to the first NUL, or the whole buffer when there is none.
    std::string Text() { return std::string(Value(), strnlen(Value(), kValueSize)); }

private:
    static constexpr std::size_t kGuard = 64;
    static constexpr unsigned char kGuardByte = 0xA5;
    std::array<unsigned char, kGuard + kValueSize + kGuard> bytes_{};
};

struct Files {
    Files()
        : document(PrivateFolder() + "/doc.xml"),
          other(PrivateFolder() + "/other.xml"),
          link(PrivateFolder() + "/link.xml"),
          folder(PrivateFolder()),
          missing(PrivateFolder() + "/missing/doc.xml") {
        std::filesystem::create_symlink("doc.xml", link);
    }

    std::string document;
    std::string other;
    std::string link;     // to the document
    std::string folder;   // the private folder itself
    std::string missing;  // in a folder that does not exist
};

class Session {
public:
    explicit Session(InputBytes& input) : input_(input) {}

    void Run() {
        // Every input starts alike: no document and no files, whatever the one before left.
        KVZ_reset();
        std::filesystem::remove(Paths().document);
        std::filesystem::remove(Paths().other);
        error_ = LastError();
        while (input_.RemainingBytes() > 0) Call();
        KVZ_reset();
    }

private:
    static const Files& Paths() {
        static const Files kFiles;
        return kFiles;
    }

    void Call() {
        std::string name;
        std::string value;
        const int operation = input_.IntegerInRange<int>(0, kOperations - 1);
        switch (operation) {
            case Calling("KVZ_newFile"): {
                const char* root = Text(name);
                if (Outcome(KVZ_newFile(root))) Require(Fetch(root) == "", "a new root has no text");
                break;
            }
            case Calling("KVZ_putGroup"): {
                const char* group = Text(name);
                const char* textValue = Text(value);
                if (Outcome(KVZ_putGroup(group, textValue))) {
                    const std::optional<std::string> expected = std::strlen(textValue) <= kValueSize
                                                                    ? std::optional<std::string>(textValue)
                                                                    : std::nullopt;
                    Require(Fetch(group) == expected, "a text put is the text got, if it fits");
                }
                break;
            }
            case Calling("KVZ_getFrstGroup"): {
                const char* group = Text(name);
                const int32_t depth = Level();
                Selected(KVZ_getFrstGroup(group, depth), group, depth);
                break;
            }
            case Calling("KVZ_getNextGroup"): {
                const char* group = Text(name);
                const int32_t depth = Level();
                Selected(KVZ_getNextGroup(group, depth), group, depth);
                break;
            }
            case Calling("KVZ_getAttribute"): Fetch(Text(name)); break;
            case Calling("KVZ_readFile"): {
                const char* file = FileName();
                const char* root = Text(name);
                // A null argument is refused before anything changes; any other failure drops the
                // document.
                if (!Outcome(KVZ_readFile(file, root)) && file != nullptr && root != nullptr) {
                    RequireNoDocument();
                }
                break;
            }
            case Calling("KVZ_writeFile"): Outcome(KVZ_writeFile(FileName())); break;
            case Calling("KVZ_reset"):
                Require(KVZ_reset() != 0, "reset always succeeds");
                RequireNoDocument();
                break;
            case Calling("KVZ_getLastError"):
                Require(LastError() == error_, "the last error is that of the last call that failed");
                break;
            case kPutFileBytes: {
                const std::string& file = input_.Bool() ? Paths().document : Paths().other;
                PutFile(file, input_.Text(kMaxFileBytes));
                break;
            }
            case kRoundTrip: RoundTrip(); break;
            case Calling("KVZ_getLastGroup"): {
                const char* group = Text(name);
                const int32_t depth = Level();
                Selected(KVZ_getLastGroup(group, depth), group, depth);
                break;
            }
            case Calling("KVZ_delGroup"):
                if (Outcome(KVZ_delGroup(Text(name)))) {
                    Require(!Fetch("x").has_value(),
                            "after a group is removed nothing is selected at its level");
                }
                break;
            case Calling("KVZ_delAttribute"): {
                const char* attribute = Text(name);
                if (Outcome(KVZ_delAttribute(attribute))) {
                    Require(!Outcome(KVZ_delAttribute(attribute)), "an attribute removed is gone");
                }
                break;
            }
            case Calling("KVZ_readAnyFile"): {
                const char* file = FileName();
                if (Outcome(KVZ_readAnyFile(file))) {
                    int32_t count = -1;
                    Require(KVZ_getAttCount(&count) != 0 && count >= 0, "a document read selects its root");
                } else if (file != nullptr) {
                    RequireNoDocument();
                }
                break;
            }
            case Calling("KVZ_getFrstChild"): {
                const int32_t depth = Level();
                SelectedAny(KVZ_getFrstChild(depth), depth);
                break;
            }
            case Calling("KVZ_getNextChild"): {
                const int32_t depth = Level();
                SelectedAny(KVZ_getNextChild(depth), depth);
                break;
            }
            case Calling("KVZ_getGroupName"): {
                const int32_t depth = Level();
                Wrote([depth](char* name, char*) { return KVZ_getGroupName(depth, name); });
                break;
            }
            case Calling("KVZ_getAttCount"): {
                int32_t count = -1;
                if (Outcome(KVZ_getAttCount(&count))) {
                    Require(count >= 0, "a group has no fewer than no attributes");
                    Require(!Wrote([count](char* name, char* attribute) {
                        return KVZ_getAttByPos(count, name, attribute);
                    }),
                            "there is no attribute past the last");
                }
                break;
            }
            case Calling("KVZ_getAttByPos"): {
                const int32_t index = Level();
                Wrote(
                    [index](char* name, char* attribute) { return KVZ_getAttByPos(index, name, attribute); });
                break;
            }
            // The others keep the rules of every call, with arguments as their types have them.
            default: CallFromTheHeader(operation); break;
        }
    }

    void CallFromTheHeader(int operation) {
#define KVZDLL_CALL(node, result, name, params, args)                            \
    [](Session& session) {                                                       \
        if constexpr (!std::is_void_v<result>) session.CallWithArguments(&name); \
    },
        static constexpr void (*kCalls[])(Session&) = {KVZDLL_PROVIDED(KVZDLL_CALL)};
#undef KVZDLL_CALL
        const auto entry =
            std::find(kOperationOf.begin(), kOperationOf.end(), operation) - kOperationOf.begin();
        kCalls[entry](*this);
    }

    // A call whose every argument comes from the input, in order, as its type has it: a text, a
    // level, or the fenced value buffer; a failure must say why, a text given is released.
    template <typename Result, typename... Params>
    void CallWithArguments(Result (*call)(Params...)) {
        CallWithArguments(call, std::index_sequence_for<Params...>{});
    }
    template <typename Result, typename... Params, std::size_t... indices>
    void CallWithArguments(Result (*call)(Params...), std::index_sequence<indices...>) {
        [[maybe_unused]] std::array<std::string, sizeof...(Params)> texts;
        // A braced list takes its arguments in order, as a call does not.
        const std::tuple<Params...> arguments{Argument(std::type_identity<Params>{}, texts[indices])...};
        if constexpr (std::is_same_v<Result, char*>) {
            Taken(std::apply(call, arguments));
        } else {
            static_assert(std::is_same_v<Result, int32_t>,
                          "an entry point answers a flag, a text or nothing");
            Outcome(std::apply(call, arguments));
            // Only a call given the buffer has filled it, and so set its guards.
            if constexpr ((std::is_same_v<Params, char*> || ...)) buffer_.RequireGuardsIntact();
        }
    }
    const char* Argument(std::type_identity<const char*>, std::string& storage) { return Text(storage); }
    int32_t Argument(std::type_identity<int32_t>, std::string&) { return Level(); }
    char* Argument(std::type_identity<char*>, std::string&) {
        buffer_.Fill(kFirstFill);
        return buffer_.Value();
    }
    // A number the call answers through its argument, such as a count.
    int32_t* Argument(std::type_identity<int32_t*>, std::string&) { return &number_; }

    // A name or a value: now and then null, a run of one byte about as long as the buffer, a word
    // of the order document, or arbitrary bytes (up to the first NUL, as the library sees them).
    const char* Text(std::string& storage) {
        const int kind = input_.IntegerInRange<int>(0, 15);
        if (kind == 0) return nullptr;
        if (kind <= 2) {
            const auto length = input_.IntegerInRange<std::size_t>(0, 2 * kValueSize);
            const char byte = input_.Integer<char>();
            storage.assign(length, byte);
        } else if (kind <= 8) {
            storage = input_.Pick(kWords);
        } else {
            storage = input_.Text(2 * kValueSize);
        }
        return storage.c_str();
    }

    // Mostly the depths of a small document, sometimes any at all.
    int32_t Level() {
        if (input_.Bool()) return input_.IntegerInRange<int32_t>(-1, 8);
        return input_.Integer<int32_t>();
    }

    const char* FileName() {
        const std::string* names[] = {&Paths().document, &Paths().other,   &Paths().link,
                                      &Paths().folder,   &Paths().missing, nullptr};
        const std::string* name = input_.Pick(names);
        return name != nullptr ? name->c_str() : nullptr;
    }

    // Answers whether result is a success; a failure must say why, and is the last error now.
    bool Outcome(int32_t result) {
        if (result != 0) return true;
        error_ = LastError();
        Require(!error_.empty(), "a failed call says why");
        return false;
    }

    // A selection that fails with a name and a level of at least 0 leaves no group to read.
    void Selected(int32_t result, const char* group, int32_t depth) {
        if (Outcome(result) || group == nullptr || depth < 0) return;
        Require(!Fetch(group).has_value(), "after a failed selection nothing is selected");
    }

    // A name-free selection fails as a named one does.
    void SelectedAny(int32_t result, int32_t depth) {
        if (Outcome(result) || depth < 0) return;
        Require(!Fetch("x").has_value(), "after a failed selection nothing is selected");
    }

    // A call that writes into the two fenced buffers: nothing outside them, and nothing at all
    // when it fails. Answers whether it succeeded.
    template <typename Call>
    bool Wrote(Call call) {
        buffer_.Fill(kFirstFill);
        other_.Fill(kFirstFill);
        const int32_t result = call(buffer_.Value(), other_.Value());
        buffer_.RequireGuardsIntact();
        other_.RequireGuardsIntact();
        if (Outcome(result)) return true;
        Require(buffer_.HoldsOnly(kFirstFill) && other_.HoldsOnly(kFirstFill),
                "a failed call writes nothing");
        return false;
    }

    // KVZ_getAttribute through the fenced buffer: nothing outside its KVZ_VALUE_SIZE bytes touched,
    // nothing at all by a failure, and a value that ends at a NUL within them or fills them all.
    std::optional<std::string> Fetch(const char* name) {
        buffer_.Fill(kFirstFill);
        const int32_t result = KVZ_getAttribute(name, buffer_.Value());
        buffer_.RequireGuardsIntact();
        if (!Outcome(result)) {
            Require(buffer_.HoldsOnly(kFirstFill), "a failed getAttribute writes nothing");
            return std::nullopt;
        }
        const std::string value = buffer_.Text();
        // Once more over another fill: only bytes the call wrote come out the same both times.
        buffer_.Fill(kSecondFill);
        Require(KVZ_getAttribute(name, buffer_.Value()) != 0, "getAttribute answers alike twice");
        buffer_.RequireGuardsIntact();
        Require(buffer_.Text() == value, "getAttribute writes the whole value and its NUL");
        return value;
    }

    void RequireNoDocument() {
        Require(!Fetch("x").has_value(), "no document is left after a reset or a failed read");
    }

    // What the library writes, it reads back; and a document read back writes the same file
    // again. (The first file may differ from the second: a document read from an outside file
    // can hold what writing tidies, such as text in pieces or an empty CDATA section.)
    void RoundTrip() {
        const Files& f = Paths();
        if (!Outcome(KVZ_writeFile(f.document.c_str()))) return;
        const std::string root = RootOf(f.document);
        Require(KVZ_readFile(f.document.c_str(), root.c_str()) != 0, "a written file reads back");
        Require(KVZ_writeFile(f.other.c_str()) != 0, "a document read back can be written");
        Require(KVZ_readFile(f.other.c_str(), root.c_str()) != 0, "a written file reads back");
        Require(KVZ_writeFile(f.document.c_str()) != 0, "a document read back can be written");
        Require(FileBytes(f.document) == FileBytes(f.other),
                "a document read back writes the same file again");
    }

    static std::string RootOf(const std::string& file) {
        pugi::xml_document document;
        Require(static_cast<bool>(document.load_file(file.c_str())), "a written file parses");
        return document.document_element().name();
    }

    static constexpr unsigned char kFirstFill = 0x5A;
    static constexpr unsigned char kSecondFill = 0xC3;

    InputBytes& input_;
    FencedBuffer buffer_;
    FencedBuffer other_;
    int32_t number_ = 0;
    std::string error_;  // what getLastError must answer
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputBytes input(data, size);
    Session(input).Run();
    return 0;
}

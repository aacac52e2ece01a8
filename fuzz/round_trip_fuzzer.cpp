// What the library owns, on a file of arbitrary bytes: a document it reads, it writes; what it
// wrote reads back to the same values; and writing that again gives the same bytes. No other
// reader is asked: the file it wrote is walked with pugixml only for the names of its groups.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "file_bytes.h"
#include "harness.h"
#include "kvzdll.h"

namespace {

// The name of the first start tag: the root the file is read for.
std::string FirstStartTag(std::string_view input) {
    for (std::size_t at = input.find('<'); at != std::string_view::npos; at = input.find('<', at + 1)) {
        const std::size_t start = at + 1;
        if (start == input.size() || std::strchr("!?/ \t\r\n>", input[start]) != nullptr) continue;
        const std::size_t end = input.find_first_of(" \t\r\n/>", start);
        return std::string(input.substr(start, end == std::string_view::npos ? end : end - start));
    }
    return {};
}

// A value that the cursor gave: where, and the value, or nothing when the call failed.
struct Reached {
    std::string where;
    std::optional<std::string> value;

    bool operator==(const Reached&) const = default;
};

std::optional<std::string> Value(const char* name) {
    char buffer[KVZ_VALUE_SIZE + 1] = {};
    if (KVZ_getAttribute(name, buffer) == 0) return std::nullopt;
    return std::string(buffer, strnlen(buffer, KVZ_VALUE_SIZE));
}

// Every value of the selected group at level, and of its groups below, by the names that element,
// the same group in the written file, has.
void Collect(const pugi::xml_node& element, std::int32_t level, const std::string& where,
             std::vector<Reached>& values) {
    values.push_back({where, Value(element.name())});
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        values.push_back({where + " " + attribute.name(), Value(attribute.name())});
    }
    std::map<std::string, int> seen;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const int index = ++seen[child.name()];
        const std::string at = where + "/" + child.name() + "[" + std::to_string(index) + "]";
        const bool selected = index == 1 ? KVZ_getFrstGroup(child.name(), level + 1) != 0
                                         : KVZ_getNextGroup(child.name(), level + 1) != 0;
        Require(selected, "every group written is there to select");
        Collect(child, level + 1, at, values);
    }
}

std::vector<Reached> Values(const pugi::xml_document& written, const std::string& root) {
    std::vector<Reached> values;
    Require(KVZ_getFrstGroup(root.c_str(), 0) != 0, "the root of a document read is there to select");
    Collect(written.document_element(), 0, "/" + root, values);
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kInput = PrivateFolder() + "/input.xml";
    static const std::string kFirst = PrivateFolder() + "/first.xml";
    static const std::string kSecond = PrivateFolder() + "/second.xml";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string root = FirstStartTag(input);
    PutFile(kInput, input);
    if (root.empty() || KVZ_readFile(kInput.c_str(), root.c_str()) == 0) {
        Require(KVZ_reset() != 0, "reset always succeeds");
        return 0;
    }
    Require(KVZ_writeFile(kFirst.c_str()) != 0, "a document read can be written");
    const std::string first = FileBytes(kFirst);
    pugi::xml_document written;
    Require(written.load_buffer(first.data(), first.size(), pugi::parse_default | pugi::parse_declaration),
            "what the library writes is well-formed");
    const std::vector<Reached> read = Values(written, root);

    Require(KVZ_readFile(kFirst.c_str(), root.c_str()) != 0, "what the library writes, it reads");
    Require(Values(written, root) == read, "a document written reads back to the same values");
    Require(KVZ_writeFile(kSecond.c_str()) != 0, "a document read back can be written");
    Require(FileBytes(kSecond) == first, "writing what was read back gives the same bytes");
    Require(KVZ_reset() != 0, "reset always succeeds");
    return 0;
}

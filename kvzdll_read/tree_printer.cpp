#include "tree_printer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "escapes.h"
#include "kvzdll.h"
#include "messages.h"

namespace kvzdll_read {
namespace {

// A buffer that the library fills, as KVZ_getAttribute does: NUL-terminated when shorter.
class Buffer {
public:
    char* Data() { return bytes_; }
    std::string_view Text() const { return {bytes_, strnlen(bytes_, sizeof bytes_)}; }

private:
    char bytes_[KVZ_VALUE_SIZE] = {};
};

class Printer {
public:
    Printer(const char* fileName, std::FILE* out) : fileName_(fileName), out_(out) {}

    // The selected group, at level.
    void PrintGroup(int32_t level) {
        const std::string indent(2 * static_cast<std::size_t>(level), ' ');
        Buffer name;
        const bool named = KVZ_getGroupName(level, name.Data()) != 0;
        if (!named) Unshown();
        std::fprintf(out_, "%s%s\n", indent.c_str(), named ? std::string(name.Text()).c_str() : "?");
        int32_t count = 0;
        if (KVZ_getAttCount(&count) == 0) Unshown();
        for (int32_t index = 0; index < count; ++index) {
            Buffer attribute;
            Buffer value;
            if (KVZ_getAttByPos(index, attribute.Data(), value.Data()) == 0) {
                Unshown();
                continue;
            }
            PrintValue(indent + "  @" + std::string(attribute.Text()) + " = ", value.Text());
        }
        if (!named) return;
        Buffer text;
        if (KVZ_getAttribute(std::string(name.Text()).c_str(), text.Data()) == 0) {
            Unshown();
        } else if (!text.Text().empty()) {
            PrintValue(indent + "  = ", text.Text());
        }
    }

    bool Whole() const { return whole_; }

private:
    void PrintValue(const std::string& head, std::string_view value) {
        const std::string escaped = shared_text::Escaped(value, shared_text::EscapeForm::kShownValue);
        std::fprintf(out_, "%s%s\n", head.c_str(), escaped.c_str());
    }

    // What the last call could not give, and why.
    void Unshown() {
        whole_ = false;
        Complain(std::string(fileName_) + ": " + LastError());
    }

    const char* fileName_;
    std::FILE* out_;
    bool whole_ = true;
};

}  // namespace

bool PrintTree(const char* fileName, std::FILE* out) {
    Printer printer(fileName, out);
    // Depth first, without recursion, from the root that the read selected: down to the first
    // child while there is one, else on to the next group at the deepest level that has one.
    int32_t level = 0;
    while (level >= 0) {
        printer.PrintGroup(level);
        if (KVZ_getFrstChild(level + 1) != 0) {
            ++level;
            continue;
        }
        while (level >= 0 && KVZ_getNextChild(level) == 0) --level;
    }
    return printer.Whole();
}

}  // namespace kvzdll_read

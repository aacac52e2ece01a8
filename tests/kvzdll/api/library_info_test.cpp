// Date, version, the last error before any failure, and the list of exports.

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include <string>

#include "file_bytes.h"
#include "kvzdll.h"
#include "shared_text.h"

// These tests touch no files, so they need no folder of their own (and the death test's child,
// which ends with exit, would leave one behind).
namespace {

std::string Taken(char* text) {
    std::string result = text != nullptr ? std::string(text, SharedTextLength(text)) : "(null)";
    KVZ_freeText(text);
    return result;
}

// The entry points that include/kvzdll.h declares, of one kind: "provided", or "declared" (and not
// provided), as the build took them from the header for the library's export list; or its
// version nodes ("node").
std::set<std::string> HeaderEntryPoints(const std::string& kind) {
    std::set<std::string> names;
    std::ifstream in(KVZDLL_ENTRY_POINTS);
    for (std::string itsKind, name; in >> itsKind >> name;) {
        if (itsKind == kind) names.insert(name);
    }
    return names;
}

// The T at offset in bytes; a zero T, and a failed test, past their end.
template <typename T>
T At(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset > bytes.size() || bytes.size() - offset < sizeof value) {
        ADD_FAILURE() << "read past the end of the file, at " << offset;
        return value;
    }
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The symbols that the ELF shared library at path defines in its dynamic symbol table for others
// to find: every global or weak one that is not merely used.
std::set<std::string> ExportedSymbols(const std::string& path) {
    const std::string bytes = FileBytes(path);
    std::set<std::string> names;
    const auto header = At<Elf64_Ehdr>(bytes, 0);
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const auto section = At<Elf64_Shdr>(bytes, header.e_shoff + i * header.e_shentsize);
        if (section.sh_type != SHT_DYNSYM) continue;
        const auto strings = At<Elf64_Shdr>(bytes, header.e_shoff + section.sh_link * header.e_shentsize);
        for (std::size_t offset = section.sh_offset; offset < section.sh_offset + section.sh_size;
             offset += sizeof(Elf64_Sym)) {
            const auto symbol = At<Elf64_Sym>(bytes, offset);
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
            const std::size_t name = strings.sh_offset + symbol.st_name;
            EXPECT_LT(name, bytes.size());
            if (name < bytes.size()) names.insert(bytes.c_str() + name);
        }
    }
    return names;
}

TEST(LibraryInfoTest, DateAndVersion) {
    EXPECT_EQ(Taken(KVZ_getDate()), KVZDLL_RELEASE_DATE);
    EXPECT_EQ(Taken(KVZ_getVersion()), KVZDLL_VERSION);
}

// Runs in a fresh process, so that no earlier test has set an error.
TEST(LibraryInfoTest, LastErrorIsEmptyBeforeAnyFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(Taken(KVZ_getLastError()).empty() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The library's dynamic symbol table is exactly the entry points that its header provides and
// the names of their version nodes: none is missing, and neither the declared-only ones nor
// anything of its inside is exported.
TEST(LibraryInfoTest, ExportsExactlyTheEntryPointsItsHeaderProvides) {
    std::set<std::string> expected = HeaderEntryPoints("provided");
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(HeaderEntryPoints("declared").empty());
    const std::set<std::string> nodes = HeaderEntryPoints("node");
    ASSERT_FALSE(nodes.empty());
    expected.insert(nodes.begin(), nodes.end());
    EXPECT_EQ(ExportedSymbols(KVZDLL_FILE), expected);
}

}  // namespace

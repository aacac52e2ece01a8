// The reader's large blocks in mappings of the library's own: what is mapped, what is kept once
// freed and taken again, and what goes back to the system.

#include "page_mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "file_bytes.h"
#include "temp_folder.h"
#include "tree.h"
#include "xml_reader.h"

namespace {

using kvzdll::AllocateBytes;
using kvzdll::FreeBytes;
using kvzdll::KeptMappingBytes;
using kvzdll::ReleaseKeptMappings;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Every test starts with nothing kept, whatever ran before it.
class PageMappingTest : public ::testing::Test {
protected:
    void SetUp() override { ReleaseKeptMappings(0); }
    void TearDown() override { ReleaseKeptMappings(0); }
};

bool Aligned(const char* bytes) { return reinterpret_cast<std::uintptr_t>(bytes) % kvzdll::kHugePage == 0; }

TEST_F(PageMappingTest, ALargeBlockIsMappedAlignedAndKeptForTheNextThatFits) {
    char* first = AllocateBytes(5 * kMiB);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Aligned(first));
    std::memset(first, 'x', 5 * kMiB);
    FreeBytes(first);
    // Rounded up to whole 2 MiB pages.
    EXPECT_EQ(KeptMappingBytes(), 6 * kMiB);

    char* second = AllocateBytes(4 * kMiB + 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(KeptMappingBytes(), 0U);
    FreeBytes(second);
}

TEST_F(PageMappingTest, AKeptMappingIsNotTakenForABlockOfLessThanHalfItsSize) {
    char* large = AllocateBytes(16 * kMiB);
    ASSERT_NE(large, nullptr);
    FreeBytes(large);
    char* small = AllocateBytes(6 * kMiB);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(KeptMappingBytes(), 16 * kMiB);
    FreeBytes(small);
}

TEST_F(PageMappingTest, GivingBackBeyondABoundGoesLargestFirst) {
    char* small = AllocateBytes(2 * kMiB);
    char* large = AllocateBytes(8 * kMiB);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    FreeBytes(small);
    FreeBytes(large);
    ASSERT_EQ(KeptMappingBytes(), 10 * kMiB);

    ReleaseKeptMappings(4 * kMiB);
    EXPECT_EQ(KeptMappingBytes(), 2 * kMiB);
    EXPECT_EQ(AllocateBytes(2 * kMiB), small);
    FreeBytes(small);
}

TEST_F(PageMappingTest, ASmallBlockComesFromMallocAndIsNeverKept) {
    char* bytes = AllocateBytes(kvzdll::kMappedFrom - 1);
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 'x';
    FreeBytes(bytes);
    EXPECT_EQ(KeptMappingBytes(), 0U);
    FreeBytes(nullptr);
}

// A block grown past the bound moves into a mapping with its bytes; one grown within its
// mapping stays where it is.
TEST_F(PageMappingTest, ResizingKeepsTheBytes) {
    char* bytes = AllocateBytes(kMiB);
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 'a', kMiB);
    char* grown = kvzdll::ResizeBytes(bytes, kMiB, 3 * kMiB);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(Aligned(grown));
    EXPECT_EQ(std::string(grown, kMiB), std::string(kMiB, 'a'));
    EXPECT_EQ(kvzdll::ResizeBytes(grown, 3 * kMiB, 4 * kMiB), grown);
    FreeBytes(grown);
}

// The tree's arrays, the file's bytes and the reader's scratch are mapped: a read that replaces a
// document of the same size takes every mapping of the one before again, and a read gives back
// what it did not take of them.
TEST_F(PageMappingTest, AReadTakesTheMappingsOfTheReadBeforeIt) {
    const TempFolder folder;
    std::string document = "<r>\n";
    while (document.size() < 6 * kMiB) document += "  <item id=\"1\">a value</item>\n";
    document += "</r>\n";
    const std::string large = folder.File("large.xml");
    const std::string small = folder.File("small.xml");
    ASSERT_TRUE(PutFileBytes(large, document));
    ASSERT_TRUE(PutFileBytes(small, "<r/>"));

    kvzdll::Tree tree;
    kvzdll::ReadDocument(tree, large.c_str(), "r");
    // What the read outgrew and its scratch: the root's whitespace, one piece an item.
    const std::size_t scratch = KeptMappingBytes();
    EXPECT_GT(scratch, 0U);
    kvzdll::ReadDocument(tree, large.c_str(), "r");
    EXPECT_EQ(KeptMappingBytes(), scratch);
    EXPECT_EQ(tree.Attributes(tree.FirstElement(tree.Root())).front().Value(), "1");

    tree.Clear();
    EXPECT_GT(KeptMappingBytes(), scratch + 6 * kMiB);
    kvzdll::ReadDocument(tree, small.c_str(), "r");
    EXPECT_EQ(KeptMappingBytes(), 0U);
}

}  // namespace

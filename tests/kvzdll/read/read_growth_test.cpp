// A read's time grows in proportion to its document, whatever the document's shape: each shape
// read at its size and at eight times it. Work in proportion gives a ratio of about 8, work that
// grows with the square of the size 64; the bound in between leaves room for a busy machine.

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <string>

#include "document_shapes.h"
#include "kvzdll_fixture.h"

namespace {

constexpr double kMostGrowth = 32;
constexpr std::size_t kFactor = 8;
constexpr int kReads = 5;
// A busy machine may slow the larger reads down by chance; work that grows with the square of
// the size is slow every time.
constexpr int kMeasurements = 3;
// A part of the bench's size, so that the test stays short.
constexpr std::size_t kPartOfBenchSize = 4;

// The seconds of one read of path. The document is let go and its memory handed back after it,
// so that every read, small or large, maps its pages afresh.
double ReadTime(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(KVZ_readFile(path, "d"), 0) << path;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    KVZ_reset();
    ::malloc_trim(0);
    return took.count();
}

// The fastest large read over the fastest small one, the two read in turn.
double Growth() {
    double small = std::numeric_limits<double>::infinity();
    double large = small;
    for (int i = 0; i < kReads; ++i) {
        small = std::min(small, ReadTime("small.xml"));
        large = std::min(large, ReadTime("large.xml"));
    }
    return large / small;
}

class ReadGrowthTest : public KvzdllTest, public ::testing::WithParamInterface<DocumentShape> {};

TEST_P(ReadGrowthTest, IsInProportionToTheDocument) {
    const DocumentShape& shape = GetParam();
    const std::size_t size = shape.size / kPartOfBenchSize;
    ASSERT_TRUE(PutFileBytes("small.xml", shape.make(size)));
    ASSERT_TRUE(PutFileBytes("large.xml", shape.make(size * kFactor)));
    double growth = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kMeasurements && growth > kMostGrowth; ++i) growth = std::min(growth, Growth());
    EXPECT_LE(growth, kMostGrowth) << shape.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReadGrowthTest, ::testing::ValuesIn(DocumentShapes()),
                         [](const ::testing::TestParamInfo<DocumentShape>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

}  // namespace

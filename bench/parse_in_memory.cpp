// What a click on the read button costs the reader itself: the two-item order file's bytes,
// already in memory, parsed into the tree and let go, by the library's reader and by pugixml's
// load_buffer (which copies the bytes as the reader does), without the system calls that get
// the file. The two take turns, in rounds of many reads each, in an order drawn each round; the
// figure is the median of the rounds' ratios. Exits with 0 when the target is met.
//   parse_in_memory [FILE]   the same for another document (an order_file one), warm: the
//                            regime where only the parse's own work counts

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "failure.h"
#include "file_bytes.h"
#include "file_contents.h"
#include "tree.h"
#include "xml_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 31;
constexpr int kReadsPerRound = 5000;
constexpr std::size_t kBytesPerRound = std::size_t{4} << 20;
// The reader / pugixml's load_buffer, at least.
constexpr double kBound = 1.3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The seconds of one read, over a round of reads.
double Round(const std::function<bool()>& read, int reads) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < reads; ++i) {
        if (!read()) {
            std::fprintf(stderr, "parse_in_memory: a read failed\n");
            std::exit(EXIT_FAILURE);
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / reads;
}

}  // namespace

int main(int argc, char** argv) {
    const bool click = argc < 2;
    const std::string bytes = FileBytes(click ? QARVEX_ORDER_XML : argv[1]);
    // A larger document: about as many bytes a round as the click's rounds parse.
    const int reads =
        click ? kReadsPerRound : std::max<int>(1, static_cast<int>(kBytesPerRound / bytes.size()));
    kvzdll::Tree tree;
    const auto kvzdllRead = [&] {
        kvzdll::FileContents contents{kvzdll::Block(kvzdll::AllocateBytes(bytes.size() + 1)), bytes.size()};
        if (!contents.bytes) return false;
        std::memcpy(contents.bytes.get(), bytes.data(), bytes.size() + 1);
        try {
            kvzdll::ReadDocument(tree, std::move(contents), "Qarvex.xml", click ? "Order" : nullptr);
        } catch (const kvzdll::Failure&) {
            return false;
        }
        tree.Clear();
        return true;
    };
    pugi::xml_document document;
    const auto pugixmlRead = [&] {
        const bool ok = static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
        document.reset();
        return ok;
    };

    std::mt19937 random(20261231);
    std::vector<double> kvzdll;
    std::vector<double> pugixml;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        double seconds[2];
        const bool kvzdllFirst = std::bernoulli_distribution(0.5)(random);
        for (const int i : {kvzdllFirst ? 0 : 1, kvzdllFirst ? 1 : 0}) {
            seconds[i] =
                Round(i == 0 ? std::function<bool()>(kvzdllRead) : std::function<bool()>(pugixmlRead), reads);
        }
        kvzdll.push_back(seconds[0]);
        pugixml.push_back(seconds[1]);
        ratios.push_back(seconds[1] / seconds[0]);
    }
    const double ratio = Median(ratios);
    const bool met = ratio >= kBound;
    std::printf("\n%s's %zu bytes in memory parsed into the tree, medians of %d rounds\n",
                click ? "The two-item order file" : argv[1], bytes.size(), kRounds);
    std::printf("          %-30s %12s %9s\n", "call", "us/read", "x pugixml");
    std::printf("          %-30s %12.3f %9.2f\n", "the library's reader", Median(kvzdll) * 1e6, ratio);
    std::printf("          %-30s %12.3f %9.2f\n", "pugixml load_buffer", Median(pugixml) * 1e6, 1.0);
    if (click) {
        std::printf("target: reader / pugixml load_buffer >= %.1f: %.2f   %s\n", kBound, ratio,
                    met ? "met" : "MISSED");
    }
    return met || !click ? EXIT_SUCCESS : EXIT_FAILURE;
}

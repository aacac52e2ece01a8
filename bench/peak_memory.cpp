/*
 * Measures the growth of a process's peak memory over one read: PeakOfRead starts the bench again
 * with kPeakOption, and PrintPeakOfRead in that child prints one number, which NumberFromChild
 * brings back.
 */
#include "peak_memory.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "child_process.h"
#include "xml_libraries.h"

namespace bench {
namespace {

std::size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    std::size_t kib = 0;
    while (status >> field) {
        if (field == "VmHWM:" && status >> kib) break;
    }
    return kib * 1024;
}

}  // namespace

int PrintPeakOfRead(std::string_view libraryName, const char* warmUp, const char* file) {
    XmlLibrary* library = LibraryNamed(libraryName);
    if (library == nullptr || !library->Load(warmUp)) return EXIT_FAILURE;
    library->Release();
    const std::size_t before = PeakResidentBytes();
    if (!library->Load(file)) return EXIT_FAILURE;
    // The peak is a high-water mark that Release does not lower, so a read that stays within what
    // the warm-up reached prints 0.
    std::printf("%zu\n", PeakResidentBytes() - before);
    return EXIT_SUCCESS;
}

std::optional<std::size_t> PeakOfRead(std::string_view library, const std::string& warmUp,
                                      const std::string& file) {
    const auto bytes = NumberFromChild({std::string(kPeakOption), std::string(library), warmUp, file});
    if (!bytes) return std::nullopt;
    return static_cast<std::size_t>(*bytes);
}

}  // namespace bench

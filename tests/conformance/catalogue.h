#pragma once
// The cases of the XML conformance suite that a processor reading no external entity can decide:
// XML 1.0, fifth edition, without namespaces.

#include <filesystem>
#include <string>
#include <vector>

enum class Expected { kNotWellFormed, kWellFormed };

struct SuiteCase {
    std::string id;
    Expected expected;
    std::filesystem::path file;
    // The canonical form of a valid document; empty when the suite gives none.
    std::filesystem::path canonical;
};

// The selected cases of the catalogue file (xmlconf.xml), in its order; throws std::runtime_error
// when the catalogue cannot be read.
std::vector<SuiteCase> StandaloneCases(const std::filesystem::path& catalogue);

#pragma once
// The files that tests/ of the source tree keeps for the tests: fixtures/ (the order document as
// the write command saves it, what a read of it shows) and the commands' transcripts.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"

// The bytes of a file under tests/ of the source tree, such as "fixtures/Qarvex.xml".
inline std::string TestFile(const std::string& path) {
    return FileBytes(std::string(QARVEX_TESTS_DIR "/") + path);
}

// The lines of a file under tests/, each without its line feed.
inline std::vector<std::string> TestFileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(TestFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Qarvex.xml after a write, byte for byte.
inline std::string OrderXml() { return TestFile("fixtures/Qarvex.xml"); }

// The lines that a read of OrderXml() shows under its heading, each as its label and its value.
struct ShownValue {
    std::string label;
    std::string value;
};

inline std::vector<ShownValue> OrderShownValues() {
    std::vector<ShownValue> shown;
    for (const std::string& line : TestFileLines("fixtures/order_values.txt")) {
        const std::size_t equals = line.find(" = ");
        shown.push_back({line.substr(0, equals), line.substr(equals + 3)});
    }
    return shown;
}

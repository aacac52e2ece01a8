#pragma once
// The files that tests/ of the source tree keeps for the tests: fixtures/ (the order document as
// the write command saves it, what a read of it shows) and the commands' transcripts.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"

// The bytes of a file under tests/ of the source tree, such as "fixtures/Qarvex.xml".
inline std::string testFile(const std::string& path) {
    return fileBytes(std::string(QARVEX_TESTS_DIR "/") + path);
}

// The lines of a file under tests/, each without its line feed.
inline std::vector<std::string> testFileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(testFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Qarvex.xml after a write, byte for byte.
inline std::string orderXml() { return testFile("fixtures/Qarvex.xml"); }

#pragma once
// The bytes of a file, for tests and fuzzers that put files in place and check what was written.

#include <filesystem>
#include <string>
#include <string_view>

std::string FileBytes(const std::filesystem::path& path);

// Creates or replaces the file at path with bytes, and nothing else; false when not all of them
// could be written.
bool PutFileBytes(const std::filesystem::path& path, std::string_view bytes);

// ASCII text as UTF-16LE behind its byte order mark: each byte followed by a zero byte.
std::string Utf16le(std::string_view ascii);

#pragma once
// The name of the first start tag of a file, found without parsing it: a file that is not
// well-formed is handed to the reader with the root it was written with, so that a refusal is
// about its mistake and not about the root.

#include <filesystem>
#include <string>

// The name in UTF-8; empty when the file has no start tag. The text is decoded from UTF-16 by its
// byte order mark or first characters, else from the encoding that its XML declaration names
// when iconv knows it.
std::string FirstStartTagName(const std::filesystem::path& file);

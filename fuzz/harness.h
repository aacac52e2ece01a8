#pragma once
// What both fuzz targets need: a check that ends the run, a folder of their own for the files
// they write, and the library's last error.

#include <string>
#include <string_view>

// Ends the run, naming the broken rule, so that the fuzzer keeps the input that broke it.
void Require(bool condition, const char* rule);

// A fresh folder of this process's own, removed at exit, which becomes the current directory
// and is named "." so that the names of the files in it are the same in every run: give libFuzzer
// its folders as absolute paths. The library makes every file it writes durable; in memory
// (/dev/shm, where there is one) that costs nothing.
const std::string& PrivateFolder();

// A shared text that the library answered, which must be there and as long as its length says;
// the text is freed.
std::string Taken(char* text);

// The text of KVZ_getLastError.
std::string LastError();

// Creates or replaces the file at path with bytes.
void PutFile(const std::string& path, std::string_view bytes);

#include "harness.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "file_bytes.h"
#include "kvzdll.h"
#include "shared_text.h"

namespace {

class Folder {
public:
    Folder() {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        path_ = (base / "kvzdll-fuzz-XXXXXX").string();
        require(::mkdtemp(path_.data()) != nullptr, "a private folder can be made");
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

void require(bool condition, const char* rule) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

const std::string& private_folder() {
    static const Folder folder;
    return folder.path();
}

std::string taken(char* text) {
    require(text != nullptr, "a text is always answered");
    std::string result(text, static_cast<std::size_t>(shared_text_length(text)));
    KVZ_freeText(text);
    require(result.find('\0') == std::string::npos, "a text answered holds no NUL");
    return result;
}

std::string last_error() { return taken(KVZ_getLastError()); }

void put_file(const std::string& path, std::string_view bytes) {
    require(putFileBytes(path, bytes), "the fuzzer can write its own files");
}

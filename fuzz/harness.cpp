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
        Require(::mkdtemp(path_.data()) != nullptr, "a private folder can be made");
        // Worked in by a name that is the same in every run: the folder's random name would
        // reach the fuzzer through the library's comparisons and change what it tries next.
        std::error_code failed;
        std::filesystem::current_path(path_, failed);
        Require(!failed, "the private folder can be worked in");
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // The folder as the current directory names it.
    const std::string& Here() const { return here_; }

private:
    std::string path_;
    std::string here_ = ".";
};

}  // namespace

void Require(bool condition, const char* rule) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

const std::string& PrivateFolder() {
    static const Folder kFolder;
    return kFolder.Here();
}

std::string Taken(char* text) {
    Require(text != nullptr, "a text is always answered");
    // The length comes from the shared text, not from strlen, so that a NUL inside is copied and
    // caught below; both reads must precede the free.
    std::string result(text, static_cast<std::size_t>(SharedTextLength(text)));
    KVZ_freeText(text);
    Require(result.find('\0') == std::string::npos, "a text answered holds no NUL");
    return result;
}

std::string LastError() { return Taken(KVZ_getLastError()); }

void PutFile(const std::string& path, std::string_view bytes) {
    Require(PutFileBytes(path, bytes), "the fuzzer can write its own files");
}

// The library loaded and unloaded as a host program does, with every fsync and fdatasync it makes
// seen: each way of closing the log syncs it, unloading included, and no descriptor outlives the
// library.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "file_bytes.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The files synced, each as its inode and its size at that moment.
std::vector<std::pair<ino_t, off_t>> synced;

using SyncCall = int (*)(int);

void RecordSync(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0) synced.emplace_back(status.st_ino, status.st_size);
}

SyncCall Real(const char* name) { return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name)); }

}  // namespace

// Exported from the test program, so that the library's calls land here first.
extern "C" {
__attribute__((visibility("default"))) int fsync(int fd) {
    RecordSync(fd);
    return Real("fsync")(fd);
}
__attribute__((visibility("default"))) int fdatasync(int fd) {
    RecordSync(fd);
    return Real("fdatasync")(fd);
}
}

namespace {

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The library loaded on its own, as dlopen gives it to a host.
class LoadedLibrary {
public:
    LoadedLibrary() : handle_(dlopen(TLXDLL_FILE, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() { Unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    void Unload() {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = nullptr;
    }
    int32_t InitStd(const char* name) {
        return Call<int32_t (*)(const char*, const char*)>("Tolvix_InitStd", name, name);
    }
    int32_t P(const char* text) { return Call<int32_t (*)(const char*)>("Tolvix_P", text); }
    int32_t Term() { return Call<int32_t (*)()>("Tolvix_Term"); }

private:
    template <typename Fn, typename... Args>
    int32_t Call(const char* name, Args... args) {
        const auto call = reinterpret_cast<Fn>(dlsym(handle_, name));
        return call != nullptr ? call(args...) : -1;
    }

    void* handle_;
};

struct Closing {
    const char* label;
    void (*close)(LoadedLibrary& library);
};

void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.label; }

class ClosingTheLog : public ::testing::TestWithParam<Closing> {
protected:
    TempFolder folder_;
};

TEST_P(ClosingTheLog, SyncsItWithItsLastLineAndLetsGoOfItsDescriptor) {
    const int before = OpenDescriptors();
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    ASSERT_EQ(library.InitStd("Qarvex"), 1);
    ASSERT_EQ(library.P("last line"), 1);
    synced.clear();
    GetParam().close(library);

    struct stat log {};
    ASSERT_EQ(stat("Qarvex.log", &log), 0);
    EXPECT_EQ(FileBytes("Qarvex.log"), "last line\n");
    {
        bool logSynced = false;
        for (const auto& [inode, size] : synced)
            logSynced = logSynced || (inode == log.st_ino && size == log.st_size);
        EXPECT_TRUE(logSynced) << synced.size() << " files synced, none the log with its last line";
    }
    library.Unload();
    EXPECT_EQ(OpenDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheLog,
    ::testing::Values(Closing{"term", [](LoadedLibrary& library) { EXPECT_EQ(library.Term(), 1); }},
                      Closing{"anotherInit",
                              [](LoadedLibrary& library) { EXPECT_EQ(library.InitStd("Other"), 1); }},
                      // A host that never calls Tolvix_Term.
                      Closing{"unload", [](LoadedLibrary& library) { library.Unload(); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LogLifetime, LoadOpenUnloadCyclesLeaveNoDescriptorOpen) {
    const TempFolder folder;
    const int before = OpenDescriptors();
    for (int cycle = 0; cycle < 200; ++cycle) {
        LoadedLibrary library;
        ASSERT_TRUE(library.Loaded()) << dlerror();
        ASSERT_EQ(library.InitStd("Qarvex"), 1);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace

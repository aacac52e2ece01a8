#include "benchmarks.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <span>

#include "file_bytes.h"
#include "kvzdll.h"
#include "xml_libraries.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// The size from which the forms' benchmarks repeat 3 times rather than as often as the others.
constexpr std::size_t kFewerRepetitionsFrom = 1'000'000;

// One of the calls that a benchmark compares: run is timed, after (letting go, syncing) is not.
struct Contender {
    std::string name;
    std::function<bool()> run;
    std::function<void()> after = [] {};
};

// Every contender once per iteration, so that all of them meet the machine in the same state,
// in an order shuffled each time: in a fixed cycle each would always follow the same one and
// inherit what it left in the caches. The seed is fixed, so every run shuffles alike.
void SideBySide(benchmark::State& state, const std::vector<Contender>& contenders) {
    static std::mt19937 random(20261222);
    std::vector<std::size_t> order(contenders.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> seconds(contenders.size());
    for (auto _ : state) {
        double iteration = 0;
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order) {
            const Clock::time_point start = Clock::now();
            const bool ok = contenders[i].run();
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            contenders[i].after();
            if (!ok) {
                state.SkipWithError((contenders[i].name + " failed").c_str());
                return;
            }
            seconds[i] += took;
            iteration += took;
        }
        state.SetIterationTime(iteration);
    }
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        state.counters[contenders[i].name] =
            benchmark::Counter(seconds[i], benchmark::Counter::kAvgIterations);
    }
}

// Memory fresh from the kernel: after each read the tree is let go and the freed memory handed
// back, so that no read runs in pages that the one before it left mapped: each starts alike.
void ReleaseAll(XmlLibrary* library) {
    library->Release();
    ::malloc_trim(0);
}

// Memory reused from the read before, as in a program that reads again and again: while it
// lives, the allocator keeps all that is freed. glibc would otherwise map every block above its
// threshold (32 MiB at most) afresh and unmap it when it is freed, so a large document's bytes
// would always be fresh.
class KeptMemory {
public:
    KeptMemory() {
        ::mallopt(M_MMAP_MAX, 0);
        ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    }
    KeptMemory(const KeptMemory&) = delete;
    KeptMemory& operator=(const KeptMemory&) = delete;
    ~KeptMemory() {
        ::mallopt(M_MMAP_MAX, kMmapMaxDefault);
        ::malloc_trim(0);
    }

private:
    static constexpr int kMmapMaxDefault = 65536;
};

void Read(benchmark::State& state, const OrderFile& file) {
    std::vector<Contender> contenders;
    for (XmlLibrary* library : XmlLibraries()) {
        contenders.push_back({std::string(library->Name()), [=] { return library->Load(file.path.c_str()); },
                              [=] { ReleaseAll(library); }});
    }
    SideBySide(state, contenders);
}

// Each contender has read the file once before the first timed read, so that from the first
// on, every read finds the memory of one before it. Each read replaces the one before, as in a
// program that reads again and again, letting go of it within its time: KVZ_reset would give
// back the library's mappings, which a read that replaces the tree keeps.
void ReadWarm(benchmark::State& state, const OrderFile& file,
              std::span<XmlLibrary* const> libraries = XmlLibraries()) {
    const KeptMemory kept;
    std::vector<Contender> contenders;
    for (XmlLibrary* library : libraries) {
        contenders.push_back(
            {std::string(library->Name()), [=] { return library->Load(file.path.c_str()); }});
    }
    for (const Contender& contender : contenders) {
        if (!contender.run()) {
            state.SkipWithError((contender.name + " failed").c_str());
            return;
        }
    }
    SideBySide(state, contenders);
    for (XmlLibrary* library : libraries) library->Release();
}

// The system calls by which KVZ_readFile gets a file's bytes, and nothing else: the look at the
// name (its links), the O_PATH open of the file it names and the look at that (no device or
// FIFO is opened), the open of that same file through /proc, one read, the two closes.
bool SystemCallsOfARead(const char* path) {
    struct stat looked {};
    if (::fstatat(AT_FDCWD, path, &looked, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const int named = ::openat(AT_FDCWD, path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (named < 0) return false;
    struct stat status {};
    char byDescriptor[sizeof "/proc/self/fd/" + 10];
    std::snprintf(byDescriptor, sizeof byDescriptor, "/proc/self/fd/%d", named);
    const int fd = ::fstat(named, &status) == 0 && S_ISREG(status.st_mode)
                       ? ::openat(AT_FDCWD, byDescriptor, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
                       : -1;
    char bytes[4096];
    const bool ok = fd >= 0 && static_cast<std::size_t>(status.st_size) < sizeof bytes &&
                    ::read(fd, bytes, static_cast<std::size_t>(status.st_size) + 1) == status.st_size;
    if (fd >= 0) ::close(fd);
    ::close(named);
    return ok;
}

// What a click on the read button costs: the small file read and let go, many times in a row;
// beside the two readers, the system calls that KVZ_readFile makes alone.
void ReadRepeated(benchmark::State& state, const OrderFile& file) {
    std::vector<Contender> contenders;
    const auto repeated = [](std::function<bool()> read) {
        return [read = std::move(read)] {
            bool ok = true;
            for (int i = 0; ok && i < kRepeatedReads; ++i) ok = read();
            return ok;
        };
    };
    for (const std::string_view name : {"KVZDLL", "pugixml"}) {
        XmlLibrary* library = LibraryNamed(name);
        contenders.push_back({std::string(name), repeated([=] {
                                  const bool ok = library->Load(file.path.c_str());
                                  library->Release();
                                  return ok;
                              })});
    }
    contenders.push_back(
        {"system calls", repeated([path = file.path] { return SystemCallsOfARead(path.c_str()); })});
    SideBySide(state, contenders);
}

// The document in another form against the plain one of as many items, both read by KVZDLL; a
// document with an internal subset is read by the two conformant parsers as well.
void ReadForm(benchmark::State& state, const OrderFile& plain, const OrderFile& form, Form kind) {
    XmlLibrary* kvzdll = LibraryNamed("KVZDLL");
    std::vector<Contender> contenders = {
        {"plain", [=] { return kvzdll->Load(plain.path.c_str()); }, [=] { ReleaseAll(kvzdll); }},
        {"KVZDLL", [=] { return kvzdll->Load(form.path.c_str()); }, [=] { ReleaseAll(kvzdll); }},
    };
    if (kind == Form::kSubset) {
        const char* path = form.path.c_str();
        contenders.push_back(
            {"libxml2", [=] { return Libxml2ReadWithSubset(path); }, [] { ::malloc_trim(0); }});
        contenders.push_back({"expat", [=] { return ExpatParse(path); }, [] { ::malloc_trim(0); }});
    }
    SideBySide(state, contenders);
}

using Sync = int (*)(int fd);

bool SyncFile(const std::string& path, Sync sync = ::fsync, int flags = O_WRONLY) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    const bool synced = fd >= 0 && sync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = written > 0;
        if (ok) done += static_cast<std::size_t>(written);
    }
    return ::close(fd) == 0 && ok;
}

// Replaces output the way KVZ_writeFile does: fill writes a temporary file beside it, which is
// synced and renamed over output, and the folder is synced, so that no crash leaves part of a
// file under the name or brings back the old one.
bool Replace(const std::string& output, Sync sync, const std::function<bool(const std::string&)>& fill) {
    const std::string temporary = output + ".new";
    const std::string folder = std::filesystem::path(output).parent_path().string();
    return fill(temporary) && SyncFile(temporary, sync) && ::rename(temporary.c_str(), output.c_str()) == 0 &&
           SyncFile(folder.empty() ? "." : folder, ::fsync, O_RDONLY | O_DIRECTORY);
}

// Every library writes the same tree, so the figures compare only if the files come out the
// same size: the XML declarations differ by a few bytes, the rest must not.
bool SameSize(const std::string& written, const OrderFile& file) {
    const auto size = static_cast<double>(std::filesystem::file_size(written));
    return size > 0.999 * static_cast<double>(file.bytes) && size < 1.001 * static_cast<double>(file.bytes);
}

// Each contender saves to a file of its own. Every save replaces a file of the document's size
// that is on the disk, as a user's earlier save would be: replacing one whose pages never
// reached the disk costs far less than anything real, and a save that does not sync itself
// would get that for free. The files are checked and removed at the end.
void Write(benchmark::State& state, const OrderFile& file, const std::string& folder) {
    const auto libraries = XmlLibraries();
    for (XmlLibrary* library : libraries) {
        if (!library->Load(file.path.c_str())) {
            state.SkipWithError("a library refused the document");
            return;
        }
    }
    const std::string bytes = FileBytes(file.path);
    const auto outputOf = [&](const std::string& name) { return folder + "/written-by-" + name + ".xml"; };
    std::vector<Contender> contenders;
    // save writes the document to the path that it is given.
    const auto add = [&](const std::string& name, const std::function<bool(const std::string&)>& save) {
        const std::string output = outputOf(name);
        std::filesystem::copy_file(file.path, output, std::filesystem::copy_options::overwrite_existing);
        SyncFile(output);
        contenders.push_back({name, [=] { return save(output); }, [=] { SyncFile(output); }});
    };
    const auto savedBy = [](XmlLibrary* library) {
        return [=](const std::string& path) { return library->Save(path.c_str()); };
    };
    const auto fromMemory = [&](const std::string& path) { return WriteBytes(path, bytes); };
    for (XmlLibrary* library : libraries) add(std::string(library->Name()), savedBy(library));
    add("pugixml+fsync",
        [=](const std::string& path) { return Replace(path, ::fsync, savedBy(LibraryNamed("pugixml"))); });
    add("write+fsync", [=](const std::string& path) { return Replace(path, ::fsync, fromMemory); });
    add("write+fdatasync", [=](const std::string& path) { return Replace(path, ::fdatasync, fromMemory); });

    SideBySide(state, contenders);
    for (const Contender& contender : contenders) {
        const std::string output = outputOf(contender.name);
        if (!SameSize(output, file)) {
            state.SkipWithError((contender.name + " saved a document of another size").c_str());
        }
        std::filesystem::remove(output);
    }
    for (XmlLibrary* library : libraries) library->Release();
}

// The cursor over every item, each value fetched as the read command fetches them.
std::size_t WalkItems() {
    char value[KVZ_VALUE_SIZE];
    std::size_t items = 0;
    for (int32_t more = KVZ_getFrstGroup("ITEM", 1); more != 0; more = KVZ_getNextGroup("ITEM", 1)) {
        const int32_t ok = KVZ_getAttribute("ID", value) & KVZ_getFrstGroup("Part-number", 2) &
                           KVZ_getAttribute("Part-number", value) & KVZ_getAttribute("warehouse", value) &
                           KVZ_getFrstGroup("Description", 2) & KVZ_getAttribute("Description", value) &
                           KVZ_getFrstGroup("Quantity", 2) & KVZ_getAttribute("Quantity", value);
        if (ok == 0) return 0;
        ++items;
    }
    return items;
}

void Walk(benchmark::State& state, const OrderFile& file) {
    if (KVZ_readFile(file.path.c_str(), "Order") == 0) {
        state.SkipWithError("KVZDLL refused the document");
        return;
    }
    SideBySide(state, {{"KVZDLL", [&] { return WalkItems() == file.items; }}});
    KVZ_reset();
}

// One pass over the bytes in memory, looking for a byte that is not there.
void MemchrFloor(benchmark::State& state, const OrderFile& file) {
    const std::string bytes = FileBytes(file.path);
    SideBySide(state, {{"memchr", [&] {
                            const void* found = std::memchr(bytes.data(), '\x7f', bytes.size());
                            benchmark::DoNotOptimize(found);
                            return found == nullptr;
                        }}});
}

}  // namespace

void RegisterBenchmarks(const Documents& documents, const std::vector<std::string>& operations,
                        const std::string& folder) {
    const auto add = [&](const std::string& operation, std::size_t items, auto run) {
        if (!operations.empty() &&
            std::find(operations.begin(), operations.end(), operation) == operations.end()) {
            return static_cast<benchmark::internal::Benchmark*>(nullptr);
        }
        const std::string name = operation + "/" + std::to_string(items);
        return benchmark::RegisterBenchmark(name.c_str(), run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("read-repeated", documents.twoItems.items,
        [file = documents.twoItems](benchmark::State& state) { ReadRepeated(state, file); });
    for (std::size_t at = 0; at < documents.plain.size(); ++at) {
        const OrderFile& file = documents.plain[at];
        add("read", file.items, [=](benchmark::State& state) { Read(state, file); });
        add("read-warm", file.items, [=](benchmark::State& state) { ReadWarm(state, file); });
        // Text in other scripts against pugixml alone, which reads it at its plain speed.
        if (const auto cjk = documents.forms.find(Form::kCjk); cjk != documents.forms.end()) {
            add("read-warm-cjk", file.items, [form = cjk->second[at]](benchmark::State& state) {
                static XmlLibrary* const kPair[] = {LibraryNamed("KVZDLL"), LibraryNamed("pugixml")};
                ReadWarm(state, form, kPair);
            });
        }
        for (const auto& [kind, files] : documents.forms) {
            const OrderFile& form = files[at];
            auto* registered =
                add(std::string("read-") + FormName(kind), file.items,
                    [=, kind = kind](benchmark::State& state) { ReadForm(state, file, form, kind); });
            // The largest forms take seconds a read today: fewer repetitions keep the run short.
            if (registered != nullptr && file.items >= kFewerRepetitionsFrom) registered->Repetitions(3);
        }
        add("write", file.items, [=](benchmark::State& state) { Write(state, file, folder); });
        add("walk", file.items, [=](benchmark::State& state) { Walk(state, file); });
        add("floor", file.items, [=](benchmark::State& state) { MemchrFloor(state, file); });
    }
}

}  // namespace bench

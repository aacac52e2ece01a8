#include "platform/library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "platform/runtime_error.h"

namespace platform {

namespace {

// The name the library's callers know the entry point by: 4 bytes for each 32-bit argument.
std::string decoratedName(const char* exportedName, int argumentCount) {
    return "_" + std::string(exportedName) + "@" + std::to_string(4 * argumentCount);
}

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/'));
}

}  // namespace

std::string libraryFolder() {
    const std::string bin = executableFolder();
    return bin.substr(0, bin.rfind('/')) + "/lib";
}

void* Library::handle() {
    if (handle_ == nullptr) {
        path_ = libraryFolder() + "/lib" + name_ + ".so";
        // An absolute path: the dynamic loader's own search, current directory included, never runs.
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return handle_;
}

void* Library::entryPoint(const char* exportedName, int argumentCount) {
    if (handle() == nullptr) {
        const char* reason = dlerror();
        raiseRuntimeError("cannot load library \"" + std::string(name_) + "\" from \"" + path_ +
                          "\" for entry point \"" + decoratedName(exportedName, argumentCount) +
                          "\": " + (reason ? reason : "unknown reason"));
    }
    dlerror();
    void* address = dlsym(handle_, exportedName);
    if (address == nullptr) {
        raiseRuntimeError("entry point \"" + decoratedName(exportedName, argumentCount) +
                          "\" (exported as \"" + exportedName + "\") not found in library \"" +
                          name_ + "\" (\"" + path_ + "\")");
    }
    return address;
}

}  // namespace platform

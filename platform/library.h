#pragma once
// Shared libraries loaded by name on first use, from the library folder beside the program's bin
// folder (lib/x86_64-linux-gnu in a /usr install, lib in the build tree; the build names it).
//
// A library is named without prefix or suffix, and with the soname's version of the interface
// that the program calls ("KVZDLL" and 1 are <prefix>/lib/x86_64-linux-gnu/libKVZDLL.so.1). It is
// only ever opened by that absolute path: never from the current directory, where the program
// reads and writes files and a library dropped beside them must not run, nor from the loader's
// search path or a path built from input. A library or entry point that cannot be found is a
// run-time error that ends the program.

#include <string>

namespace platform {

class Library {
public:
    Library(const char* name, int soVersion) : name_(name), soVersion_(soVersion) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of the exported entry point; argumentCount names it in messages the way
    // callers know it ("_KVZ_newFile@4").
    void* EntryPoint(const char* exportedName, int argumentCount);

private:
    void* Handle();

    const char* name_;
    int soVersion_;
    std::string path_;
    void* handle_ = nullptr;
    std::string loadFailure_;  // why the library could not be loaded
};

// The entry point typed as the function pointer Fn, its arity taken from Fn.
template <typename Fn>
Fn EntryPoint(Library& library, const char* exportedName);

template <typename Result, typename... Args>
struct Arity;
template <typename Result, typename... Args>
struct Arity<Result (*)(Args...)> {
    static constexpr int kValue = sizeof...(Args);
};

template <typename Fn>
Fn EntryPoint(Library& library, const char* exportedName) {
    return reinterpret_cast<Fn>(library.EntryPoint(exportedName, Arity<Fn>::kValue));
}

}  // namespace platform

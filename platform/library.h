#pragma once
// Shared libraries loaded by name on first use, from lib/qarvex beside the program's bin folder:
// a folder of their own, which the system's loader never searches.
//
// A library is named without prefix or suffix ("KVZDLL" is lib/qarvex/libKVZDLL.so). It is never
// looked for in the current directory nor on a path built from input: the program reads and writes
// files there, and a library dropped beside them must not run. A library or entry point that cannot
// be found is a run-time error that ends the program.

#include <string>

namespace platform {

class Library {
public:
    explicit Library(const char* name) : name_(name) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of the exported entry point; argumentCount names it in messages the way
    // callers know it ("_KVZ_newFile@4").
    void* EntryPoint(const char* exportedName, int argumentCount);

private:
    void* Handle();

    const char* name_;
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

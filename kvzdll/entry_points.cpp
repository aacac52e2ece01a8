// The C interface: argument checks, the last error and the shared texts, around one Document.
// No exception leaves an entry point.

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "document.h"
#include "failure.h"
#include "kvzdll.h"
#include "shared_text.h"

namespace {

kvz::Document document;
std::string last_error;

void set_last_error(const char* text) noexcept {
    try {
        last_error = text;
    } catch (...) {
        // Short enough for the string's own storage: this assignment never allocates.
        last_error = "out of memory";
    }
}

// Runs call; answers 1, or 0 after setting the last error from what it threw.
template <typename Call>
int32_t run(Call call) noexcept {
    try {
        call();
        return 1;
    } catch (const std::bad_alloc&) {
        set_last_error("out of memory");
    } catch (const std::exception& failure) {
        set_last_error(failure.what());
    } catch (...) {
        set_last_error("unexpected failure inside the library");
    }
    return 0;
}

template <typename Text>
Text* required(Text* argument, const char* what) {
    if (argument == nullptr) throw kvz::Failure(std::string(what) + " is missing (null pointer)");
    return argument;
}

char* shared(std::string_view text) noexcept {
    return shared_text_new(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

extern "C" {

int32_t KVZ_newFile(const char* root) {
    return run([&] { document.create(required(root, "the root name")); });
}

int32_t KVZ_newGroup(const char* name) {
    return run([&] { document.add_group(required(name, "the group name")); });
}

int32_t KVZ_newAttribute(const char* name) {
    return run([&] { document.add_attribute(required(name, "the attribute name")); });
}

int32_t KVZ_putGroup(const char* name, const char* value) {
    return run([&] { document.put_text(required(name, "the group name"), required(value, "the text")); });
}

int32_t KVZ_putAttribute(const char* name, const char* value) {
    return run([&] {
        document.put_attribute(required(name, "the attribute name"), required(value, "the attribute value"));
    });
}

int32_t KVZ_getFrstGroup(const char* name, int32_t level) {
    return run([&] { document.select_first(required(name, "the group name"), level); });
}

int32_t KVZ_getNextGroup(const char* name, int32_t level) {
    return run([&] { document.select_next(required(name, "the group name"), level); });
}

int32_t KVZ_getAttribute(const char* name, char* buffer) {
    return run([&] {
        document.get(required(name, "the name"), required(buffer, "the value buffer"), KVZ_VALUE_SIZE);
    });
}

int32_t KVZ_readFile(const char* fileName, const char* root) {
    return run([&] {
        const char* file = required(fileName, "the file name");
        const char* expected = required(root, "the root name");
        document.read(file, expected);
    });
}

int32_t KVZ_writeFile(const char* fileName) {
    return run([&] { document.write(required(fileName, "the file name")); });
}

int32_t KVZ_reset(void) {
    return run([] { document.reset(); });
}

char* KVZ_getLastError(void) { return shared(last_error); }

char* KVZ_getDate(void) { return shared(KVZDLL_RELEASE_DATE); }

char* KVZ_getVersion(void) { return shared(KVZDLL_VERSION); }

void KVZ_freeText(char* text) { shared_text_free(text); }

}  // extern "C"

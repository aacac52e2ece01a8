// The C interface: argument checks, the last error and the shared texts, around one Document.
// No exception leaves an entry point, and each call on the document runs whole under the library's one lock.

#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "document.h"
#include "failure.h"
#include "kvzdll.h"
#include "page_mapping.h"
#include "shared_text.h"

namespace {

// The document, its selection and the last error are the process's, shared by all its threads:
// each call holds this lock from its first step to its last.
std::mutex callLock;
// Holds no document at the start, so selecting fails until KVZ_newFile, KVZ_readFile or
// KVZ_readAnyFile succeeds.
kvzdll::Document document;
// A successful call leaves this as it was, so it describes the latest failure in whichever thread
// and means something only after an answer of 0.
std::string lastError;

// Run's handlers call this with the lock held. Nothing may escape it, since an exception thrown
// there would end the process.
void SetLastError(const char* text) noexcept {
    try {
        lastError = text;
    } catch (...) {
        // Short enough for the string's own storage: this assignment never allocates.
        lastError = "out of memory";
    }
}

// Runs call; answers 1, or 0 after setting the last error from what it threw.
template <typename Call>
int32_t Run(Call call) noexcept {
    // The lock outlives the handlers below, so the last error is written under it too. The mutex
    // is not recursive: call must not use an entry point that takes the lock again.
    const std::lock_guard lock(callLock);
    try {
        call();
        return 1;
    } catch (const std::bad_alloc&) {
        // This handler precedes the one for std::exception, its base class, which would otherwise
        // catch it first.
        SetLastError("out of memory");
    } catch (const std::exception& failure) {
        SetLastError(failure.what());
    } catch (...) {
        SetLastError("unexpected failure inside the library");
    }
    return 0;
}

// Use it inside the function given to Run, which turns the throw into an answer of 0.
// KVZ_newFile(nullptr) gives "the root name is missing (null pointer)".
template <typename Text>
Text* Required(Text* argument, const char* what) {
    if (argument == nullptr) throw kvzdll::Failure(std::string(what) + " is missing (null pointer)");
    return argument;
}

char* Shared(std::string_view text) noexcept {
    return SharedTextNew(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

extern "C" {

int32_t KVZ_newFile(const char* root) {
    return Run([&] { document.Create(Required(root, "the root name")); });
}

// The parent stays selected, so the new group must be selected before it is filled: after
// KVZ_newFile("a") and KVZ_newGroup("b"), KVZ_getLastGroup("b", 1) selects it for
// KVZ_putGroup("b", "x").
int32_t KVZ_newGroup(const char* name) {
    return Run([&] { document.AddGroup(Required(name, "the group name"), ""); });
}

int32_t KVZ_newAttribute(const char* name) {
    return Run([&] { document.AddAttribute(Required(name, "the attribute name"), ""); });
}

int32_t KVZ_putGroup(const char* name, const char* value) {
    return Run([&] { document.PutText(Required(name, "the group name"), Required(value, "the text")); });
}

int32_t KVZ_putAttribute(const char* name, const char* value) {
    return Run([&] {
        document.PutAttribute(Required(name, "the attribute name"), Required(value, "the attribute value"));
    });
}

int32_t KVZ_getFrstGroup(const char* name, int32_t level) {
    return Run([&] { document.SelectFirst(Required(name, "the group name"), level); });
}

// A loop over siblings ends with 0, which also leaves nothing selected at level; start again with
// KVZ_getFrstGroup.
int32_t KVZ_getNextGroup(const char* name, int32_t level) {
    return Run([&] { document.SelectNext(Required(name, "the group name"), level); });
}

int32_t KVZ_getLastGroup(const char* name, int32_t level) {
    return Run([&] { document.SelectLast(Required(name, "the group name"), level); });
}

int32_t KVZ_newGrpPutVal(const char* name, const char* value) {
    return Run([&] { document.AddGroup(Required(name, "the group name"), Required(value, "the text")); });
}

int32_t KVZ_newAttPutVal(const char* name, const char* value) {
    return Run([&] {
        document.AddAttribute(Required(name, "the attribute name"), Required(value, "the attribute value"));
    });
}

int32_t KVZ_newComment(const char* text) {
    return Run([&] { document.AddComment(Required(text, "the comment")); });
}

int32_t KVZ_delGroup(const char* name) {
    return Run([&] { document.RemoveGroup(Required(name, "the group name")); });
}

int32_t KVZ_delAttribute(const char* name) {
    return Run([&] { document.RemoveAttribute(Required(name, "the attribute name")); });
}

int32_t KVZ_delComment(const char* text) {
    return Run([&] { document.RemoveComment(Required(text, "the comment")); });
}

// The selected group's own name asks for its text. A value of exactly KVZ_VALUE_SIZE bytes fills
// the buffer without a NUL.
int32_t KVZ_getAttribute(const char* name, char* buffer) {
    return Run([&] {
        document.Get(Required(name, "the name"), Required(buffer, "the value buffer"), KVZ_VALUE_SIZE);
    });
}

int32_t KVZ_readFile(const char* fileName, const char* root) {
    return Run([&] {
        // Separate statements fix the order of the checks: when both pointers are null, the file
        // name is the one reported.
        const char* file = Required(fileName, "the file name");
        const char* expected = Required(root, "the root name");
        document.Read(file, expected);
    });
}

int32_t KVZ_writeFile(const char* fileName) {
    return Run([&] { document.Write(Required(fileName, "the file name")); });
}

int32_t KVZ_reset(void) {
    return Run([] {
        document.Reset();
        kvzdll::ReleaseKeptMappings(kvzdll::kKeptOnReset);
    });
}

int32_t KVZ_readAnyFile(const char* fileName) {
    return Run([&] { document.Read(Required(fileName, "the file name"), nullptr); });
}

// Level 0 selects the root and level 1 its first child group.
int32_t KVZ_getFrstChild(int32_t level) {
    return Run([&] { document.SelectFirstChild(level); });
}

int32_t KVZ_getNextChild(int32_t level) {
    return Run([&] { document.SelectNextChild(level); });
}

int32_t KVZ_getGroupName(int32_t level, char* buffer) {
    return Run([&] { document.GetName(level, Required(buffer, "the name buffer"), KVZ_VALUE_SIZE); });
}

// The count is written only on success, after the check that it fits int32_t.
int32_t KVZ_getAttCount(int32_t* count) {
    return Run([&] {
        int32_t* answer = Required(count, "the count");
        const std::size_t attributes = document.AttributeCount();
        if (attributes > INT32_MAX)
            throw kvzdll::Failure("the selected group has more than 2^31 - 1 attributes");
        *answer = static_cast<int32_t>(attributes);
    });
}

// Positions run from 0 to one less than the count of KVZ_getAttCount. Both lengths are checked
// before anything is copied, so a failure leaves both buffers untouched.
int32_t KVZ_getAttByPos(int32_t index, char* name, char* value) {
    return Run([&] {
        document.GetAttribute(index, Required(name, "the name buffer"), Required(value, "the value buffer"),
                              KVZ_VALUE_SIZE);
    });
}

// The lock is held while the text is handed over, because a failing call in another thread may
// rewrite lastError's storage.
char* KVZ_getLastError(void) {
    const std::lock_guard lock(callLock);
    return Shared(lastError);
}

// The date, the version and releasing a text touch nothing the calls share.
char* KVZ_getDate(void) { return Shared(KVZDLL_RELEASE_DATE); }

char* KVZ_getVersion(void) { return Shared(KVZDLL_VERSION); }

void KVZ_freeText(char* text) { SharedTextFree(text); }

}  // extern "C"

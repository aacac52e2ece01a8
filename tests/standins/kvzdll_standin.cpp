// A KVZDLL that records every call and answers as the test tells it.

#include <algorithm>
#include <cstring>

#include "kvzdll.h"
#include "recorder.h"
#include "shared_text.h"

using recorder::quoted;

namespace {
char* shared(const std::string& s) { return shared_text_new(s.data(), int32_t(s.size())); }
}  // namespace

extern "C" {

int32_t KVZ_newFile(const char* root) { return recorder::record("KVZ_newFile", {quoted(root)}); }
int32_t KVZ_newGroup(const char* name) { return recorder::record("KVZ_newGroup", {quoted(name)}); }
int32_t KVZ_newAttribute(const char* name) { return recorder::record("KVZ_newAttribute", {quoted(name)}); }
int32_t KVZ_putGroup(const char* name, const char* value) {
    return recorder::record("KVZ_putGroup", {quoted(name), quoted(value)});
}
int32_t KVZ_putAttribute(const char* name, const char* value) {
    return recorder::record("KVZ_putAttribute", {quoted(name), quoted(value)});
}
int32_t KVZ_getFrstGroup(const char* name, int32_t level) {
    return recorder::record("KVZ_getFrstGroup", {quoted(name), std::to_string(level)});
}
int32_t KVZ_getNextGroup(const char* name, int32_t level) {
    return recorder::record("KVZ_getNextGroup", {quoted(name), std::to_string(level)});
}
int32_t KVZ_getAttribute(const char* name, char* buffer) {
    const int32_t answer = recorder::record("KVZ_getAttribute", {quoted(name)});
    const std::string value = recorder::value(name ? name : "");
    std::memcpy(buffer, value.data(), std::min<std::size_t>(value.size(), KVZ_VALUE_SIZE));
    return answer;
}
int32_t KVZ_readFile(const char* fileName, const char* root) {
    return recorder::record("KVZ_readFile", {quoted(fileName), quoted(root)});
}
int32_t KVZ_writeFile(const char* fileName) { return recorder::record("KVZ_writeFile", {quoted(fileName)}); }
int32_t KVZ_reset(void) { return recorder::record("KVZ_reset", {}); }
char* KVZ_getLastError(void) {
    recorder::record("KVZ_getLastError", {});
    return shared(recorder::lastError());
}
char* KVZ_getDate(void) {
    recorder::record("KVZ_getDate", {});
    return shared(recorder::kDate);
}
char* KVZ_getVersion(void) {
    recorder::record("KVZ_getVersion", {});
    return shared(recorder::kVersion);
}
}

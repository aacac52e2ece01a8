// A KVZDLL that records every call and answers as the test tells it.

#include <algorithm>
#include <cstring>

#include "kvzdll.h"
#include "recorder.h"
#include "shared_text.h"

using recorder::Quoted;

namespace {
char* Shared(const std::string& s) { return SharedTextNew(s.data(), int32_t(s.size())); }
}  // namespace

extern "C" {

int32_t KVZ_newFile(const char* root) { return recorder::Record("KVZ_newFile", {Quoted(root)}); }
int32_t KVZ_newGroup(const char* name) { return recorder::Record("KVZ_newGroup", {Quoted(name)}); }
int32_t KVZ_newAttribute(const char* name) { return recorder::Record("KVZ_newAttribute", {Quoted(name)}); }
int32_t KVZ_putGroup(const char* name, const char* value) {
    return recorder::Record("KVZ_putGroup", {Quoted(name), Quoted(value)});
}
int32_t KVZ_putAttribute(const char* name, const char* value) {
    return recorder::Record("KVZ_putAttribute", {Quoted(name), Quoted(value)});
}
int32_t KVZ_getFrstGroup(const char* name, int32_t level) {
    return recorder::Record("KVZ_getFrstGroup", {Quoted(name), std::to_string(level)});
}
int32_t KVZ_getNextGroup(const char* name, int32_t level) {
    return recorder::Record("KVZ_getNextGroup", {Quoted(name), std::to_string(level)});
}
int32_t KVZ_getLastGroup(const char* name, int32_t level) {
    return recorder::Record("KVZ_getLastGroup", {Quoted(name), std::to_string(level)});
}
int32_t KVZ_newGrpPutVal(const char* name, const char* value) {
    return recorder::Record("KVZ_newGrpPutVal", {Quoted(name), Quoted(value)});
}
int32_t KVZ_newAttPutVal(const char* name, const char* value) {
    return recorder::Record("KVZ_newAttPutVal", {Quoted(name), Quoted(value)});
}
int32_t KVZ_newComment(const char* text) { return recorder::Record("KVZ_newComment", {Quoted(text)}); }
int32_t KVZ_delGroup(const char* name) { return recorder::Record("KVZ_delGroup", {Quoted(name)}); }
int32_t KVZ_delAttribute(const char* name) { return recorder::Record("KVZ_delAttribute", {Quoted(name)}); }
int32_t KVZ_delComment(const char* text) { return recorder::Record("KVZ_delComment", {Quoted(text)}); }
int32_t KVZ_getAttribute(const char* name, char* buffer) {
    const int32_t answer = recorder::Record("KVZ_getAttribute", {Quoted(name)});
    const std::string value = recorder::Value(name ? name : "");
    std::memcpy(buffer, value.data(), std::min<std::size_t>(value.size(), KVZ_VALUE_SIZE));
    return answer;
}
int32_t KVZ_readAnyFile(const char* fileName) {
    return recorder::Record("KVZ_readAnyFile", {Quoted(fileName)});
}
int32_t KVZ_getFrstChild(int32_t level) {
    return recorder::Record("KVZ_getFrstChild", {std::to_string(level)});
}
int32_t KVZ_getNextChild(int32_t level) {
    return recorder::Record("KVZ_getNextChild", {std::to_string(level)});
}
int32_t KVZ_getGroupName(int32_t level, char* buffer) {
    const int32_t answer = recorder::Record("KVZ_getGroupName", {std::to_string(level)});
    if (buffer != nullptr) *buffer = '\0';
    return answer;
}
int32_t KVZ_getAttCount(int32_t* count) {
    const int32_t answer = recorder::Record("KVZ_getAttCount", {});
    if (count != nullptr) *count = 0;
    return answer;
}
int32_t KVZ_getAttByPos(int32_t index, char* name, char* value) {
    const int32_t answer = recorder::Record("KVZ_getAttByPos", {std::to_string(index)});
    if (name != nullptr) *name = '\0';
    if (value != nullptr) *value = '\0';
    return answer;
}
int32_t KVZ_readFile(const char* fileName, const char* root) {
    return recorder::Record("KVZ_readFile", {Quoted(fileName), Quoted(root)});
}
int32_t KVZ_writeFile(const char* fileName) { return recorder::Record("KVZ_writeFile", {Quoted(fileName)}); }
int32_t KVZ_reset(void) { return recorder::Record("KVZ_reset", {}); }
char* KVZ_getLastError(void) {
    recorder::Record("KVZ_getLastError", {});
    return Shared(recorder::LastError());
}
char* KVZ_getDate(void) {
    recorder::Record("KVZ_getDate", {});
    return Shared(recorder::kDate);
}
char* KVZ_getVersion(void) {
    recorder::Record("KVZ_getVersion", {});
    return Shared(recorder::kVersion);
}
}

// The program's side of KVZDLL: every entry point, resolved on its first call.

#include "forward.h"
#include "kvzdll.h"

namespace {
platform::Library kvzdll("KVZDLL", KVZDLL_SOVERSION);
}

QARVEX_FORWARD(kvzdll, int32_t, KVZ_newFile, (const char* root), (root))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_newGroup, (const char* name), (name))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_newAttribute, (const char* name), (name))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_putGroup, (const char* name, const char* value), (name, value))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_putAttribute, (const char* name, const char* value), (name, value))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_getFrstGroup, (const char* name, int32_t level), (name, level))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_getNextGroup, (const char* name, int32_t level), (name, level))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_getAttribute, (const char* name, char* buffer), (name, buffer))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_readFile, (const char* fileName, const char* root), (fileName, root))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_writeFile, (const char* fileName), (fileName))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_reset, (void), ())
QARVEX_FORWARD(kvzdll, char*, KVZ_getLastError, (void), ())
QARVEX_FORWARD(kvzdll, char*, KVZ_getDate, (void), ())
QARVEX_FORWARD(kvzdll, char*, KVZ_getVersion, (void), ())
QARVEX_FORWARD(kvzdll, void, KVZ_freeText, (char* text), (text))

QARVEX_FORWARD(kvzdll, int32_t, KVZ_getLastGroup, (const char* name, int32_t level), (name, level))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_newGrpPutVal, (const char* name, const char* value), (name, value))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_newAttPutVal, (const char* name, const char* value), (name, value))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_newComment, (const char* text), (text))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_delGroup, (const char* name), (name))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_delAttribute, (const char* name), (name))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_delComment, (const char* text), (text))

// Those the library declares but does not provide: defined so that a call fails at run time
// with the name it looked up, though the program makes none; the header marks them so that a
// call warns, and a definition must name them all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QARVEX_FORWARD(kvzdll, int32_t, KVZ_getStream, (void), ())
QARVEX_FORWARD(kvzdll, int32_t, KVZ_newStream, (const char* name, const char* value), (name, value))
QARVEX_FORWARD(kvzdll, int32_t, KVZ_PokeNewGrpPutVal, (const char* name, const char* value), (name, value))
QARVEX_FORWARD(kvzdll, int32_t, XMLteaCryptKey, (const char* key), (key))
QARVEX_FORWARD(kvzdll, int32_t, XMLteaEncrypt, (const char* text), (text))
QARVEX_FORWARD(kvzdll, int32_t, XMLteaDecrypt, (const char* text), (text))
#pragma GCC diagnostic pop

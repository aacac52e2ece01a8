/* A C program that knows the libraries only by their installed headers and libraries: it takes
   the document library's texts, reads their lengths before their first bytes, logs one, and
   releases them with the library's own routine and, as the header lets any caller, by the form
   alone; it fetches a value into a buffer the size the header gives, and calls entry points of
   both version nodes.
     c_caller VERSION DATE: the version and date that the library must report */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <kvzdll.h>
#include <tlxdll.h>

static int failures = 0;

static void expect(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

static int is(const char* text, const char* expected) { return text != NULL && strcmp(text, expected) == 0; }

/* The length that a returned text carries in the int32_t before its first byte. */
static int32_t length_of(const char* text) {
    int32_t length;
    memcpy(&length, text - sizeof length, sizeof length);
    return length;
}

int main(int argc, char** argv) {
    char* version;
    char* date;
    char* error;
    char value[KVZ_VALUE_SIZE];

    if (argc != 3) {
        fprintf(stderr, "usage: c_caller VERSION DATE\n");
        return 2;
    }
    version = KVZ_getVersion();
    date = KVZ_getDate();
    expect(is(version, argv[1]), "KVZ_getVersion answers the version");
    expect(is(date, argv[2]), "KVZ_getDate answers the date");
    expect(version != NULL && length_of(version) == (int32_t)strlen(argv[1]), "a text carries its length");

    expect(KVZ_getFrstGroup("Order", 0) == 0, "a selection without a document fails");
    error = KVZ_getLastError();
    expect(is(error, "no document to select group \"Order\" in"), "KVZ_getLastError says why");
    expect(Tolvix_InitStd("c_caller", "c_caller") != 0, "the log opens");
    expect(Tolvix_P(error) != 0, "the error is logged");
    expect(Tolvix_Term() != 0, "the log closes");

    expect(KVZ_newFile("Order") != 0 && KVZ_putGroup("Order", "1234") != 0, "a document is made");
    expect(KVZ_getAttribute("Order", value) != 0 && is(value, "1234"),
           "a value fills a buffer of KVZ_VALUE_SIZE");
    /* Entry points of the later version node, KVZDLL_1.2. */
    expect(KVZ_newGrpPutVal("Date", "2000/1/1") != 0 && KVZ_newComment("dated") != 0,
           "a group with its value and a comment are added");
    expect(KVZ_getLastGroup("Date", 1) != 0 && KVZ_getAttribute("Date", value) != 0 && is(value, "2000/1/1"),
           "the group added is selected and read");
    expect(KVZ_reset() != 0, "the document is discarded");

    expect(length_of(error) == (int32_t)strlen(error), "the error carries its length");

    KVZ_freeText(error);
    /* A caller that follows the form releases the block where it starts, with the C library. */
    free(date - sizeof(int32_t));
    KVZ_freeText(version);
    KVZ_freeText(NULL);
    if (failures == 0) puts("PASS");
    return failures == 0 ? 0 : 1;
}

/* Builds a small order document with KVZDLL, writes it to order.xml, reads it back and prints the
   value of its first item. Build and run it with:
     cc -o kvzdll_example kvzdll_example.c $(pkg-config --cflags --libs kvzdll)
     ./kvzdll_example */
#include <stdio.h>

#include <kvzdll.h>

/* Prints the reason for the last failure and releases it, as every text the library gives. */
static int failed(const char* what) {
    char* error = KVZ_getLastError();
    fprintf(stderr, "%s: %s\n", what, error != NULL ? error : "(no memory for the reason)");
    KVZ_freeText(error);
    KVZ_reset();
    return 1;
}

int main(void) {
    char value[KVZ_VALUE_SIZE];
    char* version = KVZ_getVersion();

    printf("KVZDLL %s, built against %d.%d.%d\n", version != NULL ? version : "?", KVZDLL_VERSION_MAJOR,
           KVZDLL_VERSION_MINOR, KVZDLL_VERSION_PATCH);
    KVZ_freeText(version);

    if (!KVZ_newFile("Order") || !KVZ_newGroup("Item") || !KVZ_getFrstGroup("Item", 1) ||
        !KVZ_newAttPutVal("Count", "2") || !KVZ_putGroup("Item", "Bolt"))
        return failed("building the document");
    if (!KVZ_writeFile("order.xml")) return failed("writing order.xml");

    if (!KVZ_readFile("order.xml", "Order") || !KVZ_getFrstGroup("Item", 1) ||
        !KVZ_getAttribute("Item", value))
        return failed("reading order.xml");
    /* A value of exactly KVZ_VALUE_SIZE bytes has no NUL: the precision keeps to the buffer. */
    printf("Item = %.*s\n", KVZ_VALUE_SIZE, value);
    if (!KVZ_getAttribute("Count", value)) return failed("reading Count");
    printf("Count = %.*s\n", KVZ_VALUE_SIZE, value);
    KVZ_reset();
    return 0;
}

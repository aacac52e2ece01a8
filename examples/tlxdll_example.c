/* Writes a stamped line and a plain one to example.log with TLXDLL. Build and run it with:
     cc -o tlxdll_example tlxdll_example.c $(pkg-config --cflags --libs tlxdll)
     ./tlxdll_example && cat example.log */
#include <stdio.h>

#include <tlxdll.h>

int main(void) {
    printf("TLXDLL %s, built against %d.%d.%d\n", Tolvix_Version(), TLXDLL_VERSION_MAJOR,
           TLXDLL_VERSION_MINOR, TLXDLL_VERSION_PATCH);
    /* The log is name + ".log" in the current directory. */
    if (!Tolvix_InitStd("example", "example")) {
        fprintf(stderr, "example.log cannot be opened\n");
        return 1;
    }
    /* A line break in a text is written escaped: each call is one line. */
    if (!Tolvix_StampP("started") || !Tolvix_P("one line\nnot two")) {
        fprintf(stderr, "example.log cannot be written\n");
        Tolvix_Term();
        return 1;
    }
    return Tolvix_Term() ? 0 : 1;
}

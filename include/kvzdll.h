#ifndef KVZDLL_H
#define KVZDLL_H

/* KVZDLL: an XML document library with a cursor. It holds one current document, a tree of named
   groups, each with named attributes and a text value, and a selection of one group per depth
   (the root is depth 0). The group most recently selected is the one that the put and get calls
   act on.

   Texts are narrow (UTF-8 here) and NUL-terminated. Every entry point that returns int32_t
   answers nonzero on success and 0 on failure; a failure sets the text that KVZ_getLastError
   returns. A null pointer where a text or the buffer belongs is refused and changes nothing.

   A text returned as char* is the caller's, in a form that is part of this interface: a
   length-counted string. The int32_t just before its first byte holds the number of its bytes,
   and a NUL follows the last, so it also reads as a C string. Its block, which starts at that
   length, comes from the C library's allocator (malloc). Release it once, with KVZ_freeText or
   by freeing the block where it starts (text - sizeof(int32_t)); never free(text) itself.

   The library may be called from any thread, and each call runs whole under the library's own
   lock: no call sees another half done. The one document, its selection and the last error are
   shared by all threads of a process, so a thread's selection or last error can be changed by
   another's call in between two of its own; threads that need a sequence of calls to hold
   together take a lock of their own around it.

   This header is both the library's list of exports and the program's declaration of them; it
   is plain C (C89 and later, and C++), and installed as <kvzdll.h>. Each entry point belongs to
   the version node named in the "Version node" line above it, and a link to libKVZDLL.so.1 binds
   to those nodes. */

#include <stdint.h>

/* The version of the library this header declares, which KVZ_getVersion answers too. A program
   that needs a later node's entry points can test for them here, when it is compiled. */
#define KVZDLL_VERSION_MAJOR 1
#define KVZDLL_VERSION_MINOR 3
#define KVZDLL_VERSION_PATCH 0

#if defined(KVZDLL_BUILD)
#define KVZ_API __attribute__((visibility("default")))
#else
#define KVZ_API
#endif

/* A call to an entry point that this library does not provide warns where it is compiled,
   rather than only failing to link or to be looked up. */
#if defined(__GNUC__)
#define KVZ_NOT_PROVIDED __attribute__((deprecated("not provided by KVZDLL: a call fails at run time")))
#else
#define KVZ_NOT_PROVIDED
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version node KVZDLL_1: the first release's entry points. */

/* Starts a new document whose root group is called root, and selects the root. */
KVZ_API int32_t KVZ_newFile(const char* root);

/* Adds an empty group called name as the last child of the selected group; the selection stays. */
KVZ_API int32_t KVZ_newGroup(const char* name);

/* Adds the attribute name, with the empty value, to the selected group; fails if it exists. */
KVZ_API int32_t KVZ_newAttribute(const char* name);

/* Sets the text value of the selected group, which must be called name, to value. */
KVZ_API int32_t KVZ_putGroup(const char* name, const char* value);

/* Sets the attribute name of the selected group, created by KVZ_newAttribute, to value. */
KVZ_API int32_t KVZ_putAttribute(const char* name, const char* value);

/* Selects the first group called name at depth level, among the children of the group selected
   at depth level - 1 (level 0: the root, if it is called name). Deeper selections are forgotten. */
KVZ_API int32_t KVZ_getFrstGroup(const char* name, int32_t level);

/* Selects the next group called name after the one selected at depth level. Deeper selections
   are forgotten. */
KVZ_API int32_t KVZ_getNextGroup(const char* name, int32_t level);

/* After a selection fails (these two, or KVZ_getLastGroup), nothing is selected at level or
   deeper; the selections above level stay. Until a selection succeeds, the calls that act on the
   selected group (KVZ_getAttribute, KVZ_newGroup, KVZ_newAttribute, KVZ_putGroup,
   KVZ_putAttribute and those of KVZDLL_1.2 below) fail, naming the level, and so does a
   selection below it. Without a document, with a null name or with a negative level, a
   selection fails and changes nothing. */

/* The size in bytes of the buffer that KVZ_getAttribute fills: the longest value it can return. */
#define KVZ_VALUE_SIZE 256

/* Writes into buffer (KVZ_VALUE_SIZE bytes) the selected group's text value when name is the
   group's own name, otherwise the value of its attribute name: NUL-terminated when shorter than
   KVZ_VALUE_SIZE bytes, filling the buffer without a NUL at exactly KVZ_VALUE_SIZE. Longer values
   fail and write nothing. */
KVZ_API int32_t KVZ_getAttribute(const char* name, char* buffer);

/* Loads the document in fileName, whose root group must be called root, and selects the root.
   The file must be well-formed XML 1.0 (fifth edition) in UTF-8, UTF-16 or an encoding that the
   C library's iconv knows; its internal DTD subset is applied (entities expanded, attribute
   defaults supplied, tokenized values normalised), nothing outside the file is ever opened, and
   a reference to an entity that only an unread external subset could declare stays as written.
   A group's text value is all the character data directly inside it, in order, CDATA and
   references included, except that character data made only of whitespace written as such (no
   reference, no CDATA) in a group that holds child groups is indentation and no value.
   A file that breaks a rule is refused with its line, its column and the rule.
   A read takes time and memory in proportion to the file's bytes and to what its entity
   references and attribute defaults bring in, whatever the document's shape: entity references
   nest at most 64 deep, and what references and defaults bring into the document (a default
   counted as the bytes that writing it would take) is at most 16 times the file's size, or
   32 MiB for a smaller file; a file that needs more is refused.
   After a failure no document is current. */
KVZ_API int32_t KVZ_readFile(const char* fileName, const char* root);

/* Writes the current document to fileName as UTF-8 XML, replacing an existing file atomically
   and durably. Only a regular file that the caller could write is replaced, keeping its mode and,
   as far as the process may set them, its owner and group; a symbolic link is written through. */
KVZ_API int32_t KVZ_writeFile(const char* fileName);

/* Discards the current document and its selection. */
KVZ_API int32_t KVZ_reset(void);

/* The reason for the most recent failure; the empty text before any. */
KVZ_API char* KVZ_getLastError(void);

/* The library's release date, "YYYY-MM-DD". */
KVZ_API char* KVZ_getDate(void);

/* The library's version, "major.minor.patch". */
KVZ_API char* KVZ_getVersion(void);

/* Releases a text that one of the three calls above returned; a null pointer is ignored. */
KVZ_API void KVZ_freeText(char* text);

/* Version node KVZDLL_1.2: selecting the last group, adding with a value, comments, removing.
   Each one that acts on the selected group fails as its siblings above do: without a document,
   with nothing selected, with a null text, or with a name or a value that XML cannot hold, and
   then changes nothing. */

/* Selects the last group called name at depth level, as KVZ_getFrstGroup selects the first. */
KVZ_API int32_t KVZ_getLastGroup(const char* name, int32_t level);

/* Adds a group called name, holding the text value, as the last child of the selected group;
   the selection stays. */
KVZ_API int32_t KVZ_newGrpPutVal(const char* name, const char* value);

/* Adds the attribute name with value to the selected group; fails if it exists. */
KVZ_API int32_t KVZ_newAttPutVal(const char* name, const char* value);

/* Adds a comment holding text as the last child of the selected group. A text that a comment
   cannot hold fails: one that is not UTF-8 made of XML characters, or has "--", a final "-" or
   a CR (which a read gives back as a line feed). */
KVZ_API int32_t KVZ_newComment(const char* text);

/* Removes the selected group, which must be called name, with all it holds; the root fails.
   Afterwards nothing is selected at its level or deeper, as after a failed selection. */
KVZ_API int32_t KVZ_delGroup(const char* name);

/* Removes the attribute name of the selected group; fails if there is none. */
KVZ_API int32_t KVZ_delAttribute(const char* name);

/* Removes the first comment child of the selected group whose text is text; fails if there is
   none. */
KVZ_API int32_t KVZ_delComment(const char* text);

/* Version node KVZDLL_1.3: walking a document without knowing its names. Each one fails as its
   siblings above do: without a document, with nothing selected where it looks, with a null
   pointer or with a negative level or position, and then changes nothing; a selection that
   finds nothing leaves nothing selected at its level or deeper, as KVZ_getFrstGroup does.

   After a read fails (KVZ_readFile or KVZ_readAnyFile), the last error takes one of three forms,
   which stay from release to release: "\"FILE\" line LINE, column COLUMN: RULE: what" for a file
   that breaks a rule of XML, RULE one of encoding, character, name, syntax, declaration,
   reference, entity, attribute, element; "root of \"FILE\" is \"NAME\", expected \"ROOT\"" for
   KVZ_readFile given another root; any other text says why the file could not be read. */

/* Loads the document in fileName as KVZ_readFile does, whatever its root is called. */
KVZ_API int32_t KVZ_readAnyFile(const char* fileName);

/* Selects the first group at depth level whatever its name, as KVZ_getFrstGroup selects one. */
KVZ_API int32_t KVZ_getFrstChild(int32_t level);

/* Selects the group after the one selected at depth level whatever its name, as KVZ_getNextGroup. */
KVZ_API int32_t KVZ_getNextChild(int32_t level);

/* Writes into buffer the name of the group selected at depth level, as KVZ_getAttribute writes. */
KVZ_API int32_t KVZ_getGroupName(int32_t level, char* buffer);

/* Writes into count the number of attributes of the selected group. */
KVZ_API int32_t KVZ_getAttCount(int32_t* count);

/* Writes into name and value, as KVZ_getAttribute writes, the selected group's attribute at
   position index: from 0, those its file gives in their order, those its DTD supplies, then
   those added. Fails past the last. */
KVZ_API int32_t KVZ_getAttByPos(int32_t index, char* name, char* value);

/* Declared but not provided: known to callers of the library, but not provided by this one, so
   left out of its exports, which the build takes from the declarations above this line. A call
   to one warns where it is compiled (KVZ_NOT_PROVIDED), fails to link, and fails when it is
   looked up at run time. What these do is not settled, so none of them has a meaning to rely on
   yet. Providing one is a new version node above this line: a released node never changes. */
KVZ_API KVZ_NOT_PROVIDED int32_t KVZ_getStream(void);
KVZ_API KVZ_NOT_PROVIDED int32_t KVZ_newStream(const char* name, const char* value);
KVZ_API KVZ_NOT_PROVIDED int32_t KVZ_PokeNewGrpPutVal(const char* name, const char* value);
KVZ_API KVZ_NOT_PROVIDED int32_t XMLteaCryptKey(const char* key);
KVZ_API KVZ_NOT_PROVIDED int32_t XMLteaEncrypt(const char* text);
KVZ_API KVZ_NOT_PROVIDED int32_t XMLteaDecrypt(const char* text);

#ifdef __cplusplus
}
#endif

#endif

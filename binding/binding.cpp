/*
 * Forwards document operations to the KVZ_ functions and keeps no state: the document and the
 * selected group live in the library, so the order of calls matters. Each converted text is a
 * temporary that lasts until its call returns, so the pointers passed are valid only that long.
 */
#include "binding.h"

#include <array>

#include "kvzdll.h"
#include "narrow_text.h"

namespace binding {

namespace {
bool Answer(int32_t resultFlag) { return resultFlag != 0; }
}  // namespace

bool NewFile(const QString& rootName) { return Answer(KVZ_newFile(ToNarrow(rootName).constData())); }

bool NewGroup(const QString& name) { return Answer(KVZ_newGroup(ToNarrow(name).constData())); }

bool NewAttribute(const QString& name) { return Answer(KVZ_newAttribute(ToNarrow(name).constData())); }

bool PutGroup(const QString& name, const QString& value) {
    return Answer(KVZ_putGroup(ToNarrow(name).constData(), ToNarrow(value).constData()));
}

bool PutAttribute(const QString& name, const QString& value) {
    return Answer(KVZ_putAttribute(ToNarrow(name).constData(), ToNarrow(value).constData()));
}

bool GetFirstGroup(const QString& name, int32_t level) {
    return Answer(KVZ_getFrstGroup(ToNarrow(name).constData(), level));
}

bool GetNextGroup(const QString& name, int32_t level) {
    return Answer(KVZ_getNextGroup(ToNarrow(name).constData(), level));
}

bool GetAttribute(const QString& name, QString& value) {
    // Zero-filled and new for every call: nothing of an earlier value can show through.
    std::array<char, KVZ_VALUE_SIZE> buffer{};
    // The call reads from whichever group is selected at that moment. When it fails it leaves the
    // buffer zero-filled, so value becomes empty rather than keeping its old text.
    const int32_t result = KVZ_getAttribute(ToNarrow(name).constData(), buffer.data());
    // A value that fills the buffer has no NUL; it comes back whole, never padded.
    value = TrimAtNul(FromNarrow(buffer.data(), KVZ_VALUE_SIZE));
    return Answer(result);
}

bool ReadXmlFile(const QString& fileName, const QString& rootName) {
    return Answer(KVZ_readFile(ToNarrow(fileName).constData(), ToNarrow(rootName).constData()));
}

bool WriteXmlFile(const QString& fileName) { return Answer(KVZ_writeFile(ToNarrow(fileName).constData())); }

bool ResetDocument() { return Answer(KVZ_reset()); }

QString TrimAtNul(const QString& text) {
    // indexOf gives -1 when there is no NUL. For "ID" followed by zeros it gives 2, so two
    // characters remain; a NUL at index 0 gives an empty text.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace binding

#include "binding.h"

#include <array>

#include "kvzdll.h"
#include "narrow_text.h"

namespace binding {

namespace {
bool answer(int32_t resultFlag) { return resultFlag != 0; }
}  // namespace

bool NewFile(const QString& rootName) { return answer(KVZ_newFile(toNarrow(rootName).constData())); }

bool NewGroup(const QString& name) { return answer(KVZ_newGroup(toNarrow(name).constData())); }

bool NewAttribute(const QString& name) { return answer(KVZ_newAttribute(toNarrow(name).constData())); }

bool PutGroup(const QString& name, const QString& value) {
    return answer(KVZ_putGroup(toNarrow(name).constData(), toNarrow(value).constData()));
}

bool PutAttribute(const QString& name, const QString& value) {
    return answer(KVZ_putAttribute(toNarrow(name).constData(), toNarrow(value).constData()));
}

bool GetFirstGroup(const QString& name, int32_t level) {
    return answer(KVZ_getFrstGroup(toNarrow(name).constData(), level));
}

bool GetNextGroup(const QString& name, int32_t level) {
    return answer(KVZ_getNextGroup(toNarrow(name).constData(), level));
}

bool GetAttribute(const QString& name, QString& value) {
    // Zero-filled and new for every call: nothing of an earlier value can show through.
    std::array<char, KVZ_VALUE_SIZE> buffer{};
    const int32_t result = KVZ_getAttribute(toNarrow(name).constData(), buffer.data());
    // A value that fills the buffer has no NUL; it comes back whole, never padded.
    QString text = fromNarrow(buffer.data(), KVZ_VALUE_SIZE);
    text.truncate(KVZ_VALUE_SIZE);
    value = TrimAtNul(text);
    return answer(result);
}

bool ReadXmlFile(const QString& fileName, const QString& rootName) {
    return answer(KVZ_readFile(toNarrow(fileName).constData(), toNarrow(rootName).constData()));
}

bool WriteXmlFile(const QString& fileName) { return answer(KVZ_writeFile(toNarrow(fileName).constData())); }

bool ResetDocument() { return answer(KVZ_reset()); }

QString TrimAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace binding

/*
 * Converts text with Qt's local 8-bit functions and takes over shared texts.
 */
#include "narrow_text.h"

#include "shared_text.h"

namespace binding {

QByteArray ToNarrow(const QString& text) { return text.toLocal8Bit(); }

QString FromNarrow(const char* bytes, qsizetype length) { return QString::fromLocal8Bit(bytes, length); }

QString TakeSharedText(char* text) {
    QString result = FromNarrow(text, SharedTextLength(text));
    // Freed last, because the length and the copy both read it.
    SharedTextFree(text);
    return result;
}

}  // namespace binding

#include "narrow_text.h"

#include "shared_text.h"

namespace binding {

QByteArray toNarrow(const QString& text) { return text.toLocal8Bit(); }

QString fromNarrow(const char* bytes, qsizetype length) { return QString::fromLocal8Bit(bytes, length); }

QString fromNarrow(const char* text) { return QString::fromLocal8Bit(text); }

QString takeSharedText(char* text) {
    QString result = fromNarrow(text, shared_text_length(text));
    shared_text_free(text);
    return result;
}

}  // namespace binding

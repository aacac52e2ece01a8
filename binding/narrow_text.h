#pragma once
// Window text (UTF-16) to and from narrow text in the system's narrow code page, the locale's.

#include <QByteArray>
#include <QString>

namespace binding {

// The narrow form of text; constData() is NUL-terminated.
QByteArray ToNarrow(const QString& text);

// length bytes of narrow text as a window text, NULs kept.
QString FromNarrow(const char* bytes, qsizetype length);

// A shared text handed over by a library, as a window text; the shared text is released.
QString TakeSharedText(char* text);

}  // namespace binding

#pragma once
// GoogleTest shows window texts as text, in UTF-8, instead of as arrays of 2-byte objects.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

#pragma once
// The document library as the commands use it: window texts in, true or false out.
//
// Every procedure but TrimAtNul converts its texts to narrow form and calls exactly one entry
// point of include/kvzdll.h, answering true unless it returned 0. A false answer carries no reason:
// KVZ_getLastError has it.

#include <QString>

namespace binding {

bool NewFile(const QString& rootName);
bool NewGroup(const QString& name);
bool NewAttribute(const QString& name);
bool PutGroup(const QString& name, const QString& value);
bool PutAttribute(const QString& name, const QString& value);
bool GetFirstGroup(const QString& name, int32_t level);
bool GetNextGroup(const QString& name, int32_t level);

// Fetches the selected group's text value (name is the group's own) or its attribute name into
// value, which is set whether or not the call succeeds.
bool GetAttribute(const QString& name, QString& value);

bool ReadXmlFile(const QString& fileName, const QString& rootName);
bool WriteXmlFile(const QString& fileName);
bool ResetDocument();

// text up to its first NUL character; all of text when it has none.
QString TrimAtNul(const QString& text);

}  // namespace binding

#pragma once

#include <QString>
#include <QStringList>

struct LanguageFields;

// The stored form of language records: "code;name;file;description text" under a key
// "Language_" and a number.
namespace LanguageRecords {

// The key of a new record: the last key's number plus one, or, when the last key has no number
// or that key is taken, the first free number above every numbered key, so no record is
// overwritten.
QString nextKey(const QStringList &keys);
// Fields holding ";" would shift the stored fields after them.
bool fieldFits(const QString &field);
QString storedValue(const LanguageFields &fields);
// The languages the program ships, with their files and report templates: never removed.
bool isProtected(const QString &code);

} // namespace LanguageRecords

/*
 * Builds the key and value under which a language record is stored, and tells which languages may
 * not be removed. A new key takes its number from the keys already there, read without regard to
 * letter case. storedValue joins the fields as they are, so fieldFits has to hold for each one
 * beforehand.
 */
#include "languages/LanguageRecords.h"

#include "common/Settings.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<int> keyNumber(const QString &key)
{
    const QString prefix = QString::fromLatin1(SettingsTable::LanguageKeyPrefix);
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = key.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    bool ok = false;
    const int number = digits.toInt(&ok);
    // toInt also accepts a sign, so this check turns away "Language_+5", while "Language_07" gives
    // 7.
    if (!ok || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return number;
}

bool taken(const QStringList &keys, const QString &key)
{
    return std::any_of(keys.begin(), keys.end(), [&key](const QString &other) {
        return other.compare(key, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

namespace LanguageRecords {

QString nextKey(const QStringList &keys)
{
    const QString prefix = QString::fromLatin1(SettingsTable::LanguageKeyPrefix);
    if (!keys.isEmpty()) {
        // With keys ending in 2, 5, 4 the last one suggests 5, which is taken, so the search below
        // gives 6.
        if (const std::optional<int> last = keyNumber(keys.last())) {
            const QString key = prefix + QString::number(*last + 1);
            if (!taken(keys, key))
                return key;
        }
    }
    // Starting at -1 gives an empty list the number 0.
    int highest = -1;
    for (const QString &key : keys)
        highest = std::max(highest, keyNumber(key).value_or(-1));
    return prefix + QString::number(highest + 1);
}

bool fieldFits(const QString &field)
{
    return !field.contains(u';');
}

QString storedValue(const LanguageFields &fields)
{
    return fields.code + u';' + fields.name + u';' + fields.file + u';' + fields.descriptionText;
}

} // namespace LanguageRecords

bool LanguageRecords::isProtected(const QString &code)
{
    for (const TextSetting &shipped :
         {SettingsTable::FirstLanguage, SettingsTable::EnglishLanguage}) {
        // Compared with the built-in default record, not the stored one; letter case counts.
        if (Settings::parseLanguageRecord(shipped.defaultValue).code == code)
            return true;
    }
    return false;
}

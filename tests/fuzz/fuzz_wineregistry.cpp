// A Wine registry file: reading the file and parsing its bytes agree, and a key filter only
// leaves keys out, never changes what the kept ones hold.
#include "FuzzSupport.h"
#include "platform/WineRegistryFile.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Key and value names as the lines write them, to ask both readers for.
void namesOf(const QByteArray &bytes, QStringList &keys, QStringList &values)
{
    // The sets only answer whether a name was seen; the lists keep the order in which the names
    // appear in the file.
    QSet<QString> seenKeys, seenValues;
    const QString text = QString::fromUtf8(bytes);
    // The multiline option lets ^ match at the start of each line, not only at the start of the
    // text. Being static, the pattern is compiled once for all inputs.
    static const QRegularExpression key(QStringLiteral("^\\[([^\\]]*)\\]"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression value(QStringLiteral("^\"([^\"]*)\"="),
                                          QRegularExpression::MultilineOption);
    for (auto it = key.globalMatch(text); it.hasNext();) {
        QString name = it.next().captured(1);
        // Key lines write each backslash twice, while the readers are asked with single ones:
        // [Software\\Wine] is looked up as Software\Wine.
        name.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        if (!seenKeys.contains(name)) {
            seenKeys.insert(name);
            keys.append(name);
        }
    }
    // The pattern below matches only quoted names, so the unnamed default value is added here and
    // asked for under each key.
    values.append(QString());
    for (auto it = value.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!seenValues.contains(name)) {
            seenValues.insert(name);
            values.append(name);
        }
    }
}

// Two missing values are equal and a missing one differs from a present one, even an empty one.
// Present values must agree in text and in the expand flag.
bool sameValue(const std::optional<WineRegistryFile::Value> &a,
               const std::optional<WineRegistryFile::Value> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->text == b->text && a->expand == b->expand);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = Fuzz::path(QStringLiteral("user.reg"));
    Fuzz::writeFile(path, bytes);

    const WineRegistryFile parsed = WineRegistryFile::parse(bytes);
    const WineRegistryFile loaded = WineRegistryFile::load(path);
    // Keys whose name has an odd length are refused.
    const WineRegistryFile filtered = WineRegistryFile::parse(
        bytes, [](const QString &lowerKey) { return lowerKey.size() % 2 == 0; });
    Fuzz::check(parsed.isEmpty() == loaded.isEmpty(), "parse and load disagree on emptiness");

    QStringList keys, values;
    namesOf(bytes, keys, values);
    for (const QString &key : std::as_const(keys)) {
        QStringList parsedSubKeys = parsed.subKeys(key);
        QStringList loadedSubKeys = loaded.subKeys(key);
        // The order in which subkeys are listed is not part of the agreement, so both lists are
        // sorted first.
        parsedSubKeys.sort();
        loadedSubKeys.sort();
        Fuzz::check(parsedSubKeys == loadedSubKeys, "parse and load list other subkeys",
                    key.toUtf8());
        // Each name is asked for under each key, not just under the key that holds it, so the
        // readers must also agree on what is absent.
        for (const QString &name : std::as_const(values)) {
            const auto value = parsed.value(key, name);
            Fuzz::check(sameValue(value, loaded.value(key, name)),
                        "parse and load read another value", (key + u'|' + name).toUtf8());
            const auto kept = filtered.value(key, name);
            // The parity test mirrors the filter: abc has three letters and must yield no value,
            // abcd has four and must read as it does without a filter.
            if (key.size() % 2 != 0)
                Fuzz::check(!kept, "a refused key was kept", key.toUtf8());
            else
                Fuzz::check(sameValue(value, kept), "the filter changed a kept key's value",
                            (key + u'|' + name).toUtf8());
        }
    }
    return 0;
}

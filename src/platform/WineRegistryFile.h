#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The text values of a Wine registry file (user.reg, system.reg). Only string values are kept:
// "text", str(1)/str(2):"text" and hex(1)/hex(2): UTF-16 bytes; numbers and binary data are
// of no use here. A damaged or truncated file gives what could be read before the damage.
class WineRegistryFile
{
public:
    struct Value
    {
        QString text;
        bool expand = false; // REG_EXPAND_SZ: holds %VARIABLES%
    };
    // Told a key's name in lower case (single backslashes); keys it refuses are skipped unread.
    using KeyFilter = std::function<bool(const QString &lowerKey)>;

    static WineRegistryFile parse(QByteArrayView bytes, const KeyFilter &wanted = {});
    // A missing or unreadable file gives an empty result.
    static WineRegistryFile load(const QString &path, const KeyFilter &wanted = {});

    bool isEmpty() const { return m_keys.isEmpty(); }
    // Key and value names are matched without regard to case; "" is a key's default value.
    std::optional<Value> value(const QString &key, const QString &name) const;
    // Kept keys directly below `parent`, as their file writes them, in no particular order.
    QStringList subKeys(const QString &parent) const;

private:
    struct Key
    {
        QString name;
        QHash<QString, Value> values; // by lower-cased value name
    };
    QHash<QString, Key> m_keys; // by lower-cased key name
};

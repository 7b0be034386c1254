#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <vector>

// A read-only view of a profile (INI) file for the comparison: the sections and keys are indexed
// once, so each lookup is a hash probe instead of a walk through the file. Reads follow
// ProfileFile: names are bytes trimmed of blanks and tabs and found without regard to the case of
// a-z, values are trimmed and lose one pair of enclosing quotes, lines before the first section
// belong to no section, and a key occurring twice reads as its first occurrence.
//
// A section that occurs more than once is one section with the keys of its first occurrence, as
// the reads find it, and is listed once.
class ProfileView
{
public:
    ProfileView() = default;
    explicit ProfileView(QByteArray bytes);
    ProfileView(const ProfileView &) = delete;
    ProfileView &operator=(const ProfileView &) = delete;
    ProfileView(ProfileView &&) noexcept = default;
    ProfileView &operator=(ProfileView &&) noexcept = default;

    // A missing file is an empty one. A file that exists but cannot be read is empty too, with
    // the reason in *error ("path: reason").
    static ProfileView fromFile(const QString &path, QString *error = nullptr);

    // The views below point into this object's bytes and live as long as it does.
    QList<QByteArrayView> sectionNames() const;
    // Key names in file order, a key written twice listed twice; comment lines (starting with
    // ";") and lines without "=" are left out. An absent section has none.
    QList<QByteArrayView> keyNames(QByteArrayView section) const;
    // Whether keyNames(section) holds the key, letter case aside.
    bool keyExists(QByteArrayView section, QByteArrayView key) const;
    // The key's value, or the empty text when there is no such key.
    QByteArrayView value(QByteArrayView section, QByteArrayView key) const;

    // Whether two names are the same one for the reads: equal but for the case of a-z.
    static bool sameName(QByteArrayView a, QByteArrayView b);

    // The same reads by number, for walking whole files without a lookup per key. Sections are
    // numbered in file order from 0 (as sectionNames() lists them), keys across the whole file;
    // the keys of a section run from firstKey() to endKey(), comment lines included.
    int sectionCount() const { return int(m_sections.size()); }
    QByteArrayView sectionName(int section) const;
    // -1 when there is no such section.
    int findSection(QByteArrayView name) const;
    int firstKey(int section) const { return m_sections[size_t(section)].firstKey; }
    int endKey(int section) const;
    // The first key of the section with this name, comment lines included; -1 when none.
    // Checks the key numbered guess first: files walked side by side mostly hold their keys in
    // the same order.
    int findKey(int section, QByteArrayView name, int guess = -1) const;
    QByteArrayView keyName(int key) const;
    // Not a comment line: keyNames() lists it.
    bool isListed(int key) const { return m_keys[size_t(key)].listed; }
    // The value that a read of the key's name gives: its first occurrence's.
    QByteArrayView readValue(int key) const;
    QByteArrayView keyValue(int key) const;

private:
    struct Key
    {
        qsizetype nameStart;
        qsizetype valueStart;
        int nameLength;
        int valueLength;
        int first; // the first key of the section with the same name
        bool listed;
    };
    struct Section
    {
        qsizetype nameStart;
        int nameLength;
        int firstKey;
        int keyCount;
        // The section's own part of the key table: near in memory to the keys it finds.
        size_t tableStart;
        size_t tableSize;
    };
    // Open addressing over names folded to upper case; an entry is a section or key number.
    struct Slot
    {
        quint32 hash = 0;
        int item = -1; // -1: empty
    };

    void index();
    void indexKeys(Section &section);
    QByteArrayView text(qsizetype start, qsizetype length) const;

    QByteArray m_bytes;
    std::vector<Section> m_sections;
    std::vector<Key> m_keys;
    std::vector<Slot> m_sectionTable;
    std::vector<Slot> m_keyTable;
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

// A name as the view looks it up: the section it belongs to (-1 for a section name) and the bytes,
// equal to another when they differ in the case of a-z only.
struct ProfileViewName
{
    int section;
    QByteArrayView bytes;
};
bool operator==(const ProfileViewName &a, const ProfileViewName &b);
size_t qHash(const ProfileViewName &name, size_t seed);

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

private:
    struct Key
    {
        qsizetype nameStart;
        qsizetype nameLength;
        qsizetype valueStart;
        qsizetype valueLength;
        bool listed; // not a comment line
    };
    struct Section
    {
        qsizetype nameStart;
        qsizetype nameLength;
        int firstKey;
        int keyCount;
    };
    using Name = ProfileViewName;

    void index();
    QByteArrayView text(qsizetype start, qsizetype length) const;
    int findSection(QByteArrayView name) const;
    const Key *findKey(QByteArrayView section, QByteArrayView key) const;

    QByteArray m_bytes;
    std::vector<Section> m_sections;
    std::vector<Key> m_keys;
    QHash<Name, int> m_sectionIndex; // first occurrence of each section name
    QHash<Name, int> m_keyIndex;     // first occurrence of each key name in its section
};

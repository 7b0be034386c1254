#include "compare/ProfileView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

bool ProfileView::sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

namespace {

QByteArrayView withoutQuotes(QByteArrayView text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return text.sliced(1, text.size() - 2);
    return text;
}

} // namespace

bool operator==(const ProfileViewName &a, const ProfileViewName &b)
{
    return a.section == b.section && ProfileView::sameName(a.bytes, b.bytes);
}

size_t qHash(const ProfileViewName &name, size_t seed)
{
    // FNV-1a over the folded bytes, so names differing only in a-z case meet.
    quint64 h = 14695981039346656037ULL ^ quint64(seed) ^ (quint64(uint(name.section)) << 32);
    for (const char c : name.bytes) {
        h ^= quint8(upperAscii(c));
        h *= 1099511628211ULL;
    }
    return size_t(h ^ (h >> 29));
}

ProfileView::ProfileView(QByteArray bytes) : m_bytes(std::move(bytes))
{
    index();
}

ProfileView ProfileView::fromFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return ProfileView();
    QFile file(path);
    QByteArray bytes;
    QString reason;
    if (!info.isFile())
        reason = QStringLiteral("not a file");
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            reason = file.errorString();
            bytes.clear();
        }
    }
    if (!reason.isEmpty() && error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return ProfileView(std::move(bytes));
}

void ProfileView::index()
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // The section whose keys the next key lines are: -1 before the first header and inside a
    // repeated section, whose lines the reads never reach.
    int current = -1;
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype start = pos;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r')
            ++pos;
        const QByteArrayView line(data + start, pos - start);
        // CR LF, LF and a lone CR each end a line.
        if (pos < size && data[pos] == '\r')
            ++pos;
        if (pos < size && data[pos] == '\n')
            ++pos;

        const QByteArrayView text = trimmed(line);
        if (text.startsWith('[')) {
            QByteArrayView inner = text.sliced(1);
            const qsizetype close = inner.lastIndexOf(']');
            if (close >= 0)
                inner = inner.first(close);
            inner = trimmed(inner);
            const int number = int(m_sections.size());
            if (m_sectionIndex.contains(Name{-1, inner})) {
                current = -1;
                continue;
            }
            m_sectionIndex.insert(Name{-1, inner}, number);
            m_sections.push_back(Section{inner.data() - data, inner.size(), int(m_keys.size()), 0});
            current = number;
            continue;
        }
        if (current < 0)
            continue;
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView name = trimmed(text.first(equals));
        const QByteArrayView value = withoutQuotes(trimmed(text.sliced(equals + 1)));
        const int number = int(m_keys.size());
        m_keys.push_back(Key{name.data() - data, name.size(), value.data() - data, value.size(),
                             !text.startsWith(';')});
        ++m_sections[size_t(current)].keyCount;
        const Name keyName{current, name};
        if (!m_keyIndex.contains(keyName)) // reads find the first occurrence
            m_keyIndex.insert(keyName, number);
    }
}

QByteArrayView ProfileView::text(qsizetype start, qsizetype length) const
{
    return QByteArrayView(m_bytes.constData() + start, length);
}

int ProfileView::findSection(QByteArrayView name) const
{
    return m_sectionIndex.value(Name{-1, trimmed(name)}, -1);
}

const ProfileView::Key *ProfileView::findKey(QByteArrayView section, QByteArrayView key) const
{
    const int s = findSection(section);
    if (s < 0)
        return nullptr;
    const auto found = m_keyIndex.constFind(Name{s, trimmed(key)});
    return found == m_keyIndex.cend() ? nullptr : &m_keys[size_t(*found)];
}

QList<QByteArrayView> ProfileView::sectionNames() const
{
    QList<QByteArrayView> names;
    names.reserve(qsizetype(m_sections.size()));
    for (const Section &s : m_sections)
        names.append(text(s.nameStart, s.nameLength));
    return names;
}

QList<QByteArrayView> ProfileView::keyNames(QByteArrayView section) const
{
    QList<QByteArrayView> names;
    const int s = findSection(section);
    if (s < 0)
        return names;
    const Section &found = m_sections[size_t(s)];
    names.reserve(found.keyCount);
    for (int i = found.firstKey; i < found.firstKey + found.keyCount; ++i) {
        const Key &key = m_keys[size_t(i)];
        if (key.listed)
            names.append(text(key.nameStart, key.nameLength));
    }
    return names;
}

bool ProfileView::keyExists(QByteArrayView section, QByteArrayView key) const
{
    // A listed name never starts with ";", and a comment line's name always does.
    const Key *found = findKey(section, key);
    return found && found->listed;
}

QByteArrayView ProfileView::value(QByteArrayView section, QByteArrayView key) const
{
    const Key *found = findKey(section, key);
    return found ? text(found->valueStart, found->valueLength) : QByteArrayView();
}

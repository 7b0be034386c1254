/*
 * Reads and edits a file of sections and keys as raw bytes, so that whatever an edit does not
 * touch stays as it was. load() splits the bytes into lines and sections kept as offsets and line
 * numbers, on which the finders work. Reads call refresh() first, which reloads when the file's
 * stamp has changed. Edits call loadForWrite(), change a copy of the bytes and pass it to
 * commit(), which saves it or, while holding, keeps it in memory until writeHeld(). When an edit
 * fails, m_error tells why.
 */
#include "platform/ProfileFile.h"

#include "platform/PlatformTexts.h"
#include "platform/ProfileNames.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ProfileNames::isBlank;
using ProfileNames::isSectionHeader;
using ProfileNames::sameName;
using ProfileNames::trimmed;
using ProfileNames::withoutQuotes;

// The two-argument arg() fills both places at once, so a "%2" inside the path is not taken for a
// place marker.
QString fileError(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// A lone CR counts as well, because load() ends a line there.
bool hasLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace

// Only keeps the path; reading is left to refresh() and loadForWrite().
ProfileFile::ProfileFile(const QString &path) : m_path(path) {}

// A key that is present with nothing after "=" gives an empty value, not the default.
QByteArray ProfileFile::value(QByteArrayView section, QByteArrayView key,
                              QByteArrayView defaultValue) const
{
    refresh();
    if (const Section *s = findSection(section)) {
        const int line = findKeyLine(*s, key);
        if (line >= 0) {
            const QByteArrayView text = lineText(line);
            return withoutQuotes(trimmed(text.sliced(text.indexOf('=') + 1))).toByteArray();
        }
    }
    // Trailing spaces go first, so that a closing quote is the last character when withoutQuotes()
    // looks at it.
    while (!defaultValue.isEmpty() && defaultValue.back() == ' ')
        defaultValue.chop(1);
    return withoutQuotes(defaultValue).toByteArray();
}

bool ProfileFile::hasKey(QByteArrayView section, QByteArrayView key) const
{
    refresh();
    const Section *s = findSection(section);
    return s && findKeyLine(*s, key) >= 0;
}

// Names come in file order, and a section that occurs twice is listed twice.
QList<QByteArray> ProfileFile::sectionNames() const
{
    refresh();
    QList<QByteArray> names;
    names.reserve(m_sections.size());
    for (const Section &s : std::as_const(m_sections))
        names.append(s.name);
    return names;
}

// Only the first section of that name is read. Lines without "=" and comment lines are left out,
// and a repeated key is repeated here.
QList<QByteArray> ProfileFile::keyNames(QByteArrayView section) const
{
    refresh();
    QList<QByteArray> names;
    const Section *s = findSection(section);
    if (!s)
        return names;
    for (int i = s->header + 1; i < s->lineEnd; ++i) {
        const QByteArrayView text = trimmed(lineText(i));
        const qsizetype equals = text.indexOf('=');
        if (equals >= 0 && !text.startsWith(';'))
            names.append(trimmed(text.first(equals)).toByteArray());
    }
    return names;
}

// Gives the lines in a uniform shape: "a = b" becomes "a=b", while a line without "=" is kept as
// it is. Quotes around a value stay, unlike in value().
QList<QByteArray> ProfileFile::sectionLines(QByteArrayView section) const
{
    refresh();
    QList<QByteArray> lines;
    const Section *s = findSection(section);
    if (!s)
        return lines;
    for (int i = s->header + 1; i < s->lineEnd; ++i) {
        const QByteArrayView text = trimmed(lineText(i));
        if (text.isEmpty() || text.startsWith(';'))
            continue;
        const qsizetype equals = text.indexOf('=');
        if (equals < 0) {
            lines.append(text.toByteArray());
            continue;
        }
        QByteArray line = trimmed(text.first(equals)).toByteArray();
        line += '=';
        line += trimmed(text.sliced(equals + 1));
        lines.append(line);
    }
    return lines;
}

// Replaces the value when the key exists, adds a line when only the section does, and otherwise
// appends a new section at the end of the file.
bool ProfileFile::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    // The entry is checked before the file is read, so a refused one changes nothing.
    if (!checkEntry(section, key, value) || !loadForWrite())
        return false;
    section = trimmed(section);
    key = trimmed(key);
    const QByteArray eol = lineBreak();
    // Edits go to a copy, because the offsets in m_lines and the views from lineText() refer to
    // m_bytes.
    QByteArray bytes = m_bytes;

    if (const Section *s = findSection(section)) {
        const int keyLine = findKeyLine(*s, key);
        if (keyLine >= 0) {
            // The key's spelling and the blanks around "=" stay as the file has them.
            const Line &line = m_lines.at(keyLine);
            // For "Key = old" the "=" is at 4 and the value starts at 6; with a line length of 9,
            // three bytes are replaced. The line end is not part of the length and survives.
            const QByteArrayView text = lineText(keyLine);
            qsizetype valueStart = text.indexOf('=') + 1;
            while (valueStart < text.size() && isBlank(text[valueStart]))
                ++valueStart;
            bytes.replace(line.start + valueStart, line.length - valueStart, value);
            return commit(bytes);
        }
        // After the last non-blank line, so blank lines before the next section stay there.
        int last = s->lineEnd - 1;
        // Stops at the header at the latest, so in a section with no entries the key goes right
        // below it.
        while (last > s->header && trimmed(lineText(last)).isEmpty())
            --last;
        const Line &after = m_lines.at(last);
        QByteArray insert;
        if (after.end == after.start + after.length)
            insert += eol; // the last line of the file had no line end
        insert += key;
        insert += '=';
        insert += value;
        insert += eol;
        bytes.insert(after.end, insert);
        return commit(bytes);
    }

    // Without this the new header would be glued to an unfinished last line and would not read as
    // a section.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += eol;
    bytes += '[';
    bytes += section;
    bytes += ']';
    bytes += eol;
    bytes += key;
    bytes += '=';
    bytes += value;
    bytes += eol;
    return commit(bytes);
}

// A key or section that is not there counts as success, and nothing is written.
bool ProfileFile::removeKey(QByteArrayView section, QByteArrayView key)
{
    if (!loadForWrite())
        return false;
    const Section *s = findSection(section);
    const int line = s ? findKeyLine(*s, key) : -1;
    if (line < 0)
        return true;
    QByteArray bytes = m_bytes;
    // Line.end lies past the line break, so the line goes without leaving an empty one behind.
    bytes.remove(m_lines.at(line).start, m_lines.at(line).end - m_lines.at(line).start);
    return commit(bytes);
}

// Takes everything from the header up to the next one, comments and blank lines included. As with
// removeKey(), a missing section is a success.
bool ProfileFile::removeSection(QByteArrayView section)
{
    if (!loadForWrite())
        return false;
    const Section *s = findSection(section);
    if (!s)
        return true;
    const qsizetype start = m_lines.at(s->header).start;
    // lineEnd is exclusive and lies beyond the header, so the line before it exists even in an
    // empty section.
    const qsizetype end = m_lines.at(s->lineEnd - 1).end;
    QByteArray bytes = m_bytes;
    bytes.remove(start, end - start);
    return commit(bytes);
}

bool ProfileFile::renameSection(QByteArrayView section, QByteArrayView newName)
{
    if (!checkEntry(newName, "k", {}) || !loadForWrite())
        return false;
    const Section *s = findSection(section);
    // The new name may match no section at all, the one being renamed included.
    if (!s || trimmed(newName).isEmpty() || findSection(newName)) {
        m_error = fileError(m_path, PlatformTexts::text(PlatformTexts::Reason::SectionNotRenamed));
        return false;
    }
    const Line &header = m_lines.at(s->header);
    QByteArray bytes = m_bytes;
    bytes.replace(header.start, header.length, '[' + trimmed(newName).toByteArray() + ']');
    return commit(bytes);
}

void ProfileFile::refresh() const
{
    // Held changes exist only in memory; reloading from disk would drop them.
    if (m_heldChanges)
        return;
    const QFileInfo info(m_path);
    // Existence, size and modification time together decide whether the parsed copy still serves,
    // which spares a read on each call.
    if (m_loaded && info.exists() == m_existed && info.size() == m_size &&
        info.lastModified() == m_modified)
        return;
    QFile file(m_path);
    QByteArray bytes;
    // A file that cannot be read reads as an empty one.
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    load(bytes);
    rememberStamp();
}

// Reads the file anew without looking at the stamp, so an edit builds on what is on disk now. Held
// changes take precedence, and a missing file counts as empty so that an edit can create it.
bool ProfileFile::loadForWrite()
{
    if (m_heldChanges)
        return true;
    const QFileInfo info(m_path);
    QByteArray bytes;
    if (info.exists()) {
        // Never replace a file whose contents we could not read: they would be lost.
        QFile file(m_path);
        if (!info.isFile()) {
            m_error = fileError(m_path, PlatformTexts::text(PlatformTexts::Reason::NotAFile));
            return false;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = fileError(m_path, file.errorString());
            return false;
        }
        bytes = file.readAll();
        // readAll() can return only part of the data on an error, and saving that part would cut
        // the file short.
        if (file.error() != QFileDevice::NoError) {
            m_error = fileError(m_path, file.errorString());
            return false;
        }
    }
    load(bytes);
    rememberStamp();
    return true;
}

// Rebuilds both tables from scratch, so line indexes, Section pointers and views obtained earlier
// no longer hold.
void ProfileFile::load(const QByteArray &bytes) const
{
    m_bytes = bytes;
    m_lines.clear();
    m_sections.clear();
    const qsizetype size = m_bytes.size();
    const char *data = m_bytes.constData();
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        line.start = pos;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r')
            ++pos;
        // The length leaves the line break out and the end takes it in: "a=1" with CR LF has start
        // 0, length 3 and end 5.
        line.length = pos - line.start;
        // CR LF, LF and a lone CR each end a line.
        if (pos < size && data[pos] == '\r')
            ++pos;
        if (pos < size && data[pos] == '\n')
            ++pos;
        line.end = pos;
        m_lines.append(line);
    }
    // A section runs from its header to the next one. Lines before the first header belong to no
    // section, so the finders do not see them.
    for (int i = 0; i < m_lines.size(); ++i) {
        const QByteArrayView text = trimmed(lineText(i));
        if (!isSectionHeader(text))
            continue;
        if (!m_sections.isEmpty())
            m_sections.last().lineEnd = i;
        // The end is first set to the last line of the file and is cut back when another header
        // follows.
        m_sections.append(
            Section{ProfileNames::sectionName(text).toByteArray(), i, int(m_lines.size())});
    }
    m_loaded = true;
}

// The view points into m_bytes and holds only until the next load().
QByteArrayView ProfileFile::lineText(int index) const
{
    const Line &line = m_lines.at(index);
    return QByteArrayView(m_bytes).sliced(line.start, line.length);
}

// The first section of that name wins; a later one with the same name is not reached by key
// lookups or edits.
const ProfileFile::Section *ProfileFile::findSection(QByteArrayView name) const
{
    name = trimmed(name);
    for (const Section &s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

// Comments need no test of their own: ";a=1" has the name ";a" and so does not match "a". For a
// repeated key the first line wins, in reading and in writing.
int ProfileFile::findKeyLine(const Section &section, QByteArrayView key) const
{
    key = trimmed(key);
    for (int i = section.header + 1; i < section.lineEnd; ++i) {
        const QByteArrayView text = lineText(i);
        const qsizetype equals = text.indexOf('=');
        if (equals >= 0 && sameName(trimmed(text.first(equals)), key))
            return i;
    }
    return -1;
}

// New lines take the line end the file already uses.
QByteArray ProfileFile::lineBreak() const
{
    // The first line that has a break decides, even if later ones differ. With none to copy, as in
    // a new file, CR LF is used.
    for (const Line &line : std::as_const(m_lines)) {
        if (line.end > line.start + line.length)
            return m_bytes.mid(line.start + line.length, line.end - line.start - line.length);
    }
    return QByteArrayLiteral("\r\n");
}

bool ProfileFile::checkEntry(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    // A line break would make other lines of the file out of the entry, an "=" in the key would
    // store the value under another key, and a key line opening with "[" or ";" reads back as a
    // section header or a comment.
    QString problem;
    // Blanks in front are dropped before the "[" and ";" tests, since a line is trimmed as well
    // when it is read back.
    const QByteArrayView name = trimmed(key);
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        problem = PlatformTexts::text(PlatformTexts::Reason::LineBreakInEntry);
    else if (key.contains('='))
        problem = PlatformTexts::text(PlatformTexts::Reason::EqualsInKeyName);
    // "[k=v]" starts a section; a value may bring the "]".
    else if (name.startsWith('['))
        problem = PlatformTexts::text(PlatformTexts::Reason::KeyStartsSection);
    else if (name.startsWith(';'))
        problem = PlatformTexts::text(PlatformTexts::Reason::KeyStartsComment);
    if (problem.isEmpty())
        return true;
    m_error = fileError(m_path, problem);
    return false;
}

bool ProfileFile::commit(const QByteArray &bytes)
{
    // Unchanged bytes need no write, provided that a file or a held copy already has them.
    if (bytes == m_bytes && (m_existed || m_heldChanges))
        return true;
    // While holding, the new bytes are parsed at once, so later reads and edits build on them
    // although the disk is untouched.
    if (m_holding) {
        load(bytes);
        m_heldChanges = true;
        return true;
    }
    if (const QString reason = SafeSave::writeFile(m_path, bytes); !reason.isEmpty()) {
        m_error = fileError(m_path, reason);
        return false;
    }
    load(bytes);
    // Taken after the write, so the next refresh() does not mistake our own save for a change from
    // outside.
    rememberStamp();
    return true;
}

// Ends holding in any case; several edits made meanwhile reach the disk as one write.
bool ProfileFile::writeHeld()
{
    m_holding = false;
    if (!m_heldChanges)
        return true;
    // Cleared before the write, because after a failure refresh() has to be free to reload from
    // disk.
    m_heldChanges = false;
    if (const QString reason = SafeSave::writeFile(m_path, m_bytes); !reason.isEmpty()) {
        m_error = fileError(m_path, reason);
        // Reads go back to what the file holds.
        m_loaded = false;
        return false;
    }
    // The held bytes were parsed in commit(), so only the stamp needs renewing.
    rememberStamp();
    return true;
}

// A new QFileInfo is made each time, since an existing one may answer from its cache.
void ProfileFile::rememberStamp() const
{
    const QFileInfo info(m_path);
    m_existed = info.exists();
    m_size = info.size();
    m_modified = info.lastModified();
}

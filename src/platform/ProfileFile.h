#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

// A Windows profile (INI) file read and written the way the Windows profile functions do it.
// Names and values are bytes in the file's code page. Section and key names are found without
// regard to the case of a-z and with the blanks and tabs around them ignored. Reads give the
// value trimmed of blanks and tabs, without one pair of enclosing quotes.
//
// Every write goes to the file at once and changes only the lines it concerns; every other byte
// of the file stays as it was. The file is replaced through SafeSave, so a failed write leaves
// the old file whole; the failure is returned as false and described by errorString(). A write
// that would change no byte leaves the file alone.
//
// Reads work on a copy of the file that is read again whenever the file on disk changes.
// Lines before the first section belong to no section and are never found.
class ProfileFile
{
public:
    explicit ProfileFile(const QString &path);

    const QString &path() const { return m_path; }

    // The value of the first matching key of the first matching section; defaultValue, without
    // its trailing blanks and one pair of enclosing quotes, when there is no such key. As in
    // Windows, a comment line ";k=v" is found by the key ";k".
    QByteArray value(QByteArrayView section, QByteArrayView key,
                     QByteArrayView defaultValue = {}) const;
    // Whether value() finds the key (an empty value counts).
    bool hasKey(QByteArrayView section, QByteArrayView key) const;

    // Section names in file order, as they stand between the brackets (trimmed).
    QList<QByteArray> sectionNames() const;
    // Key names of a section in file order, duplicates included; comment lines (starting with
    // ";") and lines without "=" are left out.
    QList<QByteArray> keyNames(QByteArrayView section) const;
    // The non-blank, non-comment lines of a section: "key=value" with the blanks around key and
    // value removed (quotes kept), or the trimmed line when it has no "=".
    QList<QByteArray> sectionLines(QByteArrayView section) const;

    // Replaces the value of an existing key (the line keeps its text up to the old value), or
    // appends "key=value" after the last non-blank line of the section, or appends the section at
    // the end of the file. Creates the file on the first write. Names and values must not hold line
    // breaks, nor the key an "=" or, after its blanks, a leading "[" or ";": what is refused would
    // not read back.
    bool setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    // Removes the line of the first matching key. Nothing to remove is no failure.
    bool removeKey(QByteArrayView section, QByteArrayView key);
    // Removes the section's header and every line up to the next section.
    bool removeSection(QByteArrayView section);
    // Gives the section's header the new name where it stands. False, changing nothing, when
    // there is no such section or a section of the new name exists already.
    bool renameSection(QByteArrayView section, QByteArrayView newName);

    // Between holdWrites() and writeHeld() the writes change only the copy in memory, which reads
    // see, so a run of them replaces the file once; writeHeld() writes it if anything changed and
    // returns false, the file as it was, when that fails.
    void holdWrites() { m_holding = true; }
    bool writeHeld();

    // What went wrong in the last failed write: the file name and the system's reason.
    const QString &errorString() const { return m_error; }

private:
    struct Line
    {
        qsizetype start = 0;
        qsizetype length = 0; // without the line end
        qsizetype end = 0;    // offset after the line end
    };
    struct Section
    {
        QByteArray name;
        int header = 0;  // index of the header line
        int lineEnd = 0; // index of the first line after the section
    };

    void refresh() const;
    bool loadForWrite();
    void load(const QByteArray &bytes) const;
    QByteArrayView lineText(int index) const;
    const Section *findSection(QByteArrayView name) const;
    int findKeyLine(const Section &section, QByteArrayView key) const;
    QByteArray lineBreak() const;
    bool checkEntry(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    bool commit(const QByteArray &bytes);
    void rememberStamp() const;

    QString m_path;
    QString m_error;
    mutable QByteArray m_bytes;
    mutable QList<Line> m_lines;
    mutable QList<Section> m_sections;
    mutable bool m_loaded = false;
    bool m_holding = false;
    bool m_heldChanges = false; // the copy in memory is ahead of the file
    mutable bool m_existed = false;
    mutable qint64 m_size = -1;
    mutable QDateTime m_modified;
};

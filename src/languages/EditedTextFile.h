#pragma once

#include <QByteArray>
#include <QString>

class MessageTable;

// A text file as the language editor holds it: its text, the encoding it was read in and its
// bytes, so a file saved unchanged is written back byte for byte, and a changed one in the
// encoding it came in.
class EditedTextFile
{
public:
    // Reads path; on failure returns false and sets *error to the system's reason.
    bool read(const QString &path, const MessageTable &messages, QString *error);
    // A new, empty text, written as UTF-8.
    void clear();

    const QString &text() const { return m_text; }
    const QString &encoding() const { return m_encoding; }

    // The bytes text is written as. Characters the encoding cannot hold are listed in
    // *unencodable (each once) and nothing is returned.
    QByteArray bytesFor(const QString &text, QString *unencodable) const;
    // Writes text to path through a safe save; returns the system's reason of a failure, empty
    // on success. Nothing is written while *unencodable lists characters (see bytesFor). A
    // written text becomes the one held.
    QString write(const QString &path, const QString &text, QString *unencodable);

    // Which encoding bytes are in: a byte-order mark, then an XML declaration, then UTF-8 when
    // the bytes are valid UTF-8, else the Central European code page older files used.
    static QString detectEncoding(const QByteArray &bytes);

private:
    QString m_text;
    QString m_encoding = QStringLiteral("UTF-8");
    QByteArray m_bytes;
    QByteArray m_mark;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

// One element of a language file: its name, its attributes in file order, its child elements and
// the text of a CDATA section that comes first inside it.
struct LanguageElement
{
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QList<LanguageElement> children;
    std::optional<QString> cdata;
    qint64 line = 0;

    // Names are compared without regard to letter case, as the files are written by hand.
    bool isNamed(QStringView other) const;
    std::optional<QString> attribute(QStringView attributeName) const;
    const LanguageElement *child(QStringView childName) const;
};

// A language file read into memory. A file that breaks off keeps everything read before the
// fault, so it can still be applied up to there.
class LanguageFile
{
public:
    // Larger files are refused: a real translation is a few dozen kilobytes.
    static constexpr qint64 MaxSize = 4 * 1024 * 1024;
    // Deeper nesting is refused: a real file needs five levels (window, control, list, item);
    // every walk over the elements, their release included, stays this deep.
    static constexpr int MaxDepth = 16;

    static LanguageFile read(const QString &path);
    static LanguageFile parse(const QByteArray &bytes);
    // The encoding the XML declaration names, empty when there is none.
    static QString declaredEncoding(const QByteArray &bytes);

    const LanguageElement &root() const { return m_root; }
    const LanguageElement *window(QStringView windowName) const;
    bool isComplete() const { return m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }
    qint64 errorLine() const { return m_errorLine; }
    // The encoding the bytes were read in: the declared one, "UTF-8" or "windows-1250".
    const QString &encoding() const { return m_encoding; }

    // The value of a string-store item: in the element of window, the element store, its child
    // whose attribute "Name" is itemName. Every "\n" of it is a line break (CR LF).
    std::optional<QString> storeText(QStringView windowName, QStringView store,
                                     QStringView itemName) const;

private:
    void fail(const QString &reason, qint64 line);

    LanguageElement m_root;
    QString m_error;
    qint64 m_errorLine = 0;
    QString m_encoding;
};

// A property value as the files write it: the first two characters "\n" become a line break.
QString propertyText(const QString &value);

// The message table rebuilt from its one-text form: trimmed of blanks and control characters at
// both ends, cut at each CR LF; what follows the last CR LF counts only when longer than one
// character.
QStringList messageEntriesFromText(QStringView text);

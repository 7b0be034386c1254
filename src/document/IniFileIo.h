#pragma once

#include <QByteArrayView>
#include <QString>
#include <limits>

class IniDocument;
class MessageTable;
class QIODevice;

// Reading a configuration file into an IniDocument and writing it back. Every function returns
// an empty text on success, else a message naming the file and the system's reason.
class IniFileIo
{
public:
    // Replaces the document with the file's lines. A missing file gives an empty document and no
    // error; a read error keeps the lines read before it. A UTF-16 LE file (its mark first) gives
    // its text in the code page and is saved in UTF-16 LE again; one whose text the code page
    // cannot hold is read-only, which the error says.
    static QString load(const QString &path, IniDocument &document, const MessageTable &messages);
    // The same from an open device; fileName is only for the message. A file of more than
    // largest bytes gives an empty document and an error.
    static QString load(QIODevice &device, const QString &fileName, IniDocument &document,
                        const MessageTable &messages, qint64 largest = kLargestFile);
    // Rows and positions in the tree are int: a larger file could hold more lines than they
    // count.
    static constexpr qint64 kLargestFile = std::numeric_limits<int>::max();

    // Writes every node in tree order, each followed by CR LF, through a temporary file that
    // replaces the old one only when everything was written; a failure leaves the old file whole.
    static QString save(const IniDocument &document, const QString &path,
                        const MessageTable &messages);
    // The same bytes to an open device.
    static QString write(const IniDocument &document, QIODevice &device, const QString &fileName,
                         const MessageTable &messages);

    // Writes bytes as they are, as save() does.
    static QString saveBytes(QByteArrayView bytes, const QString &path,
                             const MessageTable &messages);
    // A UTF-16 LE file's bytes, its mark first, for the text of bytes in the code page.
    static QByteArray utf16Bytes(QByteArrayView bytes);

    // The path a save writes to: the chosen path without leading and trailing blanks, its
    // extension replaced by ".INI" unless it is ".ini" or ".cfg" in any letter case.
    static QString savePath(const QString &chosen);
};

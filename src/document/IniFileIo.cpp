#include "document/IniFileIo.h"

#include "common/MessageTable.h"
#include "document/IniDocument.h"
#include "platform/CodePage.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kReadChunk = qint64(16) << 20;
constexpr qsizetype kWriteChunk = qsizetype(1) << 20;

QString readError(const MessageTable &messages, const QString &fileName, const QString &reason)
{
    return messages.text(MessageTable::FileNotRead) + u' ' + QDir::toNativeSeparators(fileName) +
           u": "_s + reason;
}

QString writeError(const MessageTable &messages, const QString &fileName, const QString &reason)
{
    return messages.text(MessageTable::FileNotWritten) + u' ' + QDir::toNativeSeparators(fileName) +
           u": "_s + reason;
}

bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

constexpr QByteArrayView kUtf16Mark = "\xFF\xFE";

// The text of a UTF-16 LE file after its mark.
QString utf16Text(QByteArrayView bytes)
{
    const qsizetype units = (bytes.size() - kUtf16Mark.size()) / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.data() + kUtf16Mark.size(), units, text.data());
    return text;
}

} // namespace

QString IniFileIo::load(const QString &path, IniDocument &document, const MessageTable &messages)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        document.clear();
        return {};
    }
    // A directory or a device could block or never end.
    if (info.isDir() || !info.isFile()) {
        document.clear();
        return readError(messages, path,
                         info.isDir() ? qt_error_string(EISDIR)
                                      : messages.text(MessageTable::NotARegularFile));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        document.clear();
        return readError(messages, path, file.errorString());
    }
    return load(file, path, document, messages);
}

QString IniFileIo::load(QIODevice &device, const QString &fileName, IniDocument &document,
                        const MessageTable &messages, qint64 largest)
{
    const qint64 expected = device.isSequential() ? 0 : qMax<qint64>(device.bytesAvailable(), 0);
    if (expected > largest) {
        document.clear();
        return readError(messages, fileName, qt_error_string(EFBIG));
    }
    // One byte more than expected, so the read that finds the end needs no reallocation.
    QByteArray bytes(qsizetype(expected) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    QString error;
    for (;;) {
        if (used == bytes.size()) {
            // A file that grows while it is read, or a pipe, is refused as well: a tree of part
            // of it would be saved as the whole.
            if (used > largest) {
                document.clear();
                return readError(messages, fileName, qt_error_string(EFBIG));
            }
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, largest + 1)));
        }
        const qint64 got =
            device.read(bytes.data() + used, qMin<qint64>(bytes.size() - used, kReadChunk));
        if (got < 0) {
            error = readError(messages, fileName, device.errorString());
            // The line the error cut is not taken.
            const QByteArrayView read(bytes.constData(), used);
            used = std::max(read.lastIndexOf('\n'), read.lastIndexOf('\r')) + 1;
            break;
        }
        if (got == 0)
            break;
        used += qsizetype(got);
    }
    bytes.truncate(used);
    if (!bytes.startsWith(kUtf16Mark)) {
        document.setContent(std::move(bytes));
        return error;
    }
    // The profile functions read such a file too, and hand its text to the game in the code
    // page: the tree holds it so, and a save writes UTF-16 again unless that would lose text.
    const QString text = utf16Text(bytes);
    QByteArray inCodePage = CodePage::encode(text);
    const bool whole = bytes.size() % 2 == 0 && CodePage::decode(inCodePage) == text;
    document.setContent(std::move(inCodePage), whole ? IniDocument::Encoding::Utf16Le
                                                     : IniDocument::Encoding::Utf16LeReadOnly);
    if (!whole && error.isEmpty())
        error = QDir::toNativeSeparators(fileName) + u": "_s +
                messages.text(MessageTable::Utf16ReadOnly) + CodePage::unencodable(text);
    return error;
}

namespace {

// A run of untouched lines at least this long is written straight from the file's bytes; shorter
// ones are copied into the block, since the blank lines a save leaves out cut most files into
// runs of a few lines, and a write call for each cost more than the copy.
constexpr qsizetype kDirectRun = qsizetype(256) << 10;

// Hands the file's bytes, every node in tree order with CR LF after it, to sink a block at a
// time; stops when sink fails.
template <typename Sink> bool writeBlocks(const IniDocument &document, Sink &&sink)
{
    const QByteArrayView file = document.fileBytes();
    const char *const fileEnd = file.data() + file.size();
    QByteArray block(kWriteChunk, Qt::Uninitialized);
    qsizetype used = 0;
    // Unedited lines that follow each other in the file, each with its CR LF.
    const char *run = nullptr;
    const char *runEnd = nullptr;
    bool ok = true;
    auto flush = [&] {
        if (used > 0)
            ok = ok && sink(QByteArrayView(block.constData(), used));
        used = 0;
    };
    auto copy = [&](const char *from, qsizetype size) {
        while (size > 0 && ok) {
            const qsizetype n = qMin(size, block.size() - used);
            std::memcpy(block.data() + used, from, std::size_t(n));
            used += n;
            from += n;
            size -= n;
            if (used == block.size())
                flush();
        }
    };
    auto endRun = [&] {
        if (!run)
            return;
        if (runEnd - run >= kDirectRun) {
            flush();
            ok = ok && sink(QByteArrayView(run, runEnd));
        } else {
            copy(run, runEnd - run);
        }
        run = nullptr;
    };
    auto writeNode = [&](const IniNode *node, auto &self) -> void {
        const QByteArrayView text = node->text();
        const char *end = text.data() + text.size();
        const bool inFile = !text.isEmpty() && std::less_equal<>()(file.data(), text.data()) &&
                            std::less_equal<>()(end + 2, fileEnd) && end[0] == '\r' &&
                            end[1] == '\n';
        if (inFile && run && text.data() == runEnd) {
            runEnd = end + 2;
        } else if (inFile) {
            endRun();
            run = text.data();
            runEnd = end + 2;
        } else {
            endRun();
            if (text.size() + 2 <= block.size() - used) {
                char *out = block.data() + used;
                std::memcpy(out, text.data(), std::size_t(text.size()));
                out[text.size()] = '\r';
                out[text.size() + 1] = '\n';
                used += text.size() + 2;
            } else {
                copy(text.data(), text.size());
                copy("\r\n", 2);
            }
        }
        for (int i = 0; i < node->childCount() && ok; ++i)
            self(node->child(i), self);
    };
    for (int i = 0; i < document.childCount(nullptr) && ok; ++i)
        writeNode(document.child(nullptr, i), writeNode);
    endRun();
    flush();
    return ok;
}

// Writes the file's bytes to sink a block at a time: the lines, or all of them in UTF-16.
template <typename Sink> bool writeFile(const IniDocument &document, Sink &&sink)
{
    if (document.encoding() == IniDocument::Encoding::CodePage)
        return writeBlocks(document, sink);
    QByteArray lines;
    writeBlocks(document, [&lines](QByteArrayView bytes) {
        lines += bytes;
        return true;
    });
    return sink(IniFileIo::utf16Bytes(lines));
}

} // namespace

QString IniFileIo::save(const IniDocument &document, const QString &path,
                        const MessageTable &messages)
{
    if (document.encoding() == IniDocument::Encoding::Utf16LeReadOnly)
        return writeError(messages, path, messages.text(MessageTable::Utf16NotSaved));
    SafeSave file(path);
    if (!file.open() ||
        !writeFile(document, [&file](QByteArrayView bytes) { return file.write(bytes); }) ||
        !file.commit())
        return writeError(messages, path, file.errorString());
    return {};
}

QString IniFileIo::write(const IniDocument &document, QIODevice &device, const QString &fileName,
                         const MessageTable &messages)
{
    if (document.encoding() == IniDocument::Encoding::Utf16LeReadOnly)
        return writeError(messages, fileName, messages.text(MessageTable::Utf16NotSaved));
    const bool ok = writeFile(document, [&device](QByteArrayView bytes) {
        return device.write(bytes.data(), bytes.size()) == bytes.size();
    });
    return ok ? QString() : writeError(messages, fileName, device.errorString());
}

QByteArray IniFileIo::utf16Bytes(QByteArrayView bytes)
{
    const QString text = CodePage::decode(bytes);
    QByteArray out(kUtf16Mark.size() + text.size() * 2, Qt::Uninitialized);
    std::memcpy(out.data(), kUtf16Mark.data(), std::size_t(kUtf16Mark.size()));
    qToLittleEndian<quint16>(text.constData(), text.size(), out.data() + kUtf16Mark.size());
    return out;
}

QString IniFileIo::saveBytes(QByteArrayView bytes, const QString &path,
                             const MessageTable &messages)
{
    if (const QString error = SafeSave::writeFile(path, bytes); !error.isEmpty())
        return writeError(messages, path, error);
    return {};
}

QString IniFileIo::savePath(const QString &chosen)
{
    qsizetype from = 0;
    qsizetype to = chosen.size();
    while (from < to && isBlank(chosen.at(from)))
        ++from;
    while (to > from && isBlank(chosen.at(to - 1)))
        --to;
    const QString path = chosen.mid(from, to - from);
    if (path.isEmpty())
        return path;

    const qsizetype nameStart = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype extStart = dot >= nameStart ? dot : path.size();
    // The two kinds of configuration file keep the name chosen; on a case-sensitive file system
    // another letter case would be another file.
    const QStringView extension = QStringView(path).sliced(extStart);
    if (extension.compare(u".ini", Qt::CaseInsensitive) == 0 ||
        extension.compare(u".cfg", Qt::CaseInsensitive) == 0)
        return path;
    return path.left(extStart) + u".INI"_s;
}

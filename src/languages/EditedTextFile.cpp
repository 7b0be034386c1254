/*
 * Loads a text together with the bytes, encoding and byte-order mark it came with, and turns an
 * edited text back into bytes of the same form. read picks the encoding and cuts the mark off;
 * bytesFor puts it back and checks that the encoding can hold the text; write saves the result and
 * makes it the new state to compare with.
 */
#include "languages/EditedTextFile.h"

#include "common/MessageTable.h"
#include "languages/LanguageFile.h"
#include "platform/SafeSave.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct Mark
{
    QByteArrayView bytes;
    const char *encoding;
};

constexpr Mark kMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

QByteArray markOf(const QByteArray &bytes)
{
    for (const Mark &mark : kMarks) {
        if (bytes.startsWith(mark.bytes))
            return mark.bytes.toByteArray();
    }
    return {};
}

} // namespace

QString EditedTextFile::detectEncoding(const QByteArray &bytes)
{
    for (const Mark &mark : kMarks) {
        if (bytes.startsWith(mark.bytes))
            return QString::fromLatin1(mark.encoding);
    }
    // A declared name counts only when Qt has a decoder for it; otherwise the bytes themselves
    // decide below.
    const QString declared = LanguageFile::declaredEncoding(bytes);
    if (!declared.isEmpty() && QStringDecoder(declared.toLatin1().constData()).isValid())
        return declared;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    Q_UNUSED(text);
    return utf8.hasError() ? QStringLiteral("windows-1250") : QStringLiteral("UTF-8");
}

bool EditedTextFile::read(const QString &path, const MessageTable &messages, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    const QString encoding = detectEncoding(bytes);
    const QByteArray mark = markOf(bytes);
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid()) {
        *error = messages.text(MessageTable::UnknownEncoding) + u' ' + encoding;
        return false;
    }
    // Fields change only from here on, so a failed read leaves the text held before untouched.
    m_text = decoder.decode(QByteArrayView(bytes).sliced(mark.size()));
    m_encoding = encoding;
    m_mark = mark;
    m_bytes = std::move(bytes);
    return true;
}

void EditedTextFile::clear()
{
    *this = EditedTextFile();
}

QByteArray EditedTextFile::bytesFor(const QString &text, QString *unencodable) const
{
    unencodable->clear();
    // An unchanged text keeps every byte, also ones its encoding never defined.
    if (text == m_text && !m_bytes.isEmpty())
        return m_bytes;
    QStringEncoder encoder(m_encoding.toLatin1().constData());
    QStringDecoder decoder(m_encoding.toLatin1().constData());
    const QByteArray body = encoder.encode(text);
    // The bytes must also decode to the same text, which catches a character swapped for a
    // substitute without an error being flagged.
    if (!encoder.hasError() && decoder.decode(body) == text)
        return m_mark + body;
    // Finds the characters at fault by sending each through the encoding alone. A surrogate pair
    // is taken as one character two units wide, since half a pair cannot be encoded.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString character = text.mid(i, width);
        i += width;
        QStringEncoder one(m_encoding.toLatin1().constData());
        QStringDecoder back(m_encoding.toLatin1().constData());
        if (back.decode(one.encode(character)) != character && !unencodable->contains(character))
            *unencodable += character;
    }
    return {};
}

QString EditedTextFile::write(const QString &path, const QString &text, QString *unencodable)
{
    const QByteArray bytes = bytesFor(text, unencodable);
    // The empty return is also the sign of success, so the caller has to look at *unencodable as
    // well.
    if (!unencodable->isEmpty())
        return {};
    const QString error = SafeSave::writeFile(path, bytes);
    if (!error.isEmpty())
        return error;
    // Taken over only after the save succeeded; a failed one leaves the earlier text and bytes as
    // the state to compare with.
    m_text = text;
    m_bytes = bytes;
    return {};
}

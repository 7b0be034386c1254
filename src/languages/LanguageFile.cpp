/*
 * Reads an XML language file into a tree of elements and answers lookups in it by name, ignoring
 * case. read loads the file within a size limit and passes the bytes to parse, which settles the
 * encoding before the XML reader sees them and then builds the tree. Failures are recorded in the
 * returned object, which keeps the elements read up to that point. Two free functions at the end
 * turn stored values into texts with real line breaks and into lists of messages.
 */
#include "languages/LanguageFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

bool hasUnicodeMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith("\xFF\xFE");
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

bool LanguageElement::isNamed(QStringView other) const
{
    return name.compare(other, Qt::CaseInsensitive) == 0;
}

// The first attribute of that name wins. An empty optional means there is none, which differs from
// one with an empty value.
std::optional<QString> LanguageElement::attribute(QStringView attributeName) const
{
    for (const auto &[key, value] : attributes) {
        if (key.compare(attributeName, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Looks at direct children only and returns the first match. The pointer leads into this element's
// own list, so it must not outlive the element.
const LanguageElement *LanguageElement::child(QStringView childName) const
{
    for (const LanguageElement &element : children) {
        if (element.isNamed(childName))
            return &element;
    }
    return nullptr;
}

LanguageFile LanguageFile::read(const QString &path)
{
    LanguageFile file;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        file.fail(source.errorString(), 0);
    } else if (source.size() > MaxSize) {
        file.fail(QStringLiteral("the file is larger than %1 bytes").arg(MaxSize), 0);
    } else {
        // One byte more than allowed is asked for, so a file that grew after the size check, or
        // reports no true size, is still caught.
        const QByteArray bytes = source.read(MaxSize + 1);
        if (bytes.size() > MaxSize)
            file.fail(QStringLiteral("the file is larger than %1 bytes").arg(MaxSize), 0);
        else
            file = parse(bytes);
    }
    if (!file.isComplete())
        qWarning("Language file %s: %s (line %lld)", qPrintable(path),
                 qPrintable(file.errorString()), file.errorLine());
    return file;
}

QString LanguageFile::declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    // The search ends at the close of the declaration, so the word encoding further down the file
    // is not mistaken for it.
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression pattern(
        QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1) : QString();
}

LanguageFile LanguageFile::parse(const QByteArray &bytes)
{
    LanguageFile file;
    QXmlStreamReader reader;
    // Language files use no namespaces; names are taken as written.
    reader.setNamespaceProcessing(false);
    const QString declared = LanguageFile::declaredEncoding(bytes);
    if (!declared.isEmpty() || hasUnicodeMark(bytes)) {
        // A file with a byte-order mark does not begin with the declaration's bytes, so declared
        // is empty for it. It counts as UTF-16 unless the mark is the UTF-8 one.
        file.m_encoding = declared.isEmpty() ? QStringLiteral("UTF-16") : declared;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            file.m_encoding = QStringLiteral("UTF-8");
        reader.addData(bytes);
    } else if (isValidUtf8(bytes)) {
        file.m_encoding = QStringLiteral("UTF-8");
        reader.addData(bytes);
    } else {
        // Older files were written in the Central European code page without saying so.
        file.m_encoding = QStringLiteral("windows-1250");
        QStringDecoder decoder("windows-1250");
        // The reader gets decoded text here, as nothing in the bytes would tell it the code page.
        // Without that decoder Latin-1 still keeps the markup readable, though some letters may
        // differ.
        reader.addData(decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes));
    }

    // The chain of elements not yet closed, from the root to the innermost. The pointers stay
    // valid while the tree grows, because a new element is added only to the innermost one's
    // children, and none of those is open at that moment.
    QList<LanguageElement *> open;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Checked before the element is added; open holds only its ancestors, so the root is
            // met with a size of 0.
            if (open.size() >= LanguageFile::MaxDepth) {
                file.fail(QStringLiteral("the elements are nested deeper than %1 levels")
                              .arg(LanguageFile::MaxDepth),
                          reader.lineNumber());
                return file;
            }
            LanguageElement *element = nullptr;
            if (open.isEmpty()) {
                if (rootSeen)
                    break; // a second root is not well-formed; the reader says so below
                rootSeen = true;
                element = &file.m_root;
            } else {
                element = &open.last()->children.emplace_back();
            }
            element->name = reader.name().toString();
            element->line = reader.lineNumber();
            const QXmlStreamAttributes attributes = reader.attributes();
            element->attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &attribute : attributes)
                element->attributes.append(
                    {attribute.name().toString(), attribute.value().toString()});
            open.append(element);
        } else if (token == QXmlStreamReader::EndElement) {
            open.removeLast();
        } else if (token == QXmlStreamReader::Characters && reader.isCDATA() && !open.isEmpty()) {
            LanguageElement *element = open.last();
            // Only the first CDATA section ahead of any child element is kept; ordinary character
            // text is skipped.
            if (element->children.isEmpty() && !element->cdata)
                element->cdata = reader.text().toString();
        }
    }
    if (reader.hasError())
        file.fail(reader.errorString(), reader.lineNumber());
    else if (!rootSeen)
        file.fail(QStringLiteral("the file holds no element"), reader.lineNumber());
    return file;
}

const LanguageElement *LanguageFile::window(QStringView windowName) const
{
    return m_root.child(windowName);
}

// Walks from the window to the store to the item. The first item of that name decides: if it has
// no Value, the answer is empty and later items of the same name are not tried.
std::optional<QString> LanguageFile::storeText(QStringView windowName, QStringView store,
                                               QStringView itemName) const
{
    const LanguageElement *windowElement = window(windowName);
    const LanguageElement *storeElement = windowElement ? windowElement->child(store) : nullptr;
    if (!storeElement)
        return std::nullopt;
    for (const LanguageElement &item : storeElement->children) {
        const std::optional<QString> name = item.attribute(u"Name");
        if (!name || name->compare(itemName, Qt::CaseInsensitive) != 0)
            continue;
        const std::optional<QString> value = item.attribute(u"Value");
        if (!value)
            return std::nullopt;
        QString text = *value;
        // Every written \n becomes a carriage return and line feed, the pair
        // messageEntriesFromText splits at.
        return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    }
    return std::nullopt;
}

void LanguageFile::fail(const QString &reason, qint64 line)
{
    m_error = reason;
    m_errorLine = line;
}

// Unlike storeText, replaces only the first written \n, and with a bare line feed: in a\nb\nc the
// second one stays as two characters.
QString propertyText(const QString &value)
{
    const qsizetype at = value.indexOf(QStringLiteral("\\n"));
    if (at < 0)
        return value;
    QString text = value;
    return text.replace(at, 2, u'\n');
}

QStringList messageEntriesFromText(QStringView text)
{
    // Blanks and every control character count as space at the ends.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    QStringView rest = text.sliced(begin, end - begin);

    QStringList entries;
    // Each pass cuts off the text before the next line break. Two breaks in a row give an empty
    // entry, so the entries after it keep their positions.
    for (qsizetype at = rest.indexOf(u"\r\n"); at >= 0; at = rest.indexOf(u"\r\n")) {
        entries.append(rest.first(at).toString());
        rest = rest.sliced(at + 2);
    }
    // What follows the last break is added only from two characters up. A text without breaks is
    // thus one entry, and a blank one gives an empty list.
    if (rest.size() > 1)
        entries.append(rest.toString());
    return entries;
}

#include "descriptions/TablePairReplacement.h"

#include "descriptions/dbase/DbfTable.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString described(const QString &path, const QString &reason)
{
    return QDir::toNativeSeparators(path) + u": "_s + reason;
}

// The names of the new pair and its mark: hidden beside the pair, and told apart from any
// table a user would name.
QString newName(const QString &dbfPath, const QString &suffix)
{
    const QFileInfo info(dbfPath);
    return info.dir().filePath(u'.' + info.completeBaseName() + u".zantix-new."_s + suffix);
}

QString markOf(const QString &dbfPath)
{
    return newName(dbfPath, u"ready"_s);
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// rename() replaces the old name in one step where QFile::rename() refuses to.
QString moveOver(const QString &from, const QString &to)
{
    std::error_code code;
    std::filesystem::rename(fsPath(from), fsPath(to), code);
    return code ? described(to, qt_error_string(code.value())) : QString();
}

QString syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return described(path, qt_error_string(errno));
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL && error != EROFS)
        return described(path, qt_error_string(error));
#else
    Q_UNUSED(path);
#endif
    return {};
}

// A rename is on disk only once its folder is.
void syncFolder(const QString &dbfPath)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(QFileInfo(dbfPath).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(dbfPath);
#endif
}

QString copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return described(source, in.errorString());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return described(target, out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return described(source, in.errorString());
        if (out.write(chunk) != chunk.size())
            return described(target, out.errorString());
    }
    if (!out.flush())
        return described(target, out.errorString());
    return {};
}

} // namespace

TablePairReplacement::TablePairReplacement(const QString &dbfPath)
    : m_dbf(dbfPath), m_newDbf(newName(dbfPath, u"dbf"_s)), m_newDbt(newName(dbfPath, u"dbt"_s)),
      m_mark(markOf(dbfPath))
{}

TablePairReplacement::~TablePairReplacement()
{
    if (!m_committed)
        discard();
}

QString TablePairReplacement::finish(const QString &dbfPath)
{
    const QString newDbf = newName(dbfPath, u"dbf"_s);
    const QString newDbt = newName(dbfPath, u"dbt"_s);
    const QString mark = markOf(dbfPath);
    if (!QFileInfo::exists(mark)) {
        QFile::remove(newDbf);
        QFile::remove(newDbt);
        return {};
    }
    // The memo's name first, while the old table still shows which letter case it has.
    const QString memo = DbfTable::memoPathFor(dbfPath);
    for (const auto &[from, to] : {std::pair(newDbt, memo), std::pair(newDbf, dbfPath)}) {
        if (!QFileInfo::exists(from))
            continue;
        if (QString error = moveOver(from, to); !error.isEmpty())
            return error;
    }
    syncFolder(dbfPath);
    if (QFile file(mark); !file.remove() && file.exists())
        return described(mark, file.errorString());
    return {};
}

bool TablePairReplacement::isOwnLeftover(const QString &dbfPath, const QString &fileName)
{
    const QString base = QFileInfo(newName(dbfPath, QString())).fileName();
    return fileName.startsWith(base);
}

QString TablePairReplacement::startFrom(const QString &sourceDbf, const QString &sourceMemo)
{
    if (QString error = finish(m_dbf); !error.isEmpty())
        return error;
    if (QString error = copyFile(sourceDbf, m_newDbf); !error.isEmpty())
        return error;
    return copyFile(sourceMemo, m_newDbt);
}

QString TablePairReplacement::commit()
{
    for (const QString &path : {m_newDbf, m_newDbt}) {
        if (QString error = syncFile(path); !error.isEmpty())
            return error;
    }
    checkpoint();
    if (QString error = SafeSave::writeFile(m_mark, {}); !error.isEmpty())
        return described(m_mark, error);
    syncFolder(m_dbf);
    checkpoint();
    const QString memo = DbfTable::memoPathFor(m_dbf);
    if (QString error = moveOver(m_newDbt, memo); !error.isEmpty()) {
        // Nothing has its new name yet: the old pair stays as it is.
        QFile::remove(m_mark);
        return error;
    }
    // From here on the mark stays until the pair is whole, so the next opening completes it.
    m_committed = true;
    checkpoint();
    if (QString error = moveOver(m_newDbf, m_dbf); !error.isEmpty())
        return error;
    checkpoint();
    syncFolder(m_dbf);
    QFile::remove(m_mark);
    return {};
}

void TablePairReplacement::checkpoint() const
{
    if (m_checkpoint)
        m_checkpoint();
}

void TablePairReplacement::discard()
{
    QFile::remove(m_newDbf);
    QFile::remove(m_newDbt);
}

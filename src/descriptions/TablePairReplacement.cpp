/*
 * Replaces a table and its memo file as one unit, so that an interrupted replacement can be either
 * dropped or completed. startFrom() copies a source pair to hidden files beside the targets;
 * commit() syncs them, writes a mark file, then renames the memo and after it the table. finish()
 * settles what an earlier run left behind: with the mark present it carries out the remaining
 * renames, without it it deletes the new files. The order of syncs, mark and renames is what makes
 * the mark trustworthy.
 */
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
    // Staying in the target's own folder keeps the later rename within one file system. Only the
    // last extension is dropped, so a.b.dbf keeps a.b in its new name.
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
    // With an error code passed in, a failed rename comes back as text instead of an exception.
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
    // Saved at once, as close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    // fsync() gives these two codes where syncing is not supported, which is no reason to give up
    // the replacement.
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
    // Best effort: a folder that cannot be opened or synced is not reported.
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
        // An empty chunk alone does not tell a failed read from the end of the file; the error
        // state does.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return described(source, in.errorString());
        if (out.write(chunk) != chunk.size())
            return described(target, out.errorString());
    }
    // Writes are buffered, so a full disk may show up only here.
    if (!out.flush())
        return described(target, out.errorString());
    return {};
}

// The file a replacement writes: a link's final target, so the link itself stays.
QString resolved(const QString &path)
{
    // The canonical path is empty for a file that does not exist yet; the absolute path then
    // serves as the target.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// The new file takes the old one's permission bits, so a table shared with a group stays so.
void keepPermissions(const QString &old, const QString &replacement)
{
    constexpr QFileDevice::Permissions kStored =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFileInfo(old).isFile())
        QFile::setPermissions(replacement, QFile::permissions(old) & kStored);
}

struct Names
{
    QString dbf;
    QString memo;
    QString newDbf;
    QString newDbt;
    QString mark;
};

// The memo's path is derived before links are resolved, and each file is resolved by itself, so
// the two may end in different folders. The mark always lies beside the table.
Names namesOf(const QString &dbfPath)
{
    Names names;
    names.dbf = resolved(dbfPath);
    names.memo = resolved(DbfTable::memoPathFor(dbfPath));
    names.newDbf = newName(names.dbf, u"dbf"_s);
    names.newDbt = newName(names.memo, u"dbt"_s);
    names.mark = markOf(names.dbf);
    return names;
}

} // namespace

TablePairReplacement::TablePairReplacement(const QString &dbfPath)
{
    const Names names = namesOf(dbfPath);
    m_dbf = names.dbf;
    m_memo = names.memo;
    m_newDbf = names.newDbf;
    m_newDbt = names.newDbt;
    m_mark = names.mark;
}

TablePairReplacement::~TablePairReplacement()
{
    // After the memo's rename the new table file must survive a failed commit(), since finish()
    // still needs it.
    if (!m_committed)
        discard();
}

QString TablePairReplacement::finish(const QString &dbfPath)
{
    const Names names = namesOf(dbfPath);
    // No mark means that the renames never began: the old pair is whole and the new files may be
    // half copied.
    if (!QFileInfo::exists(names.mark)) {
        QFile::remove(names.newDbf);
        QFile::remove(names.newDbt);
        return {};
    }
    for (const auto &[from, to] :
         {std::pair(names.newDbt, names.memo), std::pair(names.newDbf, names.dbf)}) {
        // A missing new file was already renamed. After a stop between the two renames, only the
        // table is still moved here.
        if (!QFileInfo::exists(from))
            continue;
        if (QString error = moveOver(from, to); !error.isEmpty())
            return error;
    }
    // The renames must reach the disk before the mark goes, or a power cut could leave a mixed
    // pair that nothing completes.
    syncFolder(names.memo);
    syncFolder(names.dbf);
    if (QFile file(names.mark); !file.remove() && file.exists())
        return described(names.mark, file.errorString());
    return {};
}

QString TablePairReplacement::startFrom(const QString &sourceDbf, const QString &sourceMemo)
{
    // Runs before the copying, which would otherwise overwrite a marked pair still waiting for its
    // renames.
    if (QString error = finish(m_dbf); !error.isEmpty())
        return error;
    if (QString error = copyFile(sourceDbf, m_newDbf); !error.isEmpty())
        return error;
    if (QString error = copyFile(sourceMemo, m_newDbt); !error.isEmpty())
        return error;
    keepPermissions(m_dbf, m_newDbf);
    keepPermissions(m_memo, m_newDbt);
    return {};
}

QString TablePairReplacement::commit()
{
    // The mark declares both new files complete, so their contents have to be on disk before it is
    // written.
    for (const QString &path : {m_newDbf, m_newDbt}) {
        if (QString error = syncFile(path); !error.isEmpty())
            return error;
    }
    checkpoint();
    if (QString error = SafeSave::writeFile(m_mark, {}); !error.isEmpty())
        return described(m_mark, error);
    // The mark's folder entry comes before the first rename; otherwise a new memo could be found
    // beside the old table with no mark to explain it.
    syncFolder(m_dbf);
    checkpoint();
    if (QString error = moveOver(m_newDbt, m_memo); !error.isEmpty()) {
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
    syncFolder(m_memo);
    syncFolder(m_dbf);
    // If the mark stays behind, the next finish() finds no new files to move and just tries to
    // remove it again.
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

/*
 * Turns a failed write into the Error shown to the user: the details go to the log first, then
 * errno, the message text and the free space decide, in that order, which of two localized texts
 * it carries.
 */
#include "platform/foundation/WriteError.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Below this a write of a cover or a page of the catalogue cannot be sure to fit.
constexpr qint64 nearlyFullBytes = 1024 * 1024;

} // namespace

bool WriteError::isNoSpace(const QString &path, const QString &detail, int savedErrno)
{
    if (savedErrno == ENOSPC || savedErrno == EDQUOT)
        return true;
    // strerror() follows the process's locale, so its text is matched next to SQLite's fixed
    // English wording.
    if (detail.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)), Qt::CaseInsensitive)
        || detail.contains(QLatin1String("disk is full"), Qt::CaseInsensitive))
        return true;
    if (path.isEmpty())
        return false;
    // A file that does not exist yet is no folder, so its parent is asked.
    QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    const QStorageInfo storage(folder);
    // A negative count means the size is unknown, which does not pass for full.
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < nearlyFullBytes;
}

Error WriteError::noSpaceError(const QString &domain, qint64 code)
{
    return Error(domain, code, localized(noSpaceText));
}

Error WriteError::error(const QString &domain, qint64 code, const QString &what, const QString &path,
                        const QString &detail, int savedErrno)
{
    logf("Can't write %@ %@: %@", what, path, detail);
    if (isNoSpace(path, detail, savedErrno))
        return noSpaceError(domain, code);
    return Error(domain, code,
                 localized(QStringLiteral("Filvano could not save its data on this device. Please try again.")));
}

} // namespace platform

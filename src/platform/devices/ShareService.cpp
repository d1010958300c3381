#include "platform/devices/ShareService.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace platform {

namespace {
// Not owned: whoever installs a service keeps it alive until it is replaced or reset with null.
ShareService *installed = nullptr;
} // namespace

ShareService &ShareService::shared()
{
    static DesktopShareService standIn;
    return installed ? *installed : standIn;
}

void ShareService::setShared(ShareService *service)
{
    installed = service;
}

DesktopShareService::DesktopShareService(QString folder) : m_folder(std::move(folder)) {}

ShareService::Result DesktopShareService::shareImage(const QImage &image, const QString &name)
{
    Result result;
    if (image.isNull()) {
        result.message = localized(QStringLiteral("There is no picture to share."));
        return result;
    }
    const QDir folder(m_folder.isEmpty() ? Paths::documentsDirectory() : m_folder);
    const QString base = Paths::isSafePathComponent(name) ? name : QStringLiteral("Picture");
    QString path = folder.filePath(base + QStringLiteral(".png"));
    // Numbering starts at 2: if "Cat.png" and "Cat 2.png" exist, the picture becomes "Cat 3.png".
    for (int number = 2; QFile::exists(path); ++number)
        path = folder.filePath(QStringLiteral("%1 %2.png").arg(base).arg(number));
    if (!folder.exists() || !image.save(path, "PNG")) {
        result.message = localized(QStringLiteral("The picture could not be saved in %@.")).replace(QStringLiteral("%@"), folder.path());
        return result;
    }
    // The clipboard belongs to a GUI application; under a plain core application the cast gives
    // null.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        application->clipboard()->setImage(image);
    result.shared = true;
    result.path = path;
    result.message = localized(QStringLiteral("The picture was saved as %@ and copied to the clipboard."))
                         .replace(QStringLiteral("%@"), path);
    return result;
}

} // namespace platform

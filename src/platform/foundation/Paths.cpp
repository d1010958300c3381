#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <QStandardPaths>
#include <QtGlobal>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {
constexpr QFileDevice::Permissions privateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions privateFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
std::mutex pathsMutex;
QString dataRootOverride;
bool dataRootClosed = false;
std::function<void()> closedRootHandler;
QString resourceDirOverride;
QHash<QString, QString> resourceIndex;
QString indexedDirectory;
} // namespace

QString Paths::dataRoot()
{
    std::unique_lock lock(pathsMutex);
    if (dataRootClosed) {
        const std::function<void()> handler = closedRootHandler;
        lock.unlock();
        qCritical("The data root was asked for while it is closed");
        if (handler)
            handler();
        return QString();
    }
    QString root = dataRootOverride;
    if (root.isEmpty())
        root = qEnvironmentVariable("FILVANO_DATA_ROOT");
    if (root.isEmpty()) {
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/filvano");
    }
    if (!QFileInfo::exists(root) && QDir().mkpath(root))
        QFile::setPermissions(root, privateFolder);
    return root;
}

void Paths::keepPrivate()
{
    ::umask(S_IRWXG | S_IRWXO);
    const QString root = dataRoot();
    if (root.isEmpty())
        return;
    const QFileDevice::Permissions open = QFileInfo(root).permissions() & ~privateFolder;
    if (!open)
        return;
    QFile::setPermissions(root, privateFolder);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isSymLink())
            continue;
        QFile::setPermissions(entry.filePath(), entry.permissions() & (entry.isDir() ? privateFolder : privateFile));
    }
}

void Paths::setDataRoot(const QString &path)
{
    std::lock_guard lock(pathsMutex);
    dataRootOverride = path;
    dataRootClosed = false;
}

void Paths::closeDataRoot()
{
    std::lock_guard lock(pathsMutex);
    dataRootOverride.clear();
    dataRootClosed = true;
}

bool Paths::isDataRootClosed()
{
    std::lock_guard lock(pathsMutex);
    return dataRootClosed;
}

void Paths::setClosedRootHandler(std::function<void()> handler)
{
    std::lock_guard lock(pathsMutex);
    closedRootHandler = std::move(handler);
}

QString Paths::ensureFolder(const QString &name)
{
    const QString root = dataRoot();
    if (root.isEmpty())
        return QString();
    const QString path = root + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

QString Paths::documentsDirectory() { return ensureFolder(QStringLiteral("Documents")); }
QString Paths::cachesDirectory() { return ensureFolder(QStringLiteral("Caches")); }
QString Paths::temporaryDirectory() { return ensureFolder(QStringLiteral("tmp")); }

bool Paths::excludeFromBackup(const QString &path) { return QFileInfo::exists(path); }

bool Paths::isSafePathComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_'
            || u == '-';
    });
}

QString Bundle::resourceDirectory()
{
    {
        std::lock_guard lock(pathsMutex);
        if (!resourceDirOverride.isEmpty())
            return resourceDirOverride;
    }
    const QString env = qEnvironmentVariable("FILVANO_RESOURCES");
    if (!env.isEmpty())
        return env;
    if (QCoreApplication::instance()) {
        // Looked up once: lists localize per title, and the program's folder does not move.
        static const QString beside = [] {
            const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
            return QFileInfo(dir).isDir() ? dir : QString();
        }();
        if (!beside.isEmpty())
            return beside;
    }
    return QStringLiteral(FILVANO_BUILD_RESOURCE_DIR);
}

void Bundle::setResourceDirectory(const QString &path)
{
    std::lock_guard lock(pathsMutex);
    resourceDirOverride = path;
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1String("..")))
        return {};
    const QString directory = resourceDirectory();

    std::lock_guard lock(pathsMutex);
    if (indexedDirectory != directory) {
        resourceIndex.clear();
        QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // The shallowest file wins when a name appears twice.
            const QString key = it.fileName();
            const QString path = it.filePath();
            auto existing = resourceIndex.constFind(key);
            if (existing == resourceIndex.constEnd() || existing->count(QLatin1Char('/')) > path.count(QLatin1Char('/')))
                resourceIndex.insert(key, path);
        }
        indexedDirectory = directory;
    }
    return resourceIndex.value(fileName);
}

} // namespace platform

/*
 * Resolves the data root with its subfolders, and finds bundled resources by bare file name. The
 * subfolder getters all go through ensureFolder() and dataRoot(), so closing the root makes them
 * return empty strings until setDataRoot() opens it again. Resources come from an override, then
 * the environment, then one search relative to the program; pathForResource() answers from an
 * index of that folder. One non-recursive mutex guards this shared state, so code holding it must
 * not call a function here that takes it.
 */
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
// Qt reports the current user's access in the User bits beside the Owner ones. Without both sets
// here, keepPrivate() would take a 0700 folder for an open one.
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
// File name to full path, valid only for the folder in indexedDirectory.
QHash<QString, QString> resourceIndex;
QString indexedDirectory;
} // namespace

QString Paths::dataRoot()
{
    std::unique_lock lock(pathsMutex);
    if (dataRootClosed) {
        // The handler is copied and called unlocked, since it may call back into Paths, for
        // instance to set a new root.
        const std::function<void()> handler = closedRootHandler;
        lock.unlock();
        qCritical("The data root was asked for while it is closed");
        if (handler)
            handler();
        return QString();
    }
    QString root = dataRootOverride;
    // Every cover and file path asks for the root, from the drawing thread and the workers: the
    // look at the disk below is done outside the lock.
    lock.unlock();
    if (root.isEmpty())
        root = qEnvironmentVariable("FILVANO_DATA_ROOT");
    if (root.isEmpty()) {
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/filvano");
    }
    // Only a missing root gets its permissions here; an existing one is left to keepPrivate(). The
    // path is returned even if creation failed.
    if (!QFileInfo::exists(root) && QDir().mkpath(root))
        QFile::setPermissions(root, privateFolder);
    return root;
}

// The umask covers what the process creates from now on, the walk below what already lies on disk.
void Paths::keepPrivate()
{
    ::umask(S_IRWXG | S_IRWXO);
    const QString root = dataRoot();
    if (root.isEmpty())
        return;
    // A root of 0755 leaves group and other bits here and starts the walk; one of 0700 leaves
    // none, which spares the walk.
    const QFileDevice::Permissions open = QFileInfo(root).permissions() & ~privateFolder;
    if (!open)
        return;
    QFile::setPermissions(root, privateFolder);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        // Setting permissions follows a link and could change a file outside the root.
        if (entry.isSymLink())
            continue;
        // Masking only takes bits away: a 0755 file becomes 0600, a 0444 one 0400.
        QFile::setPermissions(entry.filePath(), entry.permissions() & (entry.isDir() ? privateFolder : privateFile));
    }
}

void Paths::setDataRoot(const QString &path)
{
    std::lock_guard lock(pathsMutex);
    dataRootOverride = path;
    dataRootClosed = false;
}

// While closed, dataRoot() returns an empty string instead of falling back to the environment or
// the default folder.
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
    // With an empty root the path below would start at the top of the file system, as
    // "/Documents".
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

// Dots are refused only as the whole name: "a..b" passes, while "a/b" or an accented letter does
// not.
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

namespace {

// The build writes this file at the top of its folder: only a build tree has one.
const QString buildTreeMarker = QStringLiteral("filvano-build-tree");
// Programs of the build sit at its top or in a folder or two below it (tests, benchmarks).
constexpr int buildTreeDepth = 2;

QString programFolder()
{
    // applicationDirPath() needs an application object; before one exists, the running
    // executable's link gives the folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString findBuildTree()
{
    QDir folder(programFolder());
    // Looks in three folders at most: for /b/tests/x/prog these are /b/tests/x, /b/tests and /b.
    for (int level = 0; level <= buildTreeDepth; ++level) {
        if (QFileInfo(folder.filePath(buildTreeMarker)).isFile())
            return folder.absolutePath();
        if (!folder.cdUp())
            break;
    }
    return {};
}

// Installed programs find the data folder relative to themselves, so a package can be installed
// under any prefix; a build tree has its own copy. Looked up once: the program does not move.
QString findResourceDirectory()
{
    const QString installed = QDir(programFolder()).filePath(QStringLiteral(FILVANO_INSTALLED_RESOURCE_DIR));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    const QString buildTree = Bundle::buildTreeDirectory();
    if (!buildTree.isEmpty() && QFileInfo(buildTree + QStringLiteral("/resources")).isDir())
        return buildTree + QStringLiteral("/resources");
    qWarning("No resources found: neither %s nor a build tree beside the program; set FILVANO_RESOURCES",
             qPrintable(QDir::cleanPath(installed)));
    return {};
}

} // namespace

QString Bundle::buildTreeDirectory()
{
    static const QString folder = findBuildTree();
    return folder;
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
    // A failed search is remembered too, but the override and the environment are still asked
    // first on each call.
    static const QString found = findResourceDirectory();
    return found;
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
    // Asked before locking, because resourceDirectory() takes the same mutex.
    const QString directory = resourceDirectory();
    // An empty folder would be the working directory.
    if (directory.isEmpty())
        return {};

    std::lock_guard lock(pathsMutex);
    // The index is rebuilt only when the folder changes, so a file added later to the same folder
    // is not found.
    if (indexedDirectory != directory) {
        resourceIndex.clear();
        QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // The shallowest file wins when a name appears twice.
            const QString key = it.fileName();
            const QString path = it.filePath();
            auto existing = resourceIndex.constFind(key);
            // Fewer slashes means shallower: res/a.png replaces res/x/a.png. At equal depth the
            // first one met stays.
            if (existing == resourceIndex.constEnd() || existing->count(QLatin1Char('/')) > path.count(QLatin1Char('/')))
                resourceIndex.insert(key, path);
        }
        indexedDirectory = directory;
    }
    return resourceIndex.value(fileName);
}

} // namespace platform

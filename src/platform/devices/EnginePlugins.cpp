// Where the web engine, the media stack and the charts come from: plugins beside the executable (or in the
// build folder, for tests and benchmarks), loaded on first use; or, in a build without plugins,
// linked in.

#include "platform/devices/ChartEngine.h"
#include "platform/devices/MediaEngine.h"
#include "platform/devices/WebPageEngine.h"

#ifdef FILVANO_PLUGINS
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringList>
#else
extern "C" platform::WebEngineBackend *filvanoWebEngineBackend();
extern "C" platform::MediaEngine *filvanoMediaEngine();
extern "C" platform::ChartEngine *filvanoChartEngine();
#endif

namespace platform {

#ifdef FILVANO_PLUGINS
namespace {

// What the entry point `entry` of the plugin file `name` gives, or null with the reason logged.
// The library stays loaded for the life of the process.
template <typename Interface>
Interface *loadPlugin(const QString &name, const char *entry)
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QDir executable(QCoreApplication::applicationDirPath());
        folders << executable.path() << executable.filePath(QStringLiteral(FILVANO_INSTALLED_PLUGIN_DIR));
    }
    if (const QString buildTree = Bundle::buildTreeDirectory(); !buildTree.isEmpty())
        folders << buildTree;
    QString problem = QStringLiteral("not found");
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (!QFile::exists(path))
            continue;
        QLibrary library(path);
        if (auto function = reinterpret_cast<Interface *(*)()>(library.resolve(entry)))
            return function();
        problem = library.errorString();
    }
    logLine(QStringLiteral("Error: the plugin %1 cannot be loaded: %2").arg(name, problem));
    return nullptr;
}

} // namespace

WebEngineBackend *webEngineBackend()
{
    static WebEngineBackend *const backend =
        loadPlugin<WebEngineBackend>(QStringLiteral(FILVANO_WEBENGINE_PLUGIN), "filvanoWebEngineBackend");
    return backend;
}

MediaEngine *mediaEngine()
{
    static MediaEngine *const engine = loadPlugin<MediaEngine>(QStringLiteral(FILVANO_MEDIA_PLUGIN), "filvanoMediaEngine");
    return engine;
}

ChartEngine *chartEngine()
{
    static ChartEngine *const engine = loadPlugin<ChartEngine>(QStringLiteral(FILVANO_CHARTS_PLUGIN), "filvanoChartEngine");
    return engine;
}
#else
WebEngineBackend *webEngineBackend()
{
    return filvanoWebEngineBackend();
}

MediaEngine *mediaEngine()
{
    return filvanoMediaEngine();
}

ChartEngine *chartEngine()
{
    return filvanoChartEngine();
}
#endif

} // namespace platform

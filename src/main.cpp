#include "app/AppCommandLine.h"
#include "app/ApplicationIcon.h"
#include "app/CrashReporter.h"
#include "app/FilvanoAppDelegate.h"
#include "app/ResourceCheck.h"
#include "app/StartupHooks.h"
#include "database/CatalogueProcessSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/foundation/SingleInstance.h"
#include "platform/foundation/WebEngineSandbox.h"
#include "platform/views/Application.h"
#include "ui/transitions/MotionWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char *argv[])
{
    // "--version" must answer without a display, and before anything is set up.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0) {
            std::printf("Filvano %s\n", FILVANO_VERSION);
            return 0;
        }
    }
    if (AppCommandLine::printHelpIfAsked(argc, argv))
        return 0;
    CatalogueProcessSettings::apply();
    platform::disableWebEngineSandboxWhenRoot();
    // The web views (Qt WebEngine, loaded with the first one) share the GL contexts; this must
    // precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Filvano"));
    QApplication::setApplicationVersion(QStringLiteral(FILVANO_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Filvano"));

    QCommandLineParser parser;
    AppCommandLine::configure(parser);
    parser.process(app);
    if (parser.isSet(QStringLiteral("check-resources")))
        return ResourceCheck::run();
    const QStringList urls = parser.positionalArguments();

    platform::Paths::keepPrivate();
    platform::Paths::documentsDirectory();
    // One program per data root: a later start hands its URLs to the running one and ends.
    platform::SingleInstance instance(platform::SingleInstance::serverNameForDataRoot(platform::Paths::dataRoot()));
    if (instance.sendToRunningInstance(urls))
        return 0;
    // Lost the race to a program started at the same moment: it takes over.
    if (!instance.listen() && instance.sendToRunningInstance(urls))
        return 0;

    // Capture is armed before anything else of the application runs.
    CrashReporter::enable();

    ApplicationIcon::apply();
    StartupHooks::install();
    FilvanoAppDelegate delegate;
    delegate.attachToApplication(platform::Application::shared());
    QObject::connect(&instance, &platform::SingleInstance::messageReceived, &delegate,
                     [&delegate](const QString &url) { delegate.openURLText(url); });
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &delegate, [&delegate] {
        if (platform::Window *window = delegate.window()) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
    delegate.didFinishLaunchingWithOptions({});
    for (const QString &url : urls)
        delegate.openURLText(url);
    // Edits still being written get a few seconds; a request stuck on the network does not hold the exit.
    return platform::finishProcess(app.exec(), std::chrono::seconds(5));
}

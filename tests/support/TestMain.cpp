#include "TestEnvironment.h"

#include "database/CatalogueProcessSettings.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/ProcessExit.h"
#include "service/CoverFetch.h"
#include "ui/containers/UiPresenter.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs inside a QApplication so the main queue, widgets and timers work.
int main(int argc, char **argv)
{
    // Before anything reads the environment or starts a thread.
    filvano::test::TestProcessHome home(argv[0]);
    CatalogueProcessSettings::apply();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new filvano::test::EndedRootsCheck);
    // As the application: web views need the shared GL contexts from before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As the application does at start: the core shows alerts and progress through the interface.
    UiPresenter::install();
    CoverFetch::install();
    // Pages keep their data in memory: the engine writes a stored profile's files on its own
    // threads, after the test whose root holds them has ended.
    platform::WebView::setOffTheRecord(true);
    // A test may leave a request to its stopped fake service running; the results are written.
    return platform::finishProcess(RUN_ALL_TESTS(), std::chrono::seconds(1), [&home] { home.remove(); });
}

#include "database/CatalogueProcessSettings.h"
#include "platform/foundation/ProcessExit.h"
#include "service/CoverFetch.h"
#include "ui/containers/UiPresenter.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs inside a QApplication so the main queue, widgets and timers work.
int main(int argc, char **argv)
{
    CatalogueProcessSettings::apply();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    // As the application: web views need the shared GL contexts from before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As the application does at start: the core shows alerts and progress through the interface.
    UiPresenter::install();
    CoverFetch::install();
    // A test may leave a request to its stopped fake service running; the results are written.
    return platform::finishProcess(RUN_ALL_TESTS(), std::chrono::seconds(1));
}

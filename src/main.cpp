#include "details/DetailsContentConfigurator.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Paths.h"
#include "ui/UiPresenter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char *argv[])
{
    // "--version" must answer without a display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0) {
            std::printf("Filvano %s\n", FILVANO_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Filvano"));
    QApplication::setApplicationVersion(QStringLiteral(FILVANO_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Filvano"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    platform::Paths::documentsDirectory();
    // The core shows alerts, progress and themed images through the interface.
    UiPresenter::install();
    // Before any catalogue upgrade can run: the 3.03 step also brings the details layouts along.
    DetailsContentConfigurator::installCompletenessSettingsUpdater();
    registerPersonalScreens();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Filvano"));
    window.resize(390, 844);
    window.show();
    return app.exec();
}

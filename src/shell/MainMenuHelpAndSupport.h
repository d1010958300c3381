#pragma once

#include "ui/containers/FVActionSheetViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// The menu's Help and Support row: the sheet that offers the support mail, the beginners guide
// and the support topics, the two web pages in a browser of their own, and the support mail
// with the running system in its subject.
class MainMenuHelpAndSupport : public QObject {
    Q_OBJECT
public:
    // What the help asks of the menu.
    struct Host {
        // The sheet shows over it; the browser over what it presents.
        platform::ViewController *screen = nullptr;
        // The sheet was answered: the menu marks the row of the screen on top again.
        std::function<void()> sheetAnswered;
    };

    explicit MainMenuHelpAndSupport(Host host);
    ~MainMenuHelpAndSupport() override;

    void showHelpAndSupportSheet();
    void helpAndSupportSheetDidAnswer(qint64 buttonIndex);
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    void contactSupport();
    void showBeginnersGuide();
    static QString helpAndSupportURLString();
    static QString beginnersGuideURLString();
    static QString supportMailSubject();

private:
    void presentBrowser(const QString &address);
    void showMailError(const QString &message);

    Host m_host;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

// The application's life cycle as screens hear it, taken from Qt's application state:
// active, inactive (a window of another program in front), background (hidden), terminate.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };

    static Application *shared();
    // Memory is short. A desktop has no source of this; tests post it to stand for one.
    static inline const QString didReceiveMemoryWarningNotification =
        QStringLiteral("ApplicationDidReceiveMemoryWarningNotification");

    State applicationState() const { return m_state; }
    // Feeds a Qt application state; connected to Qt, callable by tests.
    void handleApplicationState(Qt::ApplicationState state);
    // Announces the end; connected to QCoreApplication::aboutToQuit.
    void terminate();

    // The desktop has no background of its own: the application's main window minimised or
    // hidden stands for it, shown again for the foreground. Losing the focus to another window
    // only makes the application inactive.
    void setMainWindow(QWidget *window);
    QWidget *mainWindow() const { return m_mainWindow; }
    // Feeds whether the main window is on screen; called from its events, callable by tests.
    void handleMainWindowShown(bool shown);

    // Kept for the screens that read it; the desktop shows no badge.
    int applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(int number) { m_badgeNumber = number; }

    // Time asked for after leaving the screen. The desktop does not suspend programs, so a task
    // is only bookkeeping: begun, then ended by its owner.
    int beginBackgroundTask();
    void endBackgroundTask(int identifier);
    QList<int> backgroundTasks() const;

    // Keeps the display awake while long work runs (the desktop's screen-saver inhibit, where a
    // screen saver answers on the session bus). Counted: every disable needs its enable.
    void setIdleTimerDisabled(bool disabled);
    bool isIdleTimerDisabled() const { return m_idleTimerHolds > 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void willTerminate();

private:
    explicit Application(QObject *parent);
    void moveTo(State next);
    void inhibitScreenSaver(bool inhibit);

    State m_state = State::Active;
    Qt::ApplicationState m_qtState = Qt::ApplicationActive;
    bool m_mainWindowShown = true;
    bool m_terminated = false;
    QPointer<QWidget> m_mainWindow;
    int m_badgeNumber = 0;
    int m_nextBackgroundTask = 1;
    QList<int> m_backgroundTasks;
    int m_idleTimerHolds = 0;
    quint32 m_inhibitCookie = 0;
};

} // namespace platform

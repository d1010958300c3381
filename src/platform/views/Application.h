#pragma once

#include <QObject>

namespace platform {

// The application's life cycle as screens hear it, taken from Qt's application state:
// active, inactive (a window of another program in front), background (hidden), terminate.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };

    static Application *shared();

    State applicationState() const { return m_state; }
    // Feeds a Qt application state; connected to Qt, callable by tests.
    void handleApplicationState(Qt::ApplicationState state);
    // Announces the end; connected to QCoreApplication::aboutToQuit.
    void terminate();

Q_SIGNALS:
    void willResignActive();
    void didEnterBackground();
    void willEnterForeground();
    void didBecomeActive();
    void willTerminate();

private:
    explicit Application(QObject *parent);

    State m_state = State::Active;
    bool m_terminated = false;
};

} // namespace platform

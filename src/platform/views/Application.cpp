#include "platform/views/Application.h"

#include "platform/views/Keyboard.h"

#include <QGuiApplication>
#include <QPointer>

namespace platform {

Application *Application::shared()
{
    static QPointer<Application> instance;
    if (!instance && QCoreApplication::instance())
        instance = new Application(QCoreApplication::instance());
    return instance;
}

Application::Application(QObject *parent) : QObject(parent)
{
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, &Application::handleApplicationState);
        m_state = gui->applicationState() == Qt::ApplicationActive ? State::Active : State::Inactive;
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Application::terminate);
    Keyboard::startObserving();
}

void Application::handleApplicationState(Qt::ApplicationState state)
{
    State next = State::Active;
    if (state == Qt::ApplicationInactive)
        next = State::Inactive;
    else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        next = State::Background;
    if (next == m_state || m_terminated)
        return;
    // Every step between the old and the new state is announced, in order.
    if (m_state == State::Active) {
        m_state = State::Inactive;
        Q_EMIT willResignActive();
    }
    if (next == State::Background) {
        m_state = State::Background;
        Q_EMIT didEnterBackground();
        return;
    }
    if (m_state == State::Background) {
        m_state = State::Inactive;
        Q_EMIT willEnterForeground();
    }
    if (next == State::Active) {
        m_state = State::Active;
        Q_EMIT didBecomeActive();
    }
}

void Application::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    Q_EMIT willTerminate();
}

} // namespace platform

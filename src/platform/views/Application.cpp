/*
 * Turns Qt's application state and the visibility of one main window into a single life-cycle
 * state, and announces its changes as signals. Both inputs meet in handleApplicationState, which
 * picks the target state; moveTo then walks there and emits. The same object numbers background
 * tasks and counts the holds that keep the screen saver off over D-Bus. Once terminate has run,
 * moveTo ignores further changes.
 */
#include "platform/views/Application.h"

#include "platform/foundation/Log.h"
#include "platform/views/Keyboard.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

namespace platform {

// Created on first use as a child of the Qt application object and destroyed with it; the QPointer
// then reads null, so a later application object gets a new instance. Without an application
// object the result is null.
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
        // Written directly and not through moveTo, so construction emits no signal.
        m_state = gui->applicationState() == Qt::ApplicationActive ? State::Active : State::Inactive;
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Application::terminate);
    Keyboard::startObserving();
}

// A main window off screen outweighs what Qt reports: with Qt active and the window minimised, the
// target is Background. The Qt state is kept so that handleMainWindowShown can evaluate it again
// when only the window changes.
void Application::handleApplicationState(Qt::ApplicationState state)
{
    m_qtState = state;
    State next = State::Active;
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended || !m_mainWindowShown)
        next = State::Background;
    else if (state == Qt::ApplicationInactive)
        next = State::Inactive;
    moveTo(next);
}

void Application::handleMainWindowShown(bool shown)
{
    if (shown == m_mainWindowShown)
        return;
    m_mainWindowShown = shown;
    handleApplicationState(m_qtState);
}

void Application::setMainWindow(QWidget *window)
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    m_mainWindow = window;
    if (window)
        window->installEventFilter(this);
    // Having no main window counts as shown, which leaves the state to Qt alone.
    handleMainWindowShown(!window || (window->isVisible() && !(window->windowState() & Qt::WindowMinimized)));
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            handleMainWindowShown(m_mainWindow->isVisible() && !(m_mainWindow->windowState() & Qt::WindowMinimized));
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Background to Active passes through Inactive and emits willEnterForeground, then
// didBecomeActive; Active to Background emits willResignActive, then didEnterBackground. m_state
// is set before each signal, so a slot that reads it sees the step being announced.
void Application::moveTo(State next)
{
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

int Application::beginBackgroundTask()
{
    const int identifier = m_nextBackgroundTask++;
    m_backgroundTasks.append(identifier);
    return identifier;
}

void Application::endBackgroundTask(int identifier)
{
    m_backgroundTasks.removeAll(identifier);
}

QList<int> Application::backgroundTasks() const
{
    return m_backgroundTasks;
}

// Only a change between no hold and one hold goes on to D-Bus. Two disables and one enable count
// 1, 2, 1 and ask for one Inhibit; the next enable reaches 0 and releases it. Surplus enables stop
// at 0.
void Application::setIdleTimerDisabled(bool disabled)
{
    const bool wasDisabled = isIdleTimerDisabled();
    m_idleTimerHolds = qMax(0, m_idleTimerHolds + (disabled ? 1 : -1));
    if (wasDisabled != isIdleTimerDisabled())
        inhibitScreenSaver(isIdleTimerDisabled());
}

void Application::inhibitScreenSaver(bool inhibit)
{
    static const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return;
    if (inhibit) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                           service, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Synchronising the collection");
        // Blocks for up to two seconds, because the cookie in the reply is needed to release the
        // hold later.
        const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, 2000);
        if (reply.isValid())
            m_inhibitCookie = reply.value();
        else
            logLine(QStringLiteral("The screen saver could not be held off: %1").arg(reply.error().message()));
    } else if (m_inhibitCookie != 0) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                           service, QStringLiteral("UnInhibit"));
        call << m_inhibitCookie;
        // Cleared so that a second release sends nothing; 0 stands for no hold to give back.
        m_inhibitCookie = 0;
        bus.call(call, QDBus::NoBlock);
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

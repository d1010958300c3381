/*
 * Passes each request to the hook installed for it, or falls back to a headless answer. Hooks, the
 * cache clearer and the titles already logged share one mutex-guarded state. Callbacks are copied
 * out under the lock and run after it is released, so they may call back into Presenter.
 */
#include "settings/Presenter.h"

#include "platform/foundation/Log.h"

#include <QSet>
#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    Presenter::Hooks hooks;
    std::function<void()> cacheClearer;
    QSet<QString> logged;
};

State &state()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static State *shared = new State;
    return *shared;
}

Presenter::Hooks hooks()
{
    std::lock_guard lock(state().mutex);
    return state().hooks;
}

// Headless: say once per title what would have been shown.
void logOnce(const QString &what, const QString &title)
{
    {
        std::lock_guard lock(state().mutex);
        if (state().logged.contains(what + title))
            return;
        state().logged.insert(what + title);
    }
    platform::logLine(QStringLiteral("%1 not shown (no presenter): %2").arg(what, title));
}

} // namespace

Presenter::Dismiss Presenter::showAlert(const Alert &alert)
{
    if (const auto hook = hooks().alert)
        return hook(alert);
    logOnce(QStringLiteral("Alert"), alert.title);
    // The range check also covers -1 and an empty action list. The handler runs before showAlert
    // returns.
    if (alert.defaultAction >= 0 && alert.defaultAction < alert.actions.size()) {
        if (const auto &handler = alert.actions.at(alert.defaultAction).handler)
            handler();
    }
    // An empty function: callers have to test it before calling, as invoking it would throw
    // std::bad_function_call.
    return {};
}

void Presenter::hideProgress(platform::View *host)
{
    if (const auto hook = hooks().hideProgress)
        hook(host);
}

QColor Presenter::themeColor(const QString &key)
{
    // A default QColor is invalid, which is how callers can tell that no colour was given.
    const auto hook = hooks().themeColor;
    return hook ? hook(key) : QColor();
}

QFont Presenter::namedFont(const QString &name)
{
    const auto hook = hooks().namedFont;
    return hook ? hook(name) : QFont();
}

void Presenter::setThemeChangeCacheClearer(std::function<void()> clearer)
{
    std::lock_guard lock(state().mutex);
    state().cacheClearer = std::move(clearer);
}

void Presenter::themeDidChange()
{
    std::function<void()> clearer;
    {
        std::lock_guard lock(state().mutex);
        clearer = state().cacheClearer;
    }
    if (clearer)
        clearer();
}

void Presenter::setHooks(Hooks newHooks)
{
    std::lock_guard lock(state().mutex);
    state().hooks = std::move(newHooks);
}

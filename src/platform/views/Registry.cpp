/*
 * Maps identifiers to factories and runs the matching one on each request, so the registry stores
 * no made objects. Controllers and views sit in separate tables, and only controllers are also
 * keyed by storyboard. The typed templates in the header build on the plain make functions and
 * call back here to log and delete an object of the wrong kind.
 */
#include "platform/views/Registry.h"

#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QDebug>

namespace platform {

Registry &Registry::shared()
{
    static Registry registry;
    return registry;
}

QString Registry::key(const QString &storyboard, const QString &identifier)
{
    // "Main" and "Login" give "Main/Login"; without a storyboard the key is "/Login", the entry
    // that serves as fallback.
    return storyboard + QLatin1Char('/') + identifier;
}

void Registry::registerController(const QString &identifier, ControllerFactory factory, const QString &storyboard)
{
    // Registering the same pair again replaces the earlier factory.
    m_controllers.insert(key(storyboard, identifier), std::move(factory));
}

void Registry::unregisterController(const QString &identifier, const QString &storyboard)
{
    // Removes this exact key only, so a general entry for the identifier goes on serving the
    // storyboard.
    m_controllers.remove(key(storyboard, identifier));
}

void Registry::registerView(const QString &identifier, ViewFactory factory)
{
    m_views.insert(identifier, std::move(factory));
}

bool Registry::hasController(const QString &identifier, const QString &storyboard) const
{
    return m_controllers.contains(key(storyboard, identifier)) || m_controllers.contains(key({}, identifier));
}

bool Registry::hasView(const QString &identifier) const
{
    return m_views.contains(identifier);
}

ViewController *Registry::makeController(const QString &identifier, const QString &storyboard) const
{
    auto it = m_controllers.constFind(key(storyboard, identifier));
    if (it == m_controllers.constEnd())
        it = m_controllers.constFind(key({}, identifier));
    // An empty std::function throws when called, so it is treated like a missing entry. The
    // general entry is tried only when the storyboard's own key is absent.
    if (it == m_controllers.constEnd() || !*it) {
        qWarning().noquote() << "Registry: no screen with identifier" << identifier
                             << (storyboard.isEmpty() ? QString() : QStringLiteral("in storyboard ") + storyboard);
        return nullptr;
    }
    return (*it)();
}

View *Registry::makeView(const QString &identifier) const
{
    const auto it = m_views.constFind(identifier);
    if (it == m_views.constEnd() || !*it) {
        qWarning().noquote() << "Registry: no view with identifier" << identifier;
        return nullptr;
    }
    return (*it)();
}

void Registry::discard(ViewController *controller)
{
    // The full class is included here, so its destructor runs; deleting through a mere forward
    // declaration would not ensure that.
    delete controller;
}

void Registry::discard(View *view)
{
    delete view;
}

void Registry::reportWrongKind(const QString &identifier, const char *kind)
{
    qWarning().noquote() << "Registry: the" << kind << "made for" << identifier << "is not of the kind asked for";
}

void Registry::clear()
{
    m_controllers.clear();
    m_views.clear();
}

} // namespace platform

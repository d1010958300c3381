#pragma once

#include <QHash>
#include <QString>
#include <functional>

namespace platform {

class View;
class ViewController;

// Makes screens and cells by the identifiers of the designs (storyboard, nib and reuse
// identifiers). A storyboard name narrows the lookup; an entry without one serves every
// storyboard. Unknown identifiers give null and a log line.
class Registry {
public:
    using ControllerFactory = std::function<ViewController *()>;
    using ViewFactory = std::function<View *()>;

    static Registry &shared();

    void registerController(const QString &identifier, ControllerFactory factory, const QString &storyboard = {});
    void registerView(const QString &identifier, ViewFactory factory);
    // A test's stand-in screen goes again, so the next test starts without it.
    void unregisterController(const QString &identifier, const QString &storyboard = {});
    bool hasController(const QString &identifier, const QString &storyboard = {}) const;
    bool hasView(const QString &identifier) const;

    ViewController *makeController(const QString &identifier, const QString &storyboard = {}) const;
    View *makeView(const QString &identifier) const;
    // Typed: null (and a log line) when the made object is of another kind; it is then deleted.
    template <typename T>
    T *make(const QString &identifier, const QString &storyboard = {}) const;
    template <typename T>
    T *makeViewOf(const QString &identifier) const;

    // Forgets everything (tests).
    void clear();

private:
    static QString key(const QString &storyboard, const QString &identifier);
    static void reportWrongKind(const QString &identifier, const char *kind);
    // Deleted where the classes are complete: the templates below only see declarations.
    static void discard(ViewController *controller);
    static void discard(View *view);

    QHash<QString, ControllerFactory> m_controllers;
    QHash<QString, ViewFactory> m_views;
};

template <typename T>
T *Registry::make(const QString &identifier, const QString &storyboard) const
{
    ViewController *made = makeController(identifier, storyboard);
    if (!made)
        return nullptr;
    if (auto *typed = dynamic_cast<T *>(made))
        return typed;
    reportWrongKind(identifier, "controller");
    discard(made);
    return nullptr;
}

template <typename T>
T *Registry::makeViewOf(const QString &identifier) const
{
    View *made = makeView(identifier);
    if (!made)
        return nullptr;
    if (auto *typed = dynamic_cast<T *>(made))
        return typed;
    reportWrongKind(identifier, "view");
    discard(made);
    return nullptr;
}

} // namespace platform

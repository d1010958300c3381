#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <functional>

namespace platform {
class View;
}

// How the core shows something without knowing the screens: one hook per need, installed by the
// application at start (UiPresenter::install). Without hooks, alerts and progress are logged once
// per title and a prompt answers its default, so tests and headless runs never wait on a person.
class Presenter {
public:
    struct Action {
        enum class Style { Default = 0, Cancel = 1, Destructive = 2 };
        QString title;
        Style style = Style::Default;
        std::function<void()> handler; // runs after the alert closed
    };
    struct Alert {
        QString title;
        QString message;
        QList<Action> actions; // none: a notice with one button to close it
        // The action answered when no one can be asked; -1: none runs.
        int defaultAction = -1;
    };
    // Takes a shown alert down if it is still shown; null when nothing was shown.
    using Dismiss = std::function<void()>;

    // Main thread. Shows `alert` and gives the way to take it down.
    static Dismiss showAlert(const Alert &alert);
    // Main thread. Removes the progress indicator a screen put over `host`.
    static void hideProgress(platform::View *host);
    // The current theme's colour of `key`; invalid when no theme is installed or it has none.
    static QColor themeColor(const QString &key);
    // The interface font of that name ("noticeLabelFont", ...); the default font without a theme.
    static QFont namedFont(const QString &name);
    // Called after the theme changed, so images drawn in its colours are made anew.
    static void setThemeChangeCacheClearer(std::function<void()> clearer);
    static void themeDidChange();

    struct Hooks {
        std::function<Dismiss(const Alert &)> alert;
        std::function<void(platform::View *)> hideProgress;
        std::function<QColor(const QString &)> themeColor;
        std::function<QFont(const QString &)> namedFont;
    };
    // Empty hooks restore the headless defaults.
    static void setHooks(Hooks hooks);
};

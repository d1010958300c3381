/*
 * Builds one table of callbacks and hands it to Presenter in a single call; from then on an alert
 * request runs through showAlert() and a font request through namedFont(), which searches a name
 * table built on first use. The callbacks capture nothing, so no instance of this class has to
 * exist. uninstall() replaces the whole set with an empty one.
 */
#include "ui/containers/UiPresenter.h"

#include "platform/foundation/Log.h"
#include "settings/Presenter.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <optional>

namespace {

Presenter::Dismiss showAlert(const Presenter::Alert &alert)
{
    // Stays unset, rather than becoming an empty list, when the alert brings no actions of its
    // own.
    std::optional<QList<AlertAction>> actions;
    if (!alert.actions.isEmpty()) {
        actions.emplace();
        for (const Presenter::Action &action : alert.actions) {
            AlertAction::Handler handler;
            // An action without a handler keeps an empty AlertAction handler instead of a wrapper
            // that would call an empty function.
            if (action.handler)
                handler = [run = action.handler](const AlertAction &) { run(); };
            // The style is carried over by number, so both Style enums must keep the same values
            // in the same order.
            actions->append({action.title, AlertAction::Style(int(action.style)), std::move(handler)});
        }
    }
    QPointer<CustomAlertController> controller = CustomAlertController::makeWithTitle(alert.title, alert.message, actions);
    controller->show();
    // The caller may hold this closure longer than the alert lives; the guarded pointer and the
    // window check turn a late call into a no-op.
    return [controller] {
        if (controller && controller->alertWindow())
            controller->hideWithAnimated(true);
    };
}

using FontGetter = QFont (*)();
const QHash<QString, FontGetter> &namedFonts()
{
    static const QHash<QString, FontGetter> fonts{
        {QStringLiteral("tableViewSmallTitleFont"), &NamedFonts::tableViewSmallTitleFont},
        {QStringLiteral("tableViewTitleFont"), &NamedFonts::tableViewTitleFont},
        {QStringLiteral("tableViewDetailFont"), &NamedFonts::tableViewDetailFont},
        {QStringLiteral("labelSmallFont"), &NamedFonts::labelSmallFont},
        {QStringLiteral("labelFont"), &NamedFonts::labelFont},
        {QStringLiteral("noticeLabelFont"), &NamedFonts::noticeLabelFont},
        {QStringLiteral("noticeViewFont"), &NamedFonts::noticeViewFont},
    };
    return fonts;
}

QFont namedFont(const QString &name)
{
    // value() yields a null pointer for a name not in the table, which falls through to the log
    // line and a default QFont.
    if (const FontGetter getter = namedFonts().value(name))
        return getter();
    platform::logLine(QStringLiteral("No interface font named %1").arg(name));
    return QFont();
}

} // namespace

void UiPresenter::install()
{
    Presenter::Hooks hooks;
    hooks.alert = showAlert;
    hooks.hideProgress = [](platform::View *host) { ProgressView::removeFromView(host); };
    hooks.themeColor = [](const QString &key) { return FVThemeManager::sharedManager().colorForKey(key); };
    hooks.namedFont = namedFont;
    Presenter::setHooks(std::move(hooks));
}

void UiPresenter::uninstall() { Presenter::setHooks({}); }

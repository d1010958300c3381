#include "ui/containers/JobOverwriteQuestion.h"

#include "platform/foundation/Localization.h"
#include "homeserver/WHSRequest.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"

#include <QList>
#include <utility>

void askToOverwriteJob(int command, const QVariantMap &params)
{
    askToOverwriteJob(command, params, [](int again, const QVariantMap &overriding) {
        WHSRequest::requestWithCmd(again, overriding, false, {});
    });
}

void askToOverwriteJob(int command, const QVariantMap &params, std::function<void(int, const QVariantMap &)> send)
{
    const auto overwrite = [command, params, send = std::move(send)](const AlertAction &) {
        QVariantMap again = params;
        again.insert(QStringLiteral("override"), QStringLiteral("true"));
        send(command, again);
    };
    CustomAlertController::makeWithTitle(
        platform::localized(QStringLiteral("Server")),
        platform::localized(QStringLiteral("There is already a job from the path of the disc. Do you wish to overwrite it?")),
        QList<AlertAction>{{platform::localized(QStringLiteral("No")), AlertAction::Style::Cancel, {}},
                           {platform::localized(QStringLiteral("Overwrite")), AlertAction::Style::Default, overwrite}})
        ->show();
}

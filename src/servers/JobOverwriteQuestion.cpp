/*
 * Builds an alert with two answers and ties the resending of a job to one of them; "No" has an
 * empty handler, so nothing is sent.
 */
#include "servers/JobOverwriteQuestion.h"

#include "platform/foundation/Localization.h"
#include "servers/WHSRequest.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"

#include <QList>

void askToOverwriteJob(int command, const QVariantMap &params)
{
    // Captures copies, so the handler does not depend on this function's arguments still existing.
    const auto overwrite = [command, params](const AlertAction &) {
        // Captured values are const here, hence the copy; insert replaces an "override" already
        // present.
        QVariantMap again = params;
        again.insert(QStringLiteral("override"), QStringLiteral("true"));
        WHSRequest::requestWithCmd(command, again, false, {});
    };
    CustomAlertController::makeWithTitle(
        platform::localized(QStringLiteral("Server")),
        platform::localized(QStringLiteral("There is already a job from the path of the disc. Do you wish to overwrite it?")),
        QList<AlertAction>{{platform::localized(QStringLiteral("No")), AlertAction::Style::Cancel, {}},
                           {platform::localized(QStringLiteral("Overwrite")), AlertAction::Style::Default, overwrite}})
        ->show();
}

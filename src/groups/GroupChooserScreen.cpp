/*
 * Makes the groups list for picking a title's group, and warns before a title goes into a group
 * that the collection does not currently show. Both parts answer through callbacks, which the
 * alert and the controller hold themselves, because the user answers after the function that made
 * them has returned. The alert's opt-out lives in TitleDefaultsSettings, not here.
 */
#include "groups/GroupChooserScreen.h"

#include "database/VOVovazuduZeridav.h"
#include "groups/GroupsViewController.h"
#include "platform/views/NavigationItem.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/Storyboard.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace AddToGroup {

void showGroupsAlertIfNeededWithGroup(const QString &group, std::function<void()> callback)
{
    const auto goOn = [callback] {
        if (callback)
            callback();
    };
    TitleDefaultsSettings &settings = TitleDefaultsSettings::shared();
    if (settings.isGroupsAlertConfirmed()) {
        goOn();
        return;
    }
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    QStringList shown;
    // No stored grouping becomes an empty list, which counts as every group being shown, so no
    // alert is due. With only "Owned" shown, adding to "Owned" goes on at once, while adding to
    // "Wanted" raises the alert.
    for (const QVariant &entry : db.collectionList().collectionContentGroups().value_or(QVariantList()))
        shown.append(entry.toMap().value(QStringLiteral("name")).toString());
    if (shown.isEmpty() || shown.contains(group)) {
        goOn();
        return;
    }
    QVariantMap found;
    // Finds the localized name for the message. For an unknown group the map stays empty, and so
    // does the name between the quotes.
    for (const QVariant &entry : db.groups().getAllGroupsWithCount(false, false, false))
        if (entry.toMap().value(QStringLiteral("name")).toString() == group)
            found = entry.toMap();
    const QString message =
        QStringLiteral("When you add to this group, the added item might not be visible in the collection view. To see "
                       "the item make sure the group selection in the collection view is either set to \"All Groups\" "
                       "or \"%1\".\n\nThe group selection is found in the top of the collection view.")
            .arg(found.value(QStringLiteral("name_localized")).toString());
    CustomAlertController::makeWithTitle(
        QString(), message,
        QList<AlertAction>{{QStringLiteral("OK"), AlertAction::Style::Cancel, [goOn](const AlertAction &) { goOn(); }},
                           {QStringLiteral("Do not show again"), AlertAction::Style::Default,
                            [goOn](const AlertAction &) {
                                // Both buttons go on, so the alert informs but does not stop the
                                // adding. Here the callback runs before the opt-out is stored.
                                goOn();
                                TitleDefaultsSettings::shared().setIsGroupsAlertConfirmed(true);
                            }}})
        ->show();
}

} // namespace AddToGroup

platform::ViewController *makeGroupChooser(const GroupChooserOptions &options,
                                           std::function<void(const GroupChoice &)> chosen)
{
    auto *groups = Storyboard::main().instantiateViewController<GroupsViewController>(GroupsViewController::storyboardIdentifier);
    groups->setChoosedServiceName(options.chosenServiceName);
    groups->setIsPopoverStyle(options.popoverStyle);
    groups->setShowConfigureButton(options.showConfigureButton);
    if (options.title)
        groups->navigationItem()->setTitle(*options.title);
    // A null group is dropped, and the caller gets the two names rather than the list's own model.
    groups->setSelectionCallback([chosen = std::move(chosen)](const GroupsViewController::GroupModelPtr &group) {
        if (group && chosen)
            chosen(GroupChoice{group->serviceName(), group->nameLocalized()});
    });
    return groups;
}

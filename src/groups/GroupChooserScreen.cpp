#include "groups/GroupChooserScreen.h"

#include "database/VOVovazuduZeridav.h"
#include "groups/GroupsViewController.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationItem.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/Storyboard.h"

#include <QList>
#include <QPointer>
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
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    if (settings.isGroupsAlertConfirmed()) {
        goOn();
        return;
    }
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    QStringList shown;
    for (const QVariant &entry : db.collectionList().collectionContentGroups().value_or(QVariantList()))
        shown.append(entry.toMap().value(QStringLiteral("name")).toString());
    if (shown.isEmpty() || shown.contains(group)) {
        goOn();
        return;
    }
    QVariantMap found;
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
                                goOn();
                                TitleDefaultsSettings::shared().setIsGroupsAlertConfirmed(true);
                            }}})
        ->show();
}

platform::ViewController *makeChooser(QObject *owner, const CollectionItemList &items,
                                      std::function<void(const CollectionItemList &)> add, std::function<void()> picked,
                                      bool showConfigureButton)
{
    auto *groups = Storyboard::main().instantiateViewController<GroupsViewController>(GroupsViewController::storyboardIdentifier);
    groups->setIsPopoverStyle(Toolbox::isIPad());
    groups->setShowConfigureButton(showConfigureButton);
    groups->navigationItem()->setTitle(platform::localized(QStringLiteral("Add to Group")));
    const QPointer<QObject> guard(owner);
    groups->setSelectionCallback([guard, items, add, picked](const GroupsViewController::GroupModelPtr &group) {
        if (!guard || !group)
            return;
        const QString serviceName = group->serviceName();
        showGroupsAlertIfNeededWithGroup(serviceName, [guard, items, add, serviceName] {
            fillWithPersonalDefaults(items);
            for (const CollectionItemPtr &item : items)
                item->setGroupNameInternal(serviceName);
            if (guard && add)
                add(items);
        });
        if (picked)
            picked();
    });
    return groups;
}

} // namespace AddToGroup

platform::ViewController *makeGroupChooser(const GroupChooserOptions &options,
                                           std::function<void(const GroupChoice &)> chosen)
{
    auto *groups = Storyboard::main().instantiateViewController<GroupsViewController>(GroupsViewController::storyboardIdentifier);
    groups->setChoosedServiceName(options.chosenServiceName);
    groups->setIsPopoverStyle(options.popoverStyle);
    groups->setShowConfigureButton(options.showConfigureButton);
    groups->setSelectionCallback([chosen = std::move(chosen)](const GroupsViewController::GroupModelPtr &group) {
        if (group && chosen)
            chosen(GroupChoice{group->serviceName(), group->nameLocalized()});
    });
    return groups;
}

/*
 * Registers the rating and personal data screens, fills titles with the default personal data and
 * builds the chooser that adds titles to a group. A picked group first passes through AddToGroup,
 * whose continuation fills in the defaults, sets the group and hands the titles to the caller. The
 * chooser works on the caller's shared items, so these changes show wherever the items are held.
 */
#include "personal/PersonalScreens.h"

#include "groups/GroupChooserScreen.h"
#include "personal/PersonalDataEditorContentProviderHelper.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/RateCollectionItemViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Registry.h"
#include "settings/Toolbox.h"

#include <QPointer>
#include <QString>

void registerPersonalScreens()
{
    const QString main = QStringLiteral("Main");
    platform::Registry::shared().registerController(RateCollectionItemViewController::identifier,
                                                    [] { return new RateCollectionItemViewController; }, main);
    platform::Registry::shared().registerController(PersonalDataEditorViewController::identifier,
                                                    [] { return new PersonalDataEditorViewController; }, main);
}

void fillWithPersonalDefaults(const CollectionItemList &items)
{
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(items);
}

platform::ViewController *makeAddToGroupChooser(QObject *owner, const CollectionItemList &items,
                                                std::function<void(const CollectionItemList &)> add,
                                                std::function<void()> picked, bool showConfigureButton)
{
    GroupChooserOptions options;
    options.popoverStyle = Toolbox::isIPad();
    options.showConfigureButton = showConfigureButton;
    options.title = platform::localized(QStringLiteral("Add to Group"));
    const QPointer<QObject> guard(owner);
    return makeGroupChooser(options, [guard, items, add, picked](const GroupChoice &group) {
        if (!guard)
            return;
        const QString serviceName = group.serviceName;
        AddToGroup::showGroupsAlertIfNeededWithGroup(serviceName, [guard, items, add, serviceName] {
            // The defaults go in before the group name, so that a group among them cannot replace
            // the one just picked.
            fillWithPersonalDefaults(items);
            for (const CollectionItemPtr &item : items)
                item->setGroupNameInternal(serviceName);
            // The owner is checked again because it may have gone before the continuation ran. The
            // items are changed even then; only add is withheld.
            if (guard && add)
                add(items);
        });
        // Runs once the call above returns, so it must not count on add having been called.
        if (picked)
            picked();
    });
}

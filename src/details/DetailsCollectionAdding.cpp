// Adding the details screen's title to the collection.

#include "details/DetailsCollectionAdding.h"

#include "account/LoginManager.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsTexts.h"
#include "groups/GroupChooserScreen.h"
#include "personal/PersonalDataEditorScreen.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Log.h"
#include "homeserver/DownloadsManager.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/DetailsCollaborators.h"

#include <QPointer>
#include <optional>
#include <utility>

DetailsCollectionAdding::DetailsCollectionAdding(Host host) : m_host(std::move(host))
{
    // Building the interactor asks the host for its output, so that callback must already work
    // while this object is being constructed.
    m_interactor = instantiateInteractor();
}

DetailsCollectionAdding::~DetailsCollectionAdding() = default;

std::shared_ptr<CollectionActionsInteractor> DetailsCollectionAdding::instantiateInteractor()
{
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    // The synchroniser's own task manager runs the add task.
    if (!network.runValues().taskManager())
        network.instantiateTaskManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    return std::make_shared<CollectionActionsInteractor>(m_host.interactorOutput(), VOVovazuduZeridav::sharedManager(), network,
                                                         network.runValues().taskManager(), LoginManager::sharedManager(),
                                                         DownloadsManager::sharedManager(), defaults, defaults.settings());
}

// Nothing happens until the editing lock is granted, which may come after this object is gone;
// hence the guarded pointer here and again in the alert's answer. The checks run in order:
// connection first, then the duplicate question, and only a "Yes" or the absence of a duplicate
// reaches addItemToCollection.
void DetailsCollectionAdding::addToCollectionBarButtonDidPress()
{
    QPointer<DetailsCollectionAdding> guard(this);
    m_host.withEditingLock([guard](const CollectionItemPtr &item) {
        if (!guard)
            return;
        if (!DetailsCollaborators::shared().internetConnectionAvailable()) {
            CustomAlertController::makeWithTitle(detailsText("Internet Required"),
                                                 detailsText("You must be connected to the internet to add titles"))
                ->show();
            return;
        }
        if (!item->isThereNonTVSeriesItemsWithSameImdb()) {
            guard->addItemToCollection();
            return;
        }
        CustomAlertController::makeWithTitle(detailsText("This movie is already in your collection as another title, add anyway?"), {},
                                             QList<AlertAction>{{detailsText("No"), AlertAction::Style::Cancel, {}},
                                                                {detailsText("Yes"), AlertAction::Style::Default,
                                                                 [guard](const AlertAction &) {
                                                                     if (guard)
                                                                         guard->addItemToCollection();
                                                                 }}})
            ->show();
    });
}

// Collects the shown record and the children that go with it, then lets the personalization
// setting choose the route. Types 2 and 1 hand the list to a screen and the add happens in its
// callback; type 0 adds at once. Another value adds nothing.
void DetailsCollectionAdding::addItemToCollection()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    CollectionItemList items{item};
    items += item->childItemsToAdd();
    QPointer<DetailsCollectionAdding> guard(this);
    switch (TitleDefaultsSettings::shared().personalizationType()) {
    case 2: {
        m_host.presentEditor(makeAddingPersonalDataEditor(
            items, [guard](platform::ViewController *, const CollectionItemList &edited, const QList<PersonalDataFieldType> &) {
                if (guard)
                    guard->personalizationDidFinish(edited);
            }));
        break;
    }
    case 1: {
        // The chooser reports in one of two ways: with the grouped items, which are added, or as
        // cancelled, where the host closes it.
        platform::ViewController *groups = makeAddToGroupChooser(
            this, items,
            [guard](const CollectionItemList &grouped) {
                if (guard)
                    guard->addCollectionItems(grouped);
            },
            [guard] {
                if (guard)
                    guard->m_host.closeChooser();
            });
        m_host.presentEditor(groups);
        break;
    }
    // No screen is involved here, so the defaults are written into the items before the add, and
    // going back is done directly rather than by a callback.
    case 0:
        fillWithPersonalDefaults(items);
        addCollectionItems(items);
        m_host.getBack();
        break;
    default:
        break;
    }
}

// Splits the list by what each record needs. Given three items of which one is marked as only on a
// disc, two go to the interactor and the third has its marks cleared and is uploaded instead. Null
// entries are skipped, and an empty half sends no request.
void DetailsCollectionAdding::addCollectionItems(const CollectionItemList &items)
{
    CollectionItemList toAdd;
    CollectionItemList toMakeStandard;
    for (const CollectionItemPtr &item : items) {
        if (!item)
            continue;
        if (item->value(QStringLiteral("_only_on_disc_item")).toBool()) {
            // Both marks are cleared before the upload below, so the record already counts as a
            // standard title when the request is made.
            item->setDataValue(qint64(0), QStringLiteral("_disc_connected"));
            item->setDataValue(qint64(0), QStringLiteral("_only_on_disc_item"));
            toMakeStandard.append(item);
        } else {
            toAdd.append(item);
        }
    }
    if (!toAdd.isEmpty() && m_interactor)
        m_interactor->addCollectionItems(toAdd);
    if (!toMakeStandard.isEmpty())
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(std::nullopt, toMakeStandard);
}

// The editor and the screen are left first, even when the list is empty, and only then is the add
// considered. The items are captured by value because the groups alert may call back after this
// method has returned.
void DetailsCollectionAdding::personalizationDidFinish(const CollectionItemList &items)
{
    m_host.leaveEditor();
    m_host.getBack();
    if (items.isEmpty())
        return;
    QPointer<DetailsCollectionAdding> guard(this);
    const auto add = [guard, items] {
        if (guard)
            guard->addCollectionItems(items);
    };
    // Items without a group need no groups alert: they are added at once.
    const QString group = items.first()->groupNameInternal();
    if (group.isEmpty())
        add();
    else
        AddToGroup::showGroupsAlertIfNeededWithGroup(group, add);
}

// The title and the message are both taken from the wrapped error, so they describe the same error
// that the alert is given.
void DetailsCollectionAdding::addToCollectionDidFail(const platform::Error &error)
{
    const AppError wrapped(error);
    const platform::Error shown = wrapped.error();
    ErrorAlert::showInAlertViewWithTitle(shown, AppError::alertTitle(shown), AppError::alertMessage(shown));
}

// Requests the movie only when the shown record is in the collection and is a disc title;
// otherwise it just logs.
void DetailsCollectionAdding::addToCollectionConnectedMovieItemIfNeeded()
{
    const CollectionItemPtr item = m_host.item();
    if (m_host.inCollection() && item && item->itemType() == CollectionItemType::DiscTitle) {
        FVNetworkManager::sharedManager().itemRequests().addToCollectionConnectedMovieItemForDiscItem(item);
        return;
    }
    platform::logLine(QStringLiteral("Item not in collection or not DiscItem class."));
}

// Going back from the details screen, and a random title of the collection on a shake.

#include "details/FVCollectionItemDetailsViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "details/DetailsMediaLoader.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SlidingViewController.h"
#include "settings/Toolbox.h"

#include <QRandomGenerator>

// ---- going back

void FVCollectionItemDetailsViewController::getBack()
{
    // The ordinary way back: no deletion took place, so a pushed screen goes up exactly one level.
    getBack(false);
}

// Sheets and running media loads are stopped first, whichever way the screen then leaves. A modal
// screen is dismissed, a pushed one is popped, and a screen without a navigation controller stays
// where it is.
void FVCollectionItemDetailsViewController::getBack(bool afterDeletion)
{
    const CollectionItemPtr item = itemObj();
    removeCurrentSheets();
    m_media->cancelAll();
    if (m_modal) {
        dismiss(true);
        return;
    }
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    bool toRoot = false;
    // A deleted disc title may leave its series with too few discs to go back to. With one
    // connected title or no series the count is below 2 and the stack pops to its root; with three
    // it pops one level, as for any other item.
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()); afterDeletion && disc) {
        const std::shared_ptr<SerieItem> serie = disc->connectedTvSerie();
        toRoot = (serie ? serie->connectedDiscTitles().size() : 0) < 2;
    }
    if (toRoot)
        navigation->popToRootViewController(true);
    else
        navigation->popViewController(true);
}

// ---- shake

void FVCollectionItemDetailsViewController::deviceShaken()
{
    if (!platform::SettingsStore::standard().value(QStringLiteral("ShakeToOpen")).toBool())
        return;
    // A tablet can have this controller alive beside others, so it must be the top one with
    // nothing presented over it. Other devices rely on m_viewOnScreen alone.
    if (Toolbox::isIPad()) {
        platform::NavigationController *navigation = navigationController();
        if (m_embededMode || !navigation || navigation->topViewController() != this || presentedViewController())
            return;
        // Inside a sliding container the navigation controller must itself be on top; without such
        // a container this test is passed over.
        if (auto *container = dynamic_cast<platform::SlidingViewController *>(navigation->parentViewController()))
            if (container->topViewController() != navigation)
                return;
    } else if (!m_viewOnScreen) {
        return;
    }
    const QList<CollectionItemPtr> list = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    if (list.size() <= 1)
        return;
    // bounded(n) yields 0 to n - 1, so a list of five gives an index from 0 to 4, always within
    // the list.
    setItemObj(list.at(QRandomGenerator::global()->bounded(int(list.size()))));
}

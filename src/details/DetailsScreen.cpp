/*
 * Opens the details of a title for other screens, either on their own or inside a parent screen.
 * openDetails creates the controller, configures it from the opening and then presents or pushes
 * it. embedDetails places one in a container without a record; showInEmbeddedDetails supplies that
 * later and embeddedDetailsItem reads it back, both finding the concrete screen through
 * detailsScreen.
 */
#include "details/DetailsScreen.h"

#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/foundation/Device.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "ui/containers/ContainerPlacement.h"
#include "ui/containers/FVBaseNavigationController.h"

namespace {

// The record goes in last, so the screen already has its flags when it receives the title.
void configure(FVCollectionItemDetailsViewController &details, const DetailsOpening &opening)
{
    details.setAllowAdd(opening.allowAdd);
    details.setAllowAddWhenInCollection(opening.allowAddWhenInCollection);
    details.setAllowRemove(opening.allowRemove);
    details.setAllowSelectPersons(opening.allowSelectPersons);
    details.setDontAllowOpenTitles(opening.dontAllowOpenTitles);
    details.setAllowSelectConnectedItems(opening.allowSelectConnectedItems);
    details.setShowOnDiscConnectedDiscMovieAndSerieItems(opening.showOnDiscConnectedDiscMovieAndSerieItems);
    details.setDisablePersonalDataForNonStandalone(opening.disablePersonalDataForNonStandalone);
    details.setItemObj(opening.item);
}

} // namespace

platform::ViewController *openDetails(platform::ViewController &from, const DetailsOpening &opening)
{
    // On the phone the flag has no effect and the details are pushed. When this is true, a stack
    // given in the opening is ignored.
    const bool fullScreen = opening.fullScreenOnTablet && platform::Device::isPad();
    platform::NavigationController *navigation = opening.navigation ? opening.navigation : from.navigationController();
    // Checked before the controller is created, so the early return leaves no unused screen
    // behind. Full screen needs no existing stack, as it brings its own.
    if (!fullScreen && !navigation)
        return nullptr;
    auto *details = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
    configure(*details, opening);
    if (fullScreen) {
        details->setModal(true);
        // The details become the root of a new navigation controller, and it is this wrapper that
        // gets presented; the caller still receives the details.
        auto *modal = new FVBaseNavigationController(details);
        modal->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        from.present(modal, true);
    } else {
        navigation->pushViewController(details, true);
    }
    return details;
}

platform::ViewController *embedDetails(platform::ViewController &parent, platform::View *container,
                                       platform::NavigationController *navigation)
{
    auto *details = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
    // Parent, navigation stack and embedded mode are set before the view enters the container, so
    // the screen is never placed there while still configured as a standalone one.
    details->setParent(&parent);
    details->setCustomNavigationController(navigation);
    details->setEmbededMode(true);
    ContainerPlacement::addToContainerChildViewController(&parent, details, container);
    return details;
}

CollectionItemPtr embeddedDetailsItem(platform::ViewController &details)
{
    auto *screen = detailsScreen(&details);
    return screen ? screen->itemObj() : nullptr;
}

void showInEmbeddedDetails(platform::ViewController &details, const CollectionItemPtr &item)
{
    // A controller of another class is left alone without any error.
    if (auto *screen = detailsScreen(&details))
        screen->setItemObj(item);
}

FVCollectionItemDetailsViewController *detailsScreen(platform::ViewController *controller)
{
    // qobject_cast accepts null and returns null for it, so callers needn't test the pointer
    // first.
    return qobject_cast<FVCollectionItemDetailsViewController *>(controller);
}

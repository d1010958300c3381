/*
 * Carries out what the user does on the details screen: pinch, swipe and shake, cover taps, title
 * editing, the friends list and going back. The screen's state is read through the host's
 * callbacks, pictures come from the media loader and choices from the sheets. Screens to open come
 * either from makers in DetailsCollaborators, which may be unset, or from the storyboard after a
 * Registry check; where one is lacking, that step does nothing. iPad and phone often take
 * different paths.
 */
#include "details/DetailsActions.h"

#include "collection/WholeCollectionList.h"
#include "database/CatalogueCollectionList.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsLinkedScreens.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsSheets.h"
#include "details/DetailsTexts.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/View.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/DetailsCollaborators.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace {

const QString coverNoticeShownKey = QStringLiteral("CoverDoubleTapNoticeShown");

} // namespace

DetailsActions::DetailsActions(platform::ViewController *screen, DetailsSheets &sheets, DetailsMediaLoader &media, Host host)
    : m_screen(screen), m_sheets(sheets), m_media(media), m_host(std::move(host))
{
}

DetailsActions::~DetailsActions() = default;

void DetailsActions::setInteractiveTransition(std::unique_ptr<platform::PercentDrivenInteractiveTransition> transition)
{
    m_percentDrivenTransition = std::move(transition);
}

void DetailsActions::installGestures()
{
    auto *pinch = new platform::PinchGestureRecognizer(
        [this](platform::GestureRecognizer *recognizer) { handlePinch(recognizer); });
    // The pinch is installed on both kinds of device and listens on the whole view; the swipes are
    // for phones and sit on the collection view.
    m_screen->view()->addGestureRecognizer(pinch);
    if (Toolbox::isIPad())
        return;
    // One recognizer per direction; both report to handleSwipe(), which tells them apart by the
    // recognized direction. Two touches are required, so a one-finger swipe does not turn the
    // page.
    for (const auto direction : {platform::SwipeGestureRecognizer::Left, platform::SwipeGestureRecognizer::Right}) {
        auto *swipe = new platform::SwipeGestureRecognizer(
            [this](platform::GestureRecognizer *recognizer) { handleSwipe(recognizer); });
        swipe->setDirection(direction);
        swipe->setNumberOfTouchesRequired(2);
        m_host.collectionView()->addGestureRecognizer(swipe);
    }
}

// ---- the user-made title

void DetailsActions::editTitle()
{
    // Only disc titles can be edited here, and the maker of the form must be set.
    if (!std::dynamic_pointer_cast<DiscItem>(m_host.item()) || !DetailsCollaborators::shared().titleForm)
        return;
    // The form is made inside the callback, from the item handed over there, not from the one
    // checked above.
    m_sheets.withEditingLock([this](int, const CollectionItemPtr &item) {
        const bool tablet = Toolbox::isIPad();
        platform::ViewController *form = DetailsCollaborators::shared().titleForm(item, tablet, tablet);
        if (!form)
            return;
        if (tablet) {
            auto *navigation = new FVBaseNavigationController(form);
            navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
            m_screen->present(navigation, true);
        } else if (platform::NavigationController *navigation = m_host.navigationController()) {
            navigation->pushViewController(form, true);
        }
    });
}

// ---- friends

void DetailsActions::openInFriendsCollection()
{
    const Storyboard storyboard = Storyboard::mainForDevice();
    platform::Registry &registry = platform::Registry::shared();
    if (Toolbox::isIPad()) {
        if (!registry.hasController(DetailsLinkedScreens::inFriendsCollectionNavigation, storyboard.name()))
            return;
        auto *navigation = storyboard.instantiateViewController<platform::NavigationController>(
            DetailsLinkedScreens::inFriendsCollectionNavigation);
        // On iPad the storyboard gives a navigation controller with the friends screen as its top;
        // on phones it gives the screen itself. Either way the content is set before the screen is
        // shown.
        if (auto *friends = dynamic_cast<InFriendsCollectionScreen *>(navigation->topViewController()))
            friends->setInFriendCollectionContent(m_media.inFriendCollectionContent());
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        m_screen->present(navigation, true);
        return;
    }
    if (!registry.hasController(DetailsLinkedScreens::inFriendsCollection, storyboard.name()))
        return;
    auto *friends = storyboard.instantiateViewController<platform::ViewController>(DetailsLinkedScreens::inFriendsCollection);
    if (auto *screen = dynamic_cast<InFriendsCollectionScreen *>(friends))
        screen->setInFriendCollectionContent(m_media.inFriendCollectionContent());
    if (platform::NavigationController *navigation = m_host.navigationController())
        navigation->pushViewController(friends, true);
}

// ---- gestures

void DetailsActions::handlePinch(platform::GestureRecognizer *recognizer)
{
    auto *pinch = dynamic_cast<platform::PinchGestureRecognizer *>(recognizer);
    const auto &viewer = DetailsCollaborators::shared().backdropViewer;
    if (m_host.embedded() || !pinch || !viewer)
        return;
    // Scale 1 gives 0.2, scale 2.5 gives 0.5, and 5 or more gives 1.
    const double progress = std::clamp(pinch->scale() / 5, 0.0, 1.0);
    using State = platform::GestureRecognizer::State;
    switch (pinch->state()) {
    case State::Began: {
        platform::NavigationController *navigation = m_host.navigationController();
        // Returning before the flag is set makes the later Changed and Ended steps of this pinch
        // do nothing.
        if (m_media.backdrop().isNull() || !navigation)
            return;
        platform::ViewController *backdropViewer = viewer(m_media.backdrop(), true);
        if (!backdropViewer)
            return;
        // The push follows the fingers: the navigation controller takes this as the
        // interaction of the backdrop animator.
        m_interactiveTransition = true;
        m_interactiveProgress = progress;
        m_percentDrivenTransition = std::make_unique<platform::PercentDrivenInteractiveTransition>();
        navigation->pushViewController(backdropViewer, true);
        m_percentDrivenTransition->updateInteractiveTransition(progress);
        break;
    }
    case State::Changed:
        if (!m_interactiveTransition)
            return;
        m_interactiveProgress = progress;
        if (m_percentDrivenTransition)
            m_percentDrivenTransition->updateInteractiveTransition(progress);
        break;
    case State::Ended:
    case State::Cancelled:
        if (!m_interactiveTransition)
            return;
        m_interactiveTransition = false;
        // The push is completed or given up by where the fingers stopped.
        if (m_percentDrivenTransition) {
            // Above 0.5 means the fingers spread past scale 2.5; exactly 0.5 still cancels.
            if (progress > 0.5)
                m_percentDrivenTransition->finishInteractiveTransition();
            else
                m_percentDrivenTransition->cancelInteractiveTransition();
        }
        m_percentDrivenTransition.reset();
        m_host.collectionView()->setNeedsLayout();
        break;
    default:
        break;
    }
}

void DetailsActions::handleSwipe(platform::GestureRecognizer *recognizer)
{
    auto *swipe = dynamic_cast<platform::SwipeGestureRecognizer *>(recognizer);
    // A swipe to the right goes to the previous title, one to the left to the next.
    turnPage(swipe && swipe->recognizedDirection() == platform::SwipeGestureRecognizer::Right);
}

void DetailsActions::turnPage(bool back)
{
    const CollectionItemPtr item = m_host.item();
    if (!item || !m_host.storedInCatalogue())
        return;
    const auto items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    const QList<CollectionItemPtr> list = items ? items->queue : QList<CollectionItemPtr>();
    qsizetype position = -1;
    for (qsizetype index = 0; index < list.size(); ++index)
        // Row ids are per kind of record: a movie and a disc title can share one.
        if (list.at(index) && list.at(index)->rowId() == item->rowId() && list.at(index)->itemType() == item->itemType()) {
            position = index;
            break;
        }
    // In a list of three, from position 2, back gives 1 and forward gives 3, which is past the
    // end.
    const qsizetype target = back ? position - 1 : position + 1;
    // The start of a list shown while the rest is read holds every title before one of its own,
    // but not the title after its last one.
    if (!WholeCollectionList::isWhole(items) && (position < 0 || target >= list.size())) {
        // The retry starts from the top, so the title, the list and the position are all looked up
        // anew.
        WholeCollectionList::whenWhole(m_screen, [this, back] { turnPage(back); });
        return;
    }
    // There is no wrapping at either end. The test of position matters by itself: for a title that
    // was not found, -1 + 1 gives target 0, which would open the first title.
    if (position < 0 || target < 0 || target >= list.size())
        return;
    // The page turn (a cross-dissolve stands in for the curl).
    const CollectionItemPtr next = list.at(target);
    // The lambda holds next by value, so the title stays alive even if the list is replaced
    // meanwhile.
    platform::View::transition(m_screen->view(), 0.5, platform::View::Transition::CrossDissolve, [this, next] { m_host.open(next); });
}

// ---- covers

void DetailsActions::handleCoverTap()
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    const bool tablet = Toolbox::isIPad();
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    // On phones the very first tap only shows the hint. The flag is saved at once, so the next tap
    // goes on to the code below.
    if (!tablet && !defaults.value(coverNoticeShownKey).toBool()) {
        CustomAlertController::makeWithTitle(detailsText("Notice"), detailsText("Double tap on cover to open in full-screen"))->show();
        defaults.setValue(coverNoticeShownKey, true);
        defaults.synchronize();
        return;
    }
    const bool movie = bool(std::dynamic_pointer_cast<MovieItem>(item));
    // Movies and series offer a sheet; other kinds go on to the full view or the flip below.
    if (movie || std::dynamic_pointer_cast<SerieItem>(item)) {
        // The order is a contract with the handler below, which goes by index: 0 and 1 are always
        // offered, 2 and 3 only for a title stored in the catalogue.
        QStringList entries{detailsText("Open Poster"), detailsText("Open Backdrop")};
        const bool selectable = m_host.storedInCatalogue();
        if (selectable)
            entries << detailsText("Select Poster") << detailsText("Select Backdrop");
        m_sheets.removeCurrentSheets();
        m_sheets.showActionSheet({}, {}, entries, nullptr, [this, movie](qint64 index, FVActionSheetViewController *) {
            if (index == 0) {
                showCoverView();
            } else if (index == 1) {
                // Looked up when the choice is made rather than when the sheet opens, as either
                // may have changed by then.
                const auto &viewer = DetailsCollaborators::shared().backdropViewer;
                platform::NavigationController *navigation = m_host.navigationController();
                if (viewer && navigation)
                    if (platform::ViewController *backdropViewer = viewer(m_media.backdrop(), false))
                        navigation->pushViewController(backdropViewer, true);
            } else if (index == 2 || index == 3) {
                // Select Poster (index 2) becomes mode 0 and Select Backdrop (index 3) mode 1;
                // type is 0 for a movie and 1 for a series. The host is told before the selection
                // screen opens.
                const unsigned mode = index == 2 ? 0 : 1;
                const int type = movie ? 0 : 1;
                m_host.imageSelectionChosen(mode, type);
                openPostersSelection(mode, type);
            }
        });
        return;
    }
    if (tablet) {
        showCoverView();
        return;
    }
    DetailsTopViewCollectionViewCell *top = m_host.topCell();
    // Tested before the side flag changes, so a tap that cannot be shown does not leave the flag
    // and the picture apart.
    if (m_media.isLoadingCovers() || item->backCover().isNull() || !top)
        return;
    const bool front = !m_media.isFrontCover();
    // showCoverView() reads this flag on phones, so the full view opens the side last turned up.
    // Example: with the front showing, front becomes false and the back image flips in from the
    // right.
    m_media.setFrontCover(front);
    platform::ImageView *cover = top->coverBoxedImageView();
    const platform::Image image = front ? m_media.frontCoverBoxed() : m_media.backCoverBoxed();
    platform::View::transition(cover, 0.2,
                               front ? platform::View::Transition::FlipFromLeft : platform::View::Transition::FlipFromRight,
                               [cover, image] { cover->setImage(image); });
}

void DetailsActions::openPostersSelection(unsigned mode, int type)
{
    const Storyboard storyboard = Storyboard::mainForDevice();
    const bool tablet = Toolbox::isIPad();
    const QString identifier = tablet ? DetailsLinkedScreens::postersSelectionNavigation : DetailsLinkedScreens::postersSelection;
    if (!platform::Registry::shared().hasController(identifier, storyboard.name()))
        return;
    platform::ViewController *made = storyboard.instantiateViewController<platform::ViewController>(identifier);
    // made is what gets shown and selection is what gets configured: on iPad the selection screen
    // is the top of the navigation controller, on phones both are the same object.
    platform::ViewController *selection = made;
    if (tablet) {
        if (auto *navigation = dynamic_cast<platform::NavigationController *>(made))
            selection = navigation->topViewController();
        made->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        m_screen->present(made, true);
    } else if (platform::NavigationController *navigation = m_host.navigationController()) {
        navigation->pushViewController(made, true);
    }
    if (auto *screen = dynamic_cast<PostersSelectionScreen *>(selection)) {
        screen->setImageSelectionMode(mode);
        screen->setImageSelectionItemType(type);
        screen->setCollectionItem(m_host.item());
    }
}

void DetailsActions::showCoverView()
{
    const CollectionItemPtr item = m_host.item();
    platform::NavigationController *navigation = m_host.navigationController();
    if (!item || !navigation)
        return;
    const DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    if (Toolbox::isIPad()) {
        // Size -1 stops here. Above 1 the cover opens without the offline check; 0 or 1 opens only
        // if that check returns false. This branch deals with the front cover alone.
        const qint64 size = item->frontCoverSize();
        if (size == -1 || (size <= 1 && item->isOfflineShowError(false)) || !collaborators.coverView)
            return;
        if (platform::ViewController *viewer = collaborators.coverView(item, true))
            navigation->pushViewController(viewer, true);
        return;
    }
    const qint64 size = m_media.isFrontCover() ? item->frontCoverSize() : item->backCoverSize();
    if (size == -1 || !collaborators.phoneCoverView)
        return;
    // The sheet may be answered after this object is gone, so the lambda tests a QPointer before
    // it touches any member. The item is captured by value and stays alive.
    QPointer<DetailsActions> guard(this);
    const auto open = [guard, item](int neededSize) {
        if (!guard)
            return;
        const auto &maker = DetailsCollaborators::shared().phoneCoverView;
        platform::NavigationController *stack = guard->m_host.navigationController();
        if (maker && stack)
            if (platform::ViewController *viewer = maker(item, guard->m_media.isFrontCover(), neededSize))
                stack->pushViewController(viewer, true);
    };
    // Size 2 or more opens straight away with 0 as the needed size; below that the user picks 2 or
    // 3 from the sheet.
    if (size >= 2) {
        open(0);
        return;
    }
    if (item->isOfflineShowError(true))
        return;
    m_sheets.removeCurrentSheets();
    m_sheets.showActionSheet({}, {},
                    {ResourceLookups::nameForCoverSize(2, false), ResourceLookups::nameForCoverSize(3, false)}, nullptr,
                    [open](qint64 index, FVActionSheetViewController *) {
                        // The entries stand for sizes 2 and 3, hence index + 2. Another index
                        // opens nothing.
                        if (index == 0 || index == 1)
                            open(int(index) + 2);
                    });
}

void DetailsActions::handleBackCoverTap()
{
    const CollectionItemPtr item = m_host.item();
    const auto &viewer = DetailsCollaborators::shared().coverView;
    platform::NavigationController *navigation = m_host.navigationController();
    if (!item || !viewer || !navigation)
        return;
    // The back cover gets the same size and offline test that showCoverView() gives the front on
    // iPad.
    const qint64 size = item->backCoverSize();
    if (size == -1 || (size <= 1 && item->isOfflineShowError(false)))
        return;
    if (platform::ViewController *cover = viewer(item, false))
        navigation->pushViewController(cover, true);
}

// ---- going back

void DetailsActions::getBack(bool afterDeletion)
{
    // Held by shared pointer from here on, so the disc check below works on the title that was
    // shown on entry.
    const CollectionItemPtr item = m_host.item();
    m_sheets.removeCurrentSheets();
    m_media.cancelAll();
    if (m_host.modal()) {
        m_screen->dismiss(true);
        return;
    }
    platform::NavigationController *navigation = m_host.navigationController();
    if (!navigation)
        return;
    bool toRoot = false;
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()); afterDeletion && disc) {
        // After a disc title is deleted, a series with 3 connected titles leads back one step; one
        // with 1, or no series at all (counted as 0), leads to the root. Without a deletion it is
        // one step back.
        const std::shared_ptr<SerieItem> serie = disc->connectedTvSerie();
        toRoot = (serie ? serie->connectedDiscTitles().size() : 0) < 2;
    }
    if (toRoot)
        navigation->popToRootViewController(true);
    else
        navigation->popViewController(true);
}

// ---- shake

void DetailsActions::deviceShaken()
{
    if (!platform::SettingsStore::standard().value(QStringLiteral("ShakeToOpen")).toBool())
        return;
    if (Toolbox::isIPad()) {
        platform::NavigationController *navigation = m_host.navigationController();
        // On iPad a shake counts only while this screen is in front: not embedded, top of its
        // stack and with nothing presented over it.
        if (m_host.embedded() || !navigation || navigation->topViewController() != m_screen || m_screen->presentedViewController())
            return;
        // Inside a sliding container being top of the stack is not enough; the stack must also be
        // the container's top view.
        if (auto *container = dynamic_cast<platform::SlidingViewController *>(navigation->parentViewController()))
            if (container->topViewController() != navigation)
                return;
    } else if (!m_host.onScreen()) {
        return;
    }
    if (!WholeCollectionList::isWhole()) {
        // A title of the whole list once it is read; asked again then, as the screen may have gone.
        WholeCollectionList::whenWhole(m_screen, [this] { deviceShaken(); });
        return;
    }
    const QList<CollectionItemPtr> list = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    if (list.size() <= 1)
        return;
    // bounded() leaves out its upper limit, so 5 titles give an index from 0 to 4. The check above
    // ensures at least 2 titles, so the range is not empty.
    m_host.open(list.at(QRandomGenerator::global()->bounded(int(list.size()))));
}

// The details screen's own actions: the user-made title form, delete, the friends who own the
// title, paging by swipe, the pinch into the backdrop and the cover taps and viewers; and the
// sheets, editors, progress and editing lock its parts share.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsReporting.h"

#include "details/DetailsMediaLoader.h"
#include "details/DetailsTexts.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsCollaborators.h"
#include "details/DetailsLinkedScreens.h"
#include "details/DetailsTopViewCollectionViewCell.h"
#include "friends/SocialService.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PinchGestureRecognizer.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "platform/views/Registry.h"
#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/View.h"
#include "homeserver/DownloadsManager.h"
#include "service/User.h"
#include "ui/services/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/ProgressView.h"
#include "ui/containers/Storyboard.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace {

constexpr int progressTag = 903;
const QString coverNoticeShownKey = QStringLiteral("CoverDoubleTapNoticeShown");

// A sheet anchored at a bar item, or at a view when no item is given.
FVActionSheetViewController *showSheet(FVCollectionItemDetailsViewController *screen, const QString &title,
                                       const QString &destructive, const QStringList &entries, platform::BarButtonItem *item,
                                       FVActionSheetViewController::Callback callback, const QString &cancel)
{
    auto *sheet = new FVActionSheetViewController(title, cancel, destructive, entries,
                                                  FVActionSheetMode::FVActionSheetModeDefault, std::move(callback), screen);
    if (item && FVActionSheetViewController::styleByDevice() == FVActionSheetStyle::FVActionSheetStylePopover)
        sheet->showFromController(screen, item, true);
    else
        sheet->showFromController(screen, screen->view(), QRectF(), true);
    return sheet;
}

} // namespace

double FVCollectionItemDetailsViewController::lockDelay()
{
    return Toolbox::isIPad() ? 0 : 0.6;
}

FVActionSheetViewController *FVCollectionItemDetailsViewController::showActionSheet(const QString &title, const QString &destructive,
                                                                                   const QStringList &entries,
                                                                                   platform::BarButtonItem *anchor,
                                                                                   std::function<void(qint64, FVActionSheetViewController *)> chosen,
                                                                                   const QString &cancel)
{
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto holder = std::make_shared<QPointer<FVActionSheetViewController>>();
    FVActionSheetViewController *sheet = showSheet(this, title, destructive, entries, anchor, [guard, holder, chosen](qint64 index) {
        if (!guard)
            return;
        FVActionSheetViewController *answered = *holder;
        // A sheet that replaced this one while it slid away stays the current one.
        if (guard->m_currentActionSheet == answered)
            guard->m_currentActionSheet = nullptr;
        if (!answered || index == FVActionSheetViewController::NSNotFound || index == answered->cancelButtonIndex())
            return;
        chosen(index, answered);
    }, cancel.isEmpty() ? detailsText("Cancel") : cancel);
    *holder = sheet;
    m_currentActionSheet = sheet;
    return sheet;
}

// ---- shared operations

void FVCollectionItemDetailsViewController::withEditingLock(std::function<void(int, const CollectionItemPtr &)> granted)
{
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(this, [guard, granted](int answer) {
        const CollectionItemPtr item = guard ? guard->itemObj() : nullptr;
        if (item && answer != LockForEditing::Cancelled)
            granted(answer, item);
    }, lockDelay());
}

FVActionSheetViewController *FVCollectionItemDetailsViewController::currentActionSheet() const
{
    return m_currentActionSheet;
}

void FVCollectionItemDetailsViewController::showProgressWithText(const QString &text)
{
    platform::View *host = m_embededMode && view()->superview() ? view()->superview() : view();
    ProgressView::showInView(host, text, progressTag);
}

void FVCollectionItemDetailsViewController::hideProgress()
{
    platform::View *host = m_embededMode && view()->superview() ? view()->superview() : view();
    ProgressView::removeFromView(host, progressTag);
}

void FVCollectionItemDetailsViewController::removeCurrentSheets()
{
    if (FVActionSheetViewController *sheet = std::exchange(m_currentActionSheet, nullptr))
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    if (platform::ViewController *presented = presentedViewController())
        if (presented->modalPresentationStyle() == ModalPresentationStyle::Popover)
            dismiss(true);
}

void FVCollectionItemDetailsViewController::presentEditor(platform::ViewController *editor, const QRectF &rect, bool wrap,
                                                          platform::BarButtonItem *anchor)
{
    if (!Toolbox::isIPad()) {
        if (platform::NavigationController *navigation = navigationController())
            navigation->pushViewController(editor, true);
        return;
    }
    platform::ViewController *shown = wrap ? new FVBaseNavigationController(editor) : editor;
    shown->setModalPresentationStyle(ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = shown->popoverPresentationController();
    if (anchor) {
        popover->setBarButtonItem(anchor);
    } else {
        popover->setSourceView(contentView());
        popover->setSourceRect(rect);
    }
    popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
    present(shown, true);
}

void FVCollectionItemDetailsViewController::closeEditor()
{
    if (Toolbox::isIPad()) {
        if (presentedViewController())
            dismiss(true);
        return;
    }
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void FVCollectionItemDetailsViewController::installActionGestures()
{
    auto *pinch = new platform::PinchGestureRecognizer(
        [this](platform::GestureRecognizer *recognizer) { handlePinchRecognizer(recognizer); });
    view()->addGestureRecognizer(pinch);
    if (Toolbox::isIPad())
        return;
    for (const auto direction : {platform::SwipeGestureRecognizer::Left, platform::SwipeGestureRecognizer::Right}) {
        auto *swipe = new platform::SwipeGestureRecognizer(
            [this](platform::GestureRecognizer *recognizer) { handleSwipe(recognizer); });
        swipe->setDirection(direction);
        swipe->setNumberOfTouchesRequired(2);
        collectionView()->addGestureRecognizer(swipe);
    }
}

// ---- the user-made title

void FVCollectionItemDetailsViewController::editTitleDidPress(platform::BarButtonItem *)
{
    if (!std::dynamic_pointer_cast<DiscItem>(itemObj()) || !DetailsCollaborators::shared().titleForm)
        return;
    withEditingLock([this](int, const CollectionItemPtr &item) {
        const bool tablet = Toolbox::isIPad();
        platform::ViewController *form = DetailsCollaborators::shared().titleForm(item, tablet, tablet);
        if (!form)
            return;
        if (tablet) {
            auto *navigation = new FVBaseNavigationController(form);
            navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
            present(navigation, true);
        } else if (platform::NavigationController *navigation = navigationController()) {
            navigation->pushViewController(form, true);
        }
    });
}

// ---- delete, friends

void FVCollectionItemDetailsViewController::deleteButtonDidPress(platform::BarButtonItem *)
{
    removeCurrentSheets();
    m_reporting->deleteCollectionItemIfNeeded();
}

void FVCollectionItemDetailsViewController::inFriendsCollectionBarButtonItemDidClick()
{
    const Storyboard storyboard = Storyboard::mainForDevice();
    platform::Registry &registry = platform::Registry::shared();
    if (Toolbox::isIPad()) {
        if (!registry.hasController(DetailsLinkedScreens::inFriendsCollectionNavigation, storyboard.name()))
            return;
        auto *navigation = storyboard.instantiateViewController<platform::NavigationController>(
            DetailsLinkedScreens::inFriendsCollectionNavigation);
        if (auto *friends = dynamic_cast<InFriendsCollectionScreen *>(navigation->topViewController()))
            friends->setInFriendCollectionContent(m_media->inFriendCollectionContent());
        navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        present(navigation, true);
        return;
    }
    if (!registry.hasController(DetailsLinkedScreens::inFriendsCollection, storyboard.name()))
        return;
    auto *friends = storyboard.instantiateViewController<platform::ViewController>(DetailsLinkedScreens::inFriendsCollection);
    if (auto *screen = dynamic_cast<InFriendsCollectionScreen *>(friends))
        screen->setInFriendCollectionContent(m_media->inFriendCollectionContent());
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(friends, true);
}

// ---- gestures

void FVCollectionItemDetailsViewController::handlePinchRecognizer(platform::GestureRecognizer *recognizer)
{
    auto *pinch = dynamic_cast<platform::PinchGestureRecognizer *>(recognizer);
    const auto &viewer = DetailsCollaborators::shared().backdropViewer;
    if (m_embededMode || !pinch || !viewer)
        return;
    const double progress = std::clamp(pinch->scale() / 5, 0.0, 1.0);
    using State = platform::GestureRecognizer::State;
    switch (pinch->state()) {
    case State::Began: {
        platform::NavigationController *navigation = navigationController();
        if (m_media->backdrop().isNull() || !navigation)
            return;
        platform::ViewController *backdropViewer = viewer(m_media->backdrop(), true);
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
            if (progress > 0.5)
                m_percentDrivenTransition->finishInteractiveTransition();
            else
                m_percentDrivenTransition->cancelInteractiveTransition();
        }
        m_percentDrivenTransition.reset();
        collectionView()->setNeedsLayout();
        break;
    default:
        break;
    }
}

void FVCollectionItemDetailsViewController::handleSwipe(platform::GestureRecognizer *recognizer)
{
    const CollectionItemPtr item = itemObj();
    if (!item || !m_isInCollection || !ownerSupports(UserPermissionManage))
        return;
    const QList<CollectionItemPtr> list = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    qsizetype position = -1;
    for (qsizetype index = 0; index < list.size(); ++index)
        // Row ids are per kind of record: a movie and a disc title can share one.
        if (list.at(index) && list.at(index)->rowId() == item->rowId() && list.at(index)->itemType() == item->itemType()) {
            position = index;
            break;
        }
    if (position < 0)
        return;
    auto *swipe = dynamic_cast<platform::SwipeGestureRecognizer *>(recognizer);
    const bool toRight = swipe && swipe->recognizedDirection() == platform::SwipeGestureRecognizer::Right;
    const qsizetype target = toRight ? position - 1 : position + 1;
    if (target < 0 || target >= list.size())
        return;
    // The page turn (a cross-dissolve stands in for the curl).
    const CollectionItemPtr next = list.at(target);
    platform::View::transition(view(), 0.5, platform::View::Transition::CrossDissolve, [this, next] { setItemObj(next); });
}

// ---- covers

void FVCollectionItemDetailsViewController::handleCoverTapAction()
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    const bool tablet = Toolbox::isIPad();
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    if (!tablet && !defaults.value(coverNoticeShownKey).toBool()) {
        CustomAlertController::makeWithTitle(detailsText("Notice"), detailsText("Double tap on cover to open in full-screen"))->show();
        defaults.setValue(coverNoticeShownKey, true);
        defaults.synchronize();
        return;
    }
    const bool movie = bool(std::dynamic_pointer_cast<MovieItem>(item));
    if (movie || std::dynamic_pointer_cast<SerieItem>(item)) {
        QStringList entries{detailsText("Open Poster"), detailsText("Open Backdrop")};
        const bool selectable = m_isInCollection && ownerSupports(UserPermissionManage);
        if (selectable)
            entries << detailsText("Select Poster") << detailsText("Select Backdrop");
        removeCurrentSheets();
        showActionSheet({}, {}, entries, nullptr, [this, movie](qint64 index, FVActionSheetViewController *) {
            if (index == 0) {
                showCoverView();
            } else if (index == 1) {
                const auto &viewer = DetailsCollaborators::shared().backdropViewer;
                platform::NavigationController *navigation = navigationController();
                if (viewer && navigation)
                    if (platform::ViewController *backdropViewer = viewer(m_media->backdrop(), false))
                        navigation->pushViewController(backdropViewer, true);
            } else if (index == 2 || index == 3) {
                m_imageSelectionMode = index == 2 ? 0 : 1;
                m_imageSelectionItemType = movie ? 0 : 1;
                openPostersSelection();
            }
        });
        return;
    }
    if (tablet) {
        showCoverView();
        return;
    }
    DetailsTopViewCollectionViewCell *top = m_content->findDetailsTopViewCollectionViewCell();
    if (m_media->isLoadingCovers() || item->backCover().isNull() || !top)
        return;
    const bool front = !m_media->isFrontCover();
    m_media->setFrontCover(front);
    platform::ImageView *cover = top->coverBoxedImageView();
    const platform::Image image = front ? m_media->frontCoverBoxed() : m_media->backCoverBoxed();
    platform::View::transition(cover, 0.2,
                               front ? platform::View::Transition::FlipFromLeft : platform::View::Transition::FlipFromRight,
                               [cover, image] { cover->setImage(image); });
}

void FVCollectionItemDetailsViewController::openPostersSelection()
{
    const Storyboard storyboard = Storyboard::mainForDevice();
    const bool tablet = Toolbox::isIPad();
    const QString identifier = tablet ? DetailsLinkedScreens::postersSelectionNavigation : DetailsLinkedScreens::postersSelection;
    if (!platform::Registry::shared().hasController(identifier, storyboard.name()))
        return;
    platform::ViewController *made = storyboard.instantiateViewController<platform::ViewController>(identifier);
    platform::ViewController *selection = made;
    if (tablet) {
        if (auto *navigation = dynamic_cast<platform::NavigationController *>(made))
            selection = navigation->topViewController();
        made->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        present(made, true);
    } else if (platform::NavigationController *navigation = navigationController()) {
        navigation->pushViewController(made, true);
    }
    if (auto *screen = dynamic_cast<PostersSelectionScreen *>(selection)) {
        screen->setImageSelectionMode(m_imageSelectionMode);
        screen->setImageSelectionItemType(m_imageSelectionItemType);
        screen->setCollectionItem(itemObj());
    }
}

void FVCollectionItemDetailsViewController::showCoverView()
{
    const CollectionItemPtr item = itemObj();
    platform::NavigationController *navigation = navigationController();
    if (!item || !navigation)
        return;
    const DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    if (Toolbox::isIPad()) {
        const qint64 size = item->frontCoverSize();
        if (size == -1 || (size <= 1 && item->isOfflineShowError(false)) || !collaborators.coverView)
            return;
        if (platform::ViewController *viewer = collaborators.coverView(item, true))
            navigation->pushViewController(viewer, true);
        return;
    }
    const qint64 size = m_media->isFrontCover() ? item->frontCoverSize() : item->backCoverSize();
    if (size == -1 || !collaborators.phoneCoverView)
        return;
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    const auto open = [guard, item](int neededSize) {
        if (!guard)
            return;
        const auto &maker = DetailsCollaborators::shared().phoneCoverView;
        platform::NavigationController *stack = guard->navigationController();
        if (maker && stack)
            if (platform::ViewController *viewer = maker(item, guard->m_media->isFrontCover(), neededSize))
                stack->pushViewController(viewer, true);
    };
    if (size >= 2) {
        open(0);
        return;
    }
    if (item->isOfflineShowError(true))
        return;
    removeCurrentSheets();
    showActionSheet({}, {},
                    {ResourceLookups::nameForCoverSize(2, false), ResourceLookups::nameForCoverSize(3, false)}, nullptr,
                    [open](qint64 index, FVActionSheetViewController *) {
                        if (index == 0 || index == 1)
                            open(int(index) + 2);
                    });
}

void FVCollectionItemDetailsViewController::handleBackCoverTapAction()
{
    const CollectionItemPtr item = itemObj();
    const auto &viewer = DetailsCollaborators::shared().coverView;
    platform::NavigationController *navigation = navigationController();
    if (!item || !viewer || !navigation)
        return;
    const qint64 size = item->backCoverSize();
    if (size == -1 || (size <= 1 && item->isOfflineShowError(false)))
        return;
    if (platform::ViewController *cover = viewer(item, false))
        navigation->pushViewController(cover, true);
}

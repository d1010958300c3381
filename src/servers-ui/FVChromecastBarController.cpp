/*
 * Shows the title of the item being cast and the cast status in a small bar, and opens the full
 * controls when it is touched. The shared cast manager holds the state; its two notifications and
 * each appearance of the bar lead to updateUI(), which copies the texts into the labels and asks
 * for a new layout. A touch is acted on in the gesture delegate and presents the popup from the
 * parent controller, at most one at a time.
 */
#include "servers-ui/FVChromecastBarController.h"

#include "platform/views/Label.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "servers-ui/FVChromecastControlViewController.h"
#include "cast/FVChromecastsManager.h"
#include "ui/containers/FVPopupContainerController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"

namespace {

constexpr double sideInset = 5;

} // namespace

FVChromecastBarController::FVChromecastBarController(QObject *parent) : FVBaseViewController(parent) {}

FVChromecastBarController::~FVChromecastBarController() = default;

void FVChromecastBarController::loadView()
{
    auto *root = new platform::View(QRectF(0, 0, 320, 44));
    root->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_titleLabel = FVChromecastControlViewController::makeCentredLabel(root, NamedFonts::tableViewTitleFont());
    m_detailLabel = FVChromecastControlViewController::makeCentredLabel(root, NamedFonts::tableViewDetailFont());
    setView(root);
}

void FVChromecastBarController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The labels exist since loadView(), so they can be coloured now; a theme change before
    // loading is ignored and made good here.
    applicationThemeDidChange();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : {FVChromecastsManager::mediaControlChannelDidUpdateStatusNotification,
                                FVChromecastsManager::mediaInformationDidChangeNotification})
        m_observers.append(center.addObserver(name, nullptr, [this](const platform::Notification &) { updateUI(); }));
    auto *tap = new platform::TapGestureRecognizer({}, view());
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);
    updateUI();
}

void FVChromecastBarController::didMoveToParentViewController(platform::ViewController *parent)
{
    FVBaseViewController::didMoveToParentViewController(parent);
    // The hosts hand over a container of the bar's height; the bar fills it.
    if (isViewLoaded())
        if (platform::View *container = view()->superview())
            view()->setFrame(container->bounds());
}

void FVChromecastBarController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    updateUI();
}

void FVChromecastBarController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(screenThemeColor(QStringLiteral("kFVChromecastBarBackgroundColor")));
    m_titleLabel->setTextColor(screenThemeColor(QStringLiteral("kFVChromecastBarTitleColor")));
    m_detailLabel->setTextColor(screenThemeColor(QStringLiteral("kFVChromecastBarDetailColor")));
}

void FVChromecastBarController::updateUI()
{
    if (!isViewLoaded())
        return;
    const FVChromecastsManager &manager = FVChromecastsManager::sharedManager();
    const std::optional<FVPlayItem> &item = manager.playItem();
    m_titleLabel->setText(item ? item->chromecastTitle : QString());
    m_detailLabel->setText(manager.statusDescription());
    // New texts can change the labels' heights, and the pair is centred by those heights.
    view()->setNeedsLayout();
}

// Centres the two lines as a block. In a bar of 320 by 44 each line may take at most 22; with
// heights of 20 and 16 the block starts at (44 - 36) / 2 = 4, so the title spans 4 to 24 and the
// detail 24 to 40. The cap of half the height keeps the start from going negative.
void FVChromecastBarController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double w = bounds.width() - 2 * sideInset;
    const QSizeF fitting(w, bounds.height() / 2);
    const double titleHeight = qMin(m_titleLabel->sizeThatFits(fitting).height(), fitting.height());
    const double detailHeight = qMin(m_detailLabel->sizeThatFits(fitting).height(), fitting.height());
    const double top = (bounds.height() - titleHeight - detailHeight) / 2;
    m_titleLabel->setFrame(QRectF(sideInset, top, w, titleHeight));
    m_detailLabel->setFrame(QRectF(sideInset, top + titleHeight, w, detailHeight));
}

// Acts as soon as a touch is offered and then refuses it, so the recognizer itself has nothing to
// track and needs no action of its own.
bool FVChromecastBarController::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer *, const QPointF &)
{
    chromecastBarDidTouch();
    return false;
}

void FVChromecastBarController::chromecastBarDidTouch()
{
    const FVChromecastsManager &manager = FVChromecastsManager::sharedManager();
    const std::optional<FVPlayItem> item = manager.playItem();
    // Nothing opens without an item, without a connection to the app, or while a popup is already
    // up, so repeated touches do not stack popups.
    if (!item || !manager.isConnectedToApp() || m_popupContainerController)
        return;
    platform::ViewController *host = parentViewController();
    if (!host)
        return;
    // The popup may close after the bar has been deleted. Clearing the pointer here is what allows
    // the next touch to open it again.
    QPointer<FVChromecastBarController> guard(this);
    m_popupContainerController = FVChromecastControlViewController::showFromViewController(host, *item, [guard] {
        if (guard)
            guard->m_popupContainerController = nullptr;
    });
}

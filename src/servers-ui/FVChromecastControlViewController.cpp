/*
 * Presents a full-screen or popup remote for one play item and keeps it in step with the shared
 * cast manager. On appearing it either adopts the item already being cast or locks itself, finds a
 * cover URL and asks the manager to load the item. From then on a one-second timer and two manager
 * notifications refresh the labels, slider and play / pause buttons, while presses go straight
 * back to the manager. Blocking cover work runs on the global queue and returns to the main queue,
 * where a guarded pointer drops results for a screen that has gone. The volume keys are held only
 * between a successful start and the screen's disappearance, deactivation or destruction.
 */
#include "servers-ui/FVChromecastControlViewController.h"

#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/views/Application.h"
#include "platform/views/Button.h"
#include "platform/views/EventClock.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Slider.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "service/HTTPTransport.h"
#include "service/RecordService.h"
#include "cast/FVChromecastsManager.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVPopupContainerController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPainter>
#include <cmath>
#include <memory>

namespace {

constexpr double barHeight = 44;
// Equals the status bar plus one button, 20 + 44, so the buttons placed below the status bar end
// exactly at the bar's lower edge. Change the three together.
constexpr double phoneTopBarHeight = 64;
constexpr double phoneStatusBarHeight = 20;
constexpr double buttonSide = 44;
constexpr double labelGap = 10;
// One press of a volume key, as the system's volume moves in sixteen steps.
constexpr double systemVolumeStep = 1.0 / 16;

FVChromecastsManager &manager()
{
    return FVChromecastsManager::sharedManager();
}

platform::Button *makeButton(platform::View *parent, const std::function<void()> &action)
{
    auto *button = new platform::Button(platform::Button::Type::Custom, parent);
    button->addAction(platform::Control::TouchUpInside, [action](platform::Control *) { action(); });
    return button;
}

// Last resort for a cover. A missing resource gives a null image, so callers can still end up
// without a picture.
QImage bundledBackground()
{
    const QString name = Toolbox::isIPad() ? QStringLiteral("login_bg_ipad_landscape") : QStringLiteral("login_bg_iphone-568h");
    const QString path = platform::Bundle::pathForResource(name, QStringLiteral("jpg"));
    return path.isEmpty() ? QImage() : platform::Image::fromFile(path).image();
}

// Drawn once here so the main thread never decodes it.
QImage decoded(const QImage &image)
{
    // A null image has no size to paint on, so it is passed through as null, which callers read as
    // "no cover".
    if (image.isNull())
        return {};
    QImage copy(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, transparent parts of the source
    // would show it.
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return copy;
}

} // namespace

FVChromecastControlViewController::FVChromecastControlViewController(FVPlayItem playItem, QObject *parent)
    : FVBaseViewController(parent), m_playItem(std::move(playItem))
{
    // The timer is armed again by hand after each refresh, so the next tick is counted from the
    // end of the previous update. stopUpdateUITimerIfNeeded() ends the chain.
    m_updateStatusUITimer = new platform::ClockTimer(
        [this] {
            updateStatusUI();
            m_updateStatusUITimer->start(updateStatusMilliseconds);
        },
        this);
}

FVChromecastControlViewController::~FVChromecastControlViewController()
{
    // The key commands hold a plain pointer to this screen, so they have to leave the window
    // before the object goes.
    releaseVolumeButtons();
    // Gone while shown (its host went with it): the cast bar may show again.
    if (appearanceState() != AppearanceState::Disappeared)
        manager().setIsChromecastControlVisible(false);
}

platform::Label *FVChromecastControlViewController::makeCentredLabel(platform::View *parent, const QFont &font)
{
    auto *label = new platform::Label(parent);
    label->setFont(font);
    label->setTextAlignment(Qt::AlignCenter);
    return label;
}

// ---- presentation

FVPopupContainerController *FVChromecastControlViewController::showFromViewController(platform::ViewController *host,
                                                                                       const FVPlayItem &item,
                                                                                       std::function<void()> dismissed)
{
    if (!host)
        return nullptr;
    auto *control = new FVChromecastControlViewController(item);
    // On phones the navigation controller carries the screen and nothing is returned; `dismissed`
    // plays no part on this path.
    if (!Toolbox::isIPad()) {
        auto *navigation = new FVBaseNavigationController(control);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        host->present(navigation, true);
        return nullptr;
    }
    // The popup's callback can run after the screen has been destroyed, so it holds a guarded
    // pointer instead of the raw one.
    QPointer<FVChromecastControlViewController> shown(control);
    // The callback needs the popup, which does not exist until its constructor returns. The shared
    // slot is captured empty and filled right after construction; being a QPointer inside, it also
    // reads null if the host deletes the popup first.
    auto container = std::make_shared<QPointer<FVPopupContainerController>>();
    auto *popup = new FVPopupContainerController(
        [shown, container, dismissed] {
            // The container only moves views: the screen hears its disappearance from here.
            if (shown && shown->appearanceState() != platform::ViewController::AppearanceState::Disappeared) {
                // Ending the appearance by hand stops the timer, frees the volume keys and clears
                // the manager's visible flag. The state check above keeps this from happening
                // twice.
                shown->beginAppearanceTransition(false, true);
                shown->endAppearanceTransition();
            }
            // Deletion is deferred because this callback belongs to the container that is being
            // deleted.
            if (*container)
                (*container)->deleteLater();
            if (dismissed)
                dismissed();
        },
        host);
    *container = popup;
    popup->setIsCloseButtonHidden(true);
    control->setPopupContainerController(popup);
    platform::NavigationController *navigation = host->navigationController();
    // The view goes into the popup first and the appearance is reported afterwards, so that
    // viewWillAppear() can already find a window for the volume keys.
    popup->showInView(navigation ? navigation->view() : host->view(), control);
    control->beginAppearanceTransition(true, true);
    control->endAppearanceTransition();
    return popup;
}

void FVChromecastControlViewController::closeChromecastControl()
{
    // Several notifications may each ask to close; only the first dismisses.
    if (m_closing)
        return;
    // Never set back to false, so one instance serves one presentation; showFromViewController()
    // builds a new one each time.
    m_closing = true;
    // Tries the ways the screen can be shown in turn: as root of a presented navigation
    // controller, presented directly, or inside a popup. The popup's own callback then does the
    // rest of the clean-up.
    platform::NavigationController *navigation = navigationController();
    if (navigation && navigation->presentingViewController()) {
        navigation->dismiss(true);
        return;
    }
    if (presentingViewController()) {
        dismiss(true);
        return;
    }
    if (m_popupContainerController)
        m_popupContainerController->hide();
}

// ---- view

void FVChromecastControlViewController::loadView()
{
    // Only a starting size; viewDidLayoutSubviews() places everything from the real bounds.
    const QSizeF size = Toolbox::isIPad() ? QSizeF(500, 400) : QSizeF(390, 844);
    auto *root = new platform::View(QRectF(QPointF(), size));
    root->setClipsToBounds(true);

    // The cover fills the whole root, so it is created before the two bars that lie over it.
    // Likewise each bar's tinted background comes before its buttons and labels.
    auto *cover = new platform::ImageView(root);
    cover->setContentMode(platform::ImageView::ContentMode::AspectFill);
    cover->setClipsToBounds(true);
    m_coverImageView = cover;

    m_topContainerView = new platform::View(root);
    m_topBackgroundView = new platform::View(m_topContainerView);
    m_bottomContainerView = new platform::View(root);
    m_bottomBackgroundView = new platform::View(m_bottomContainerView);

    m_closeButton = makeButton(m_topContainerView, [this] { closeButtonDidPress(); });
    m_disconnectButton = makeButton(m_topContainerView, [this] { disconnectButtonDidPress(); });
    m_titleLabel = makeCentredLabel(m_topContainerView, NamedFonts::labelFont());
    m_statusLabel = makeCentredLabel(m_topContainerView, NamedFonts::labelSmallFont());

    m_playButton = makeButton(m_bottomContainerView, [this] { playButtonDidPress(); });
    m_pauseButton = makeButton(m_bottomContainerView, [this] { pauseButtonDidPress(); });
    // Play and pause share one frame, so exactly one of them may be visible at a time.
    // resetStatusUI() and updateStatusUI() keep to this by always setting both.
    m_pauseButton->setHidden(true);
    m_streamPositionLabel = makeCentredLabel(m_bottomContainerView, NamedFonts::labelSmallFont());
    m_streamDurationLabel = makeCentredLabel(m_bottomContainerView, NamedFonts::labelSmallFont());
    auto *slider = new platform::Slider(m_bottomContainerView);
    // A drag is split over these actions: touch down stops the timer, value changes only preview
    // the time, and the release does the seek.
    slider->addAction(platform::Control::ValueChanged, [this](platform::Control *) { progressSliderValueDidChange(); });
    slider->addAction(platform::Control::TouchDown, [this](platform::Control *) { progressSliderDidTouchDown(); });
    slider->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { progressSliderDidTouchUpInside(); });
    slider->addAction(platform::Control::TouchUpOutside, [this](platform::Control *) { progressSliderDidTouchUpOutside(); });
    m_progressSlider = slider;
    setView(root);
}

void FVChromecastControlViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Colours and icons are set nowhere else, so the first pass has to happen here, once the views
    // exist.
    applicationThemeDidChange();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    m_observers.append(center.addObserver(FVChromecastsManager::mediaControlChannelDidUpdateStatusNotification, nullptr,
                                          [this](const platform::Notification &) {
                                              chromecastMangerMediaControlChannelDidUpdateStatus();
                                          }));
    m_observers.append(center.addObserver(FVChromecastsManager::mediaInformationDidChangeNotification, nullptr,
                                          [this](const platform::Notification &) { chromecastManagerMediaInformationDidChange(); }));
    if (platform::Application *application = platform::Application::shared()) {
        // The keys are given up while the application is inactive and taken again on return, but
        // only if this screen is still the visible one. With `this` as context, Qt drops both
        // connections when the screen is destroyed.
        connect(application, &platform::Application::willResignActive, this, [this] { releaseVolumeButtons(); });
        connect(application, &platform::Application::didBecomeActive, this, [this] {
            if (isVisible())
                captureVolumeButtons();
        });
    }
}

void FVChromecastControlViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded, when the buttons and labels below are
    // still null. viewDidLoad() catches up later.
    if (!isViewLoaded())
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString name = applicationTheme();
    view()->setBackgroundColor(theme.colorForKey(ThemeKey::MainBackgroundColor, name));
    const QColor tint = theme.colorForKey(ThemeKey::DetailsBackdropTintColor, name);
    m_topBackgroundView->setBackgroundColor(tint);
    m_bottomBackgroundView->setBackgroundColor(tint);
    const QColor title = theme.colorForKey(ThemeKey::MainTitleColor, name);
    // The icons take the title colour, so they read on the light bars as on the dark ones.
    const auto setIcon = [&title](platform::Button *button, const QString &image) {
        button->setImage(platform::Image::named(image).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
        button->setTitleColor(title);
    };
    setIcon(m_closeButton, QStringLiteral("ChromecastIconBack"));
    setIcon(m_disconnectButton, QStringLiteral("ChromecastIconDisconnect"));
    setIcon(m_playButton, QStringLiteral("ChromecastIconPlay"));
    setIcon(m_pauseButton, QStringLiteral("ChromecastIconPause"));
    m_progressSlider->setThumbImage(platform::Image::named(QStringLiteral("ChromecastIconProgress")));
    m_progressSlider->setMaximumTrackTintColor(theme.colorForKey(ThemeKey::MainDetailColor, name));
    m_titleLabel->setTextColor(title);
    m_statusLabel->setTextColor(theme.colorForKey(ThemeKey::MainDetailColor, name));
    m_streamPositionLabel->setTextColor(title);
    m_streamDurationLabel->setTextColor(title);
}

void FVChromecastControlViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double width = bounds.width();
    const bool pad = Toolbox::isIPad();
    const double t = pad ? 0 : phoneStatusBarHeight;
    m_coverImageView->setFrame(bounds);
    m_topContainerView->setFrame(QRectF(0, 0, width, pad ? barHeight : phoneTopBarHeight));
    m_topBackgroundView->setFrame(m_topContainerView->bounds());
    m_bottomContainerView->setFrame(QRectF(0, bounds.height() - barHeight, width, barHeight));
    m_bottomBackgroundView->setFrame(m_bottomContainerView->bounds());

    m_closeButton->setFrame(QRectF(0, t, buttonSide, buttonSide));
    m_disconnectButton->setFrame(QRectF(width - buttonSide, t, buttonSide, buttonSide));
    // The same margin is kept on both sides so the labels stay centred between the buttons: 44 +
    // 10 = 54, which on a 390 wide phone leaves 390 - 108 = 282. The clamp avoids a negative width
    // in very narrow bounds.
    const double l = m_closeButton->frame().right() + labelGap;
    const double labelWidth = qMax(0.0, width - 2 * l);
    const double titleHeight = m_titleLabel->sizeThatFits(QSizeF(labelWidth, barHeight)).height();
    const double statusHeight = m_statusLabel->sizeThatFits(QSizeF(labelWidth, barHeight)).height();
    // The height left over after both lines is halved into a gap above the title and one below the
    // status. With lines of 20 and 14 the gap is (44 - 34) / 2 = 5, so on a phone the title spans
    // 25 to 45 and the status 45 to 59.
    const double g = (m_closeButton->frame().height() - titleHeight - statusHeight) / 2;
    m_titleLabel->setFrame(QRectF(l, t + g, labelWidth, titleHeight));
    m_statusLabel->setFrame(QRectF(l, m_topBackgroundView->frame().bottom() - g - statusHeight, labelWidth, statusHeight));

    m_playButton->setFrame(QRectF(0, 0, buttonSide, buttonSide));
    m_pauseButton->setFrame(QRectF(0, 0, buttonSide, buttonSide));
    // Both time labels take the duration's width, so the slider does not shift as the position
    // gains digits. With a width of 30 on a 390 wide screen the slider runs from 44 + 30 + 10 = 84
    // to 390 - 10 - 30 - 10 = 340.
    const double timeWidth = m_streamDurationLabel->sizeThatFits(QSizeF(width, barHeight)).width();
    m_streamPositionLabel->setFrame(QRectF(m_playButton->frame().right(), 0, timeWidth, barHeight));
    m_streamDurationLabel->setFrame(QRectF(width - labelGap - timeWidth, 0, timeWidth, barHeight));
    const double sliderLeft = m_streamPositionLabel->frame().right() + labelGap;
    const double sliderRight = m_streamDurationLabel->frame().left() - labelGap;
    m_progressSlider->setFrame(QRectF(sliderLeft, 0, qMax(0.0, sliderRight - sliderLeft), barHeight));
}

// ---- appearing

void FVChromecastControlViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    manager().setIsChromecastControlVisible(true);
    // Title, placeholders and cover are put up before the decision below, so the screen has
    // something to show while a load is under way.
    updatePlayItemUI();
    resetStatusUI();
    const std::optional<FVPlayItem> &cast = manager().playItem();
    // The same item means the same type plus a matching service id or trailer id. Empty ids are
    // ruled out first, otherwise two items that both lack an id would count as equal.
    const bool alreadyCast = cast && cast->playItemType == m_playItem.playItemType
                             && ((!m_playItem.serviceId.isEmpty() && cast->serviceId == m_playItem.serviceId)
                                 || (!m_playItem.chromecastTrailerId.isEmpty()
                                     && cast->chromecastTrailerId == m_playItem.chromecastTrailerId));
    if (alreadyCast) {
        startUpdateUITimerIfNeeded();
        updateStatusUI();
        captureVolumeButtons();
        return;
    }
    // Locked before the cover lookup, not just for the load: until the load completes the manager
    // may report another item or none, and the notification handlers would then swap this item or
    // close the screen.
    lockUI();
    QPointer<FVChromecastControlViewController> guard(this);
    loadChromecastCoverURLWithCallback([guard] {
        if (guard)
            guard->loadMedia(0, false);
    });
}

void FVChromecastControlViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::chromecast);
}

void FVChromecastControlViewController::viewWillDisappear(bool animated)
{
    // Undoes what appearing set up. The timer and keys are started again by the next appearance,
    // directly or once its load completes.
    FVBaseViewController::viewWillDisappear(animated);
    manager().setIsChromecastControlVisible(false);
    stopUpdateUITimerIfNeeded();
    releaseVolumeButtons();
}

// The completion unlocks whenever the screen is locked, whoever locked it. That is why
// viewWillAppear() can lock early and pass false here.
void FVChromecastControlViewController::loadMedia(double startTime, bool lock)
{
    if (lock)
        lockUI();
    QPointer<FVChromecastControlViewController> guard(this);
    manager().loadMediaForPlayItem(m_playItem, startTime, true, [guard](const std::optional<platform::Error> &error) {
        if (!guard)
            return;
        // Unlocking comes before the error check so that the progress view is removed on failure
        // too.
        if (guard->m_isUILocked)
            guard->unlockUI();
        if (error) {
            ErrorAlert::showInAlertView(*error);
            guard->closeChromecastControl();
            return;
        }
        guard->startUpdateUITimerIfNeeded();
        guard->updateStatusUI();
        guard->captureVolumeButtons();
    });
}

// ---- covers

void FVChromecastControlViewController::loadChromecastCoverURLWithCallback(std::function<void()> callback)
{
    // Nothing to look up, or nothing to look it up with: the callback runs at once, before this
    // method returns. Otherwise it runs later on the main queue.
    if (!m_playItem.chromecastCoverURL.isEmpty() || m_playItem.serviceId.isEmpty()) {
        callback();
        return;
    }
    QPointer<FVChromecastControlViewController> guard(this);
    const QString serviceId = m_playItem.serviceId;
    platform::DispatchQueue::global().async([guard, serviceId, callback = std::move(callback)] {
        const std::optional<QUrl> url = loadChromecastCoverURL(serviceId);
        platform::DispatchQueue::main().async([guard, url, callback] {
            if (!guard)
                return;
            // A failed lookup stores an empty URL and still calls back, so a missing cover does
            // not keep the media from loading.
            guard->m_playItem.chromecastCoverURL = url.value_or(QUrl());
            callback();
        });
    });
}

// Gives no value when the title is unknown, the load fails or the service names no URL; the caller
// treats all three alike.
std::optional<QUrl> FVChromecastControlViewController::loadChromecastCoverURL(const QString &serviceId)
{
    const std::shared_ptr<DiscItem> disc = DiscItem::discTitleWithServiceId(serviceId);
    if (!disc)
        return std::nullopt;
    const platform::Status loaded = disc->loadDataFromServer({{RecordService::loadCoversURLsKey, true}}, LoadDataSource::Chromecast);
    const QString url = loaded.ok() ? disc->value(QStringLiteral("cover_front_fullsize")).toString() : QString();
    if (url.isEmpty())
        return std::nullopt;
    return QUrl(url);
}

QImage FVChromecastControlViewController::loadChromecastCover(const FVPlayItem &item)
{
    // The two sources exclude each other: an item with a service id whose cover cannot be had goes
    // to the bundled background without trying its cover URL.
    if (!item.serviceId.isEmpty()) {
        if (const std::shared_ptr<DiscItem> disc = DiscItem::discTitleWithServiceId(item.serviceId)) {
            disc->setIsCloud(!disc->isInDatabase());
            QImage cover = disc->frontCover();
            // A cover the disc already holds is used only if it has the requested size. If the
            // load fails, the smaller or missing one is dropped as well and the background is
            // used.
            if (cover.isNull() || disc->frontCoverSize() != 3) {
                const platform::Status loaded =
                    disc->loadDataFromServer({{RecordService::loadFrontCoverKey, qint64(3)}}, LoadDataSource::Chromecast);
                cover = loaded.ok() ? disc->frontCover() : QImage();
            }
            if (QImage image = decoded(cover); !image.isNull())
                return image;
        }
    } else if (!item.chromecastCoverURL.isEmpty()) {
        // The address may come from another sender's custom data: http or https only, capped.
        if (const auto data = HTTPTransport::sendImageRequest(item.chromecastCoverURL); data.ok())
            if (QImage image = decoded(QImage::fromData(data.value())); !image.isNull())
                return image;
    }
    return bundledBackground();
}

void FVChromecastControlViewController::setCoverImage(const QImage &image)
{
    if (!m_coverImageView)
        return;
    platform::ImageView *cover = m_coverImageView;
    platform::View::transition(cover, 0.3, platform::View::Transition::CrossDissolve,
                               [cover, image] { cover->setImage(platform::Image(image)); });
}

// ---- status

void FVChromecastControlViewController::updatePlayItemUI()
{
    m_titleLabel->setText(m_playItem.chromecastTitle);
    m_titleLabel->sizeToFit();
    view()->setNeedsLayout();
    QPointer<FVChromecastControlViewController> guard(this);
    // The background work gets its own copy, because m_playItem can be replaced on the main thread
    // while the cover is still loading.
    const FVPlayItem item = m_playItem;
    platform::DispatchQueue::global().async([guard, item] {
        const QImage image = loadChromecastCover(item);
        platform::DispatchQueue::main().async([guard, image] {
            if (guard)
                guard->setCoverImage(image);
        });
    });
}

// Puts the screen in its state before any status is known. Without a current device the name is
// left empty after "Connecting to".
void FVChromecastControlViewController::resetStatusUI()
{
    const std::optional<CastDevice> device = manager().currentDevice();
    m_statusLabel->setText(platform::localized(QStringLiteral("Connecting to %@"))
                               .replace(QStringLiteral("%@"), device ? device->friendlyName : QString()));
    m_streamPositionLabel->setText(QStringLiteral("--:--"));
    m_streamDurationLabel->setText(QStringLiteral("--:--"));
    m_statusLabel->sizeToFit();
    view()->setNeedsLayout();
    m_progressSlider->setValue(0, false);
    m_playButton->setHidden(false);
    m_pauseButton->setHidden(true);
}

void FVChromecastControlViewController::updateStatusUI()
{
    // Timer ticks and load completions come here as well as the appearance, so the views may not
    // exist yet.
    if (!isViewLoaded())
        return;
    FVChromecastsManager &cast = manager();
    m_statusLabel->setText(cast.statusDescription());
    const double duration = cast.streamDuration();
    const double position = cast.streamPosition();
    // A duration of zero means the length is not known: the times show placeholders and the slider
    // stays at 0, which also avoids dividing by zero.
    if (duration > 0) {
        m_streamPositionLabel->setText(getFormattedTime(position));
        m_streamDurationLabel->setText(getFormattedTime(duration));
    } else {
        m_streamPositionLabel->setText(QStringLiteral("--:--"));
        m_streamDurationLabel->setText(QStringLiteral("--:--"));
    }
    m_statusLabel->sizeToFit();
    // The label and slider frames are computed from the text sizes, so new texts need a new layout
    // pass.
    view()->setNeedsLayout();
    // The slider works in fractions of the duration: 30 s of 120 s puts it at 0.25.
    m_progressSlider->setValue(duration > 0 ? position / duration : 0, true);
    switch (cast.playerState()) {
    case CastPlayerStateUnknown:
    case CastPlayerStateIdle:
    case CastPlayerStatePaused:
        m_playButton->setHidden(false);
        m_pauseButton->setHidden(true);
        break;
    case CastPlayerStatePlaying:
    // Buffering counts as playing, so the button does not flip to play while the receiver waits
    // for data.
    case CastPlayerStateBuffering:
        m_playButton->setHidden(true);
        m_pauseButton->setHidden(false);
        break;
    // A state not listed here leaves the buttons as they were.
    default:
        break;
    }
}

QString FVChromecastControlViewController::getFormattedTime(double seconds)
{
    // Rounding comes before the hour test, so 3599.6 becomes 3600 and reads "1:00:00", not
    // "60:00". 75.4 gives "1:15" and 3725 gives "1:02:05".
    const long total = std::lround(seconds);
    if (total < 3600)
        return QString::asprintf("%li:%02li", total / 60, total % 60);
    return QString::asprintf("%li:%02li:%02li", total / 3600, (total / 60) % 60, total % 60);
}

bool FVChromecastControlViewController::isUpdateTimerRunning() const
{
    return m_updateStatusUITimer->isActive();
}

void FVChromecastControlViewController::startUpdateUITimerIfNeeded()
{
    // A running timer is left alone; restarting it on each status notification would keep pushing
    // the next tick back.
    if (!m_updateStatusUITimer->isActive())
        m_updateStatusUITimer->start(updateStatusMilliseconds);
}

void FVChromecastControlViewController::stopUpdateUITimerIfNeeded()
{
    m_updateStatusUITimer->stop();
}

void FVChromecastControlViewController::lockUI()
{
    // Besides blocking play and the slider, the flag makes both notification handlers return
    // early. Close and disconnect stay usable, so a slow load can be left.
    m_isUILocked = true;
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")));
    m_playButton->setUserInteractionEnabled(false);
    m_progressSlider->setUserInteractionEnabled(false);
}

void FVChromecastControlViewController::unlockUI()
{
    m_isUILocked = false;
    ProgressView::removeFromView(view());
    m_playButton->setUserInteractionEnabled(true);
    m_progressSlider->setUserInteractionEnabled(true);
}

// ---- controls

void FVChromecastControlViewController::closeButtonDidPress()
{
    closeChromecastControl();
}

void FVChromecastControlViewController::disconnectButtonDidPress()
{
    // The media information that goes with it closes the screen.
    manager().disconnect();
}

void FVChromecastControlViewController::playButtonDidPress()
{
    // A stopped item is loaded again from the beginning; otherwise the current playback is simply
    // resumed.
    if (!manager().isStopped()) {
        manager().startPlay();
        return;
    }
    loadMedia(0, true);
}

void FVChromecastControlViewController::pauseButtonDidPress()
{
    manager().pausePlay();
}

void FVChromecastControlViewController::progressSliderValueDidChange()
{
    // Only previews the time under the thumb, without seeking: 0.25 of 120 s shows "0:30". With no
    // known duration the placeholder stays.
    const double duration = manager().streamDuration();
    if (duration > 0)
        m_streamPositionLabel->setText(getFormattedTime(m_progressSlider->value() * duration));
}

// A tick during the drag would set the slider back to the playing position, away from the finger.
void FVChromecastControlViewController::progressSliderDidTouchDown()
{
    // The next status notification starts it again.
    stopUpdateUITimerIfNeeded();
}

void FVChromecastControlViewController::progressSliderDidTouchUpInside()
{
    // While the item is loaded the fraction itself is sent as the seek target. Once stopped there
    // is nothing to seek in, so the item is loaded from the matching second: 0.5 of 600 s starts
    // at 300.
    if (!manager().isStopped()) {
        manager().setPlaybackPercent(m_progressSlider->value());
        return;
    }
    loadMedia(m_progressSlider->value() * manager().streamDuration(), true);
}

// Letting go beside the slider still commits the seek, as the thumb has already moved there.
void FVChromecastControlViewController::progressSliderDidTouchUpOutside()
{
    if (!manager().isStopped()) {
        manager().setPlaybackPercent(m_progressSlider->value());
        return;
    }
    loadMedia(m_progressSlider->value() * manager().streamDuration(), false);
}

// ---- notifications

void FVChromecastControlViewController::chromecastMangerMediaControlChannelDidUpdateStatus()
{
    // During a load the manager's item may not be this one yet; the load's completion brings the
    // screen up to date instead.
    if (m_isUILocked)
        return;
    // No item means the cast has ended, so there is nothing left to control.
    if (!manager().playItem()) {
        closeChromecastControl();
        return;
    }
    startUpdateUITimerIfNeeded();
    updateStatusUI();
}

void FVChromecastControlViewController::chromecastManagerMediaInformationDidChange()
{
    if (m_isUILocked)
        return;
    const std::optional<FVPlayItem> &cast = manager().playItem();
    if (!cast) {
        closeChromecastControl();
        return;
    }
    // The receiver may have moved on to another item. The screen adopts it, and with it a new
    // title and cover, instead of staying with the one it was opened for.
    m_playItem = *cast;
    updatePlayItemUI();
    updateStatusUI();
}

// ---- volume keys

double FVChromecastControlViewController::initialVolumeFor(double systemVolume)
{
    if (systemVolume == 1.0)
        return 0.95;
    if (systemVolume == 0.0)
        return 0.05;
    return systemVolume;
}

void FVChromecastControlViewController::captureVolumeButtons()
{
    // Appearing, a finished load and the application's return can each ask for the keys; without
    // this check the commands would be added to the window more than once.
    if (m_isVolumeButtonsCaptured)
        return;
    platform::Window *window = platform::Window::windowOf(view());
    if (!window)
        window = platform::Window::keyWindow();
    if (!window)
        return;
    // The reference level is fixed here and not moved by presses, so each press counts in full:
    // from 0.5, every "up" reports 0.5625 and every "down" 0.4375.
    m_initialVolume = initialVolumeFor(desktopSystemVolume);
    const auto press = [this](bool up) { systemVolumeDidChange(m_initialVolume + (up ? systemVolumeStep : -systemVolumeStep)); };
    for (int key : {int(Qt::Key_VolumeUp), int(Qt::Key_Plus)})
        window->addKeyCommand(key, this, [press] { press(true); });
    for (int key : {int(Qt::Key_VolumeDown), int(Qt::Key_Minus)})
        window->addKeyCommand(key, this, [press] { press(false); });
    // Remembered so that the commands are removed from the window they were added to, even if the
    // view has since left it.
    m_volumeKeysWindow = window;
    m_isVolumeButtonsCaptured = true;
}

void FVChromecastControlViewController::releaseVolumeButtons()
{
    if (!m_isVolumeButtonsCaptured)
        return;
    m_isVolumeButtonsCaptured = false;
    // The window may have been destroyed in the meantime, in which case its pointer is null and no
    // commands are left to remove.
    if (m_volumeKeysWindow)
        m_volumeKeysWindow->removeKeyCommands(this);
    m_volumeKeysWindow = nullptr;
}

void FVChromecastControlViewController::systemVolumeDidChange(double level)
{
    // Only the direction counts, not the distance: 0.5625 against 0.5 is one step up. A level
    // equal to the reference changes nothing.
    if (level > m_initialVolume)
        manager().changeVolume(true);
    else if (level < m_initialVolume)
        manager().changeVolume(false);
}

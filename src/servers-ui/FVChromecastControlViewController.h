#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Slider.h"
#include "platform/views/Window.h"
#include "cast/FVPlayItem.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/FVPopupContainerController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class ClockTimer;
}

// The cast remote for one play item: its cover over the whole screen, a top bar with the title,
// the cast status, close and disconnect, and a bottom bar with play / pause, the position, a
// progress slider and the duration. Opened for an item the receiver does not play yet, it loads
// it first. While it is shown the volume keys change the cast device's volume; the desktop has
// no system volume to watch, so Qt's volume keys and "+" / "-" stand in for the hardware keys.
class FVChromecastControlViewController : public FVBaseViewController {
    Q_OBJECT
public:
    static constexpr int updateStatusMilliseconds = 1000;

    explicit FVChromecastControlViewController(FVPlayItem playItem, QObject *parent = nullptr);
    ~FVChromecastControlViewController() override;

    // Shows the screen for `item` from `host`: on tablets in a popup container without its close
    // button (returned; `dismissed` runs once it has gone), on phones full screen as the root of a
    // themed navigation controller (none returned).
    static FVPopupContainerController *showFromViewController(platform::ViewController *host, const FVPlayItem &item,
                                                              std::function<void()> dismissed = {});

    const FVPlayItem &playItem() const { return m_playItem; }
    bool isUILocked() const { return m_isUILocked; }
    bool isVolumeButtonsCaptured() const { return m_isVolumeButtonsCaptured; }
    bool isUpdateTimerRunning() const;
    FVPopupContainerController *popupContainerController() const { return m_popupContainerController; }
    void setPopupContainerController(FVPopupContainerController *container) { m_popupContainerController = container; }

    platform::Button *closeButton() const { return m_closeButton; }
    platform::Button *disconnectButton() const { return m_disconnectButton; }
    platform::Button *playButton() const { return m_playButton; }
    platform::Button *pauseButton() const { return m_pauseButton; }
    platform::Slider *progressSlider() const { return m_progressSlider; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *statusLabel() const { return m_statusLabel; }
    platform::Label *streamPositionLabel() const { return m_streamPositionLabel; }
    platform::Label *streamDurationLabel() const { return m_streamDurationLabel; }
    platform::ImageView *coverImageView() const { return m_coverImageView; }

    // The cast screens' labels: centred, in `font`.
    static platform::Label *makeCentredLabel(platform::View *parent, const QFont &font);

    // Seconds as "m:ss" under an hour, "h:mm:ss" from an hour on (rounded, halves away from zero).
    static QString getFormattedTime(double seconds);
    // The level each volume key press is measured against: the ends move one step inwards, so a
    // press at either end still reads as a change.
    static double initialVolumeFor(double systemVolume);
    // The level the desktop reports as the system's media volume; there is none, so a middle one.
    static constexpr double desktopSystemVolume = 0.5;

    // Blocking, for a background queue: the front cover URL the service names for a disc title.
    static std::optional<QUrl> loadChromecastCoverURL(const QString &serviceId);
    // Blocking, for a background queue: the item's front cover, or its cover URL's picture, or
    // the bundled background.
    static QImage loadChromecastCover(const FVPlayItem &item);

    void closeButtonDidPress();
    void disconnectButtonDidPress();
    void playButtonDidPress();
    void pauseButtonDidPress();
    void progressSliderValueDidChange();
    void progressSliderDidTouchDown();
    void progressSliderDidTouchUpInside();
    void progressSliderDidTouchUpOutside();

    void updatePlayItemUI();
    void updateStatusUI();
    void resetStatusUI();
    void closeChromecastControl();
    // A level reported by the system volume: above initialVolume one step up, below one down.
    void systemVolumeDidChange(double level);

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void startUpdateUITimerIfNeeded();
    void stopUpdateUITimerIfNeeded();
    void lockUI();
    void unlockUI();
    void captureVolumeButtons();
    void releaseVolumeButtons();
    void loadChromecastCoverURLWithCallback(std::function<void()> callback);
    // Loads the item from `startTime` with autoplay; with `lock` the screen is locked meanwhile.
    // A failure is shown and closes the screen.
    void loadMedia(double startTime, bool lock);
    void chromecastMangerMediaControlChannelDidUpdateStatus();
    void chromecastManagerMediaInformationDidChange();
    void setCoverImage(const QImage &image);

    bool m_isVolumeButtonsCaptured = false;
    bool m_isUILocked = false;
    bool m_closing = false;
    QPointer<FVPopupContainerController> m_popupContainerController;
    QPointer<platform::View> m_topContainerView;
    QPointer<platform::View> m_bottomContainerView;
    QPointer<platform::View> m_topBackgroundView;
    QPointer<platform::View> m_bottomBackgroundView;
    QPointer<platform::ImageView> m_coverImageView;
    QPointer<platform::Button> m_closeButton;
    QPointer<platform::Button> m_disconnectButton;
    QPointer<platform::Button> m_playButton;
    QPointer<platform::Button> m_pauseButton;
    QPointer<platform::Slider> m_progressSlider;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_statusLabel;
    QPointer<platform::Label> m_streamPositionLabel;
    QPointer<platform::Label> m_streamDurationLabel;
    FVPlayItem m_playItem;
    platform::ClockTimer *m_updateStatusUITimer = nullptr;
    double m_initialVolume = 0;
    QPointer<platform::Window> m_volumeKeysWindow;
    QList<platform::NotificationToken> m_observers;
};

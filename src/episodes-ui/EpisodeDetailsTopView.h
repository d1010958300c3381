#pragma once

#include "ui/controls/RatingView.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/GradientView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QSizeF>
#include <memory>

class EpisodeDetailsTopView;
class EpisodeItem;

class EpisodeDetailsTopViewDelegate {
public:
    virtual ~EpisodeDetailsTopViewDelegate() = default;
    // `next` is true for the next episode, false for the previous one.
    virtual void topViewDidPressSwitchButtonWithDirection(EpisodeDetailsTopView *topView, bool next)
    {
        (void)topView;
        (void)next;
    }
};

// The header of the episode details screen: the episode's image under a dark gradient, its
// title, season and episode line, rating, and the buttons that ask the screen to step to the
// previous or next episode. It only shows what the screen tells it.
class EpisodeDetailsTopView : public FVBaseViewController {
    Q_OBJECT
public:
    explicit EpisodeDetailsTopView(QObject *parent = nullptr);

    std::shared_ptr<EpisodeItem> episode() const { return m_episode; }
    void setEpisode(const std::shared_ptr<EpisodeItem> &episode) { m_episode = episode; }
    EpisodeDetailsTopViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(EpisodeDetailsTopViewDelegate *delegate) { m_delegate = delegate; }

    bool showActivityIndicator() const;
    void setShowActivityIndicator(bool show);
    bool canSwitchToPreviousEpisode() const;
    void setCanSwitchToPreviousEpisode(bool can);
    bool canSwitchToNextEpisode() const;
    void setCanSwitchToNextEpisode(bool can);

    void reloadData();
    void switchEpisode(platform::Button *sender);
    void applicationThemeDidChange() override;

    platform::ActivityIndicator *activityIndicator() const { return m_activityIndicator; }
    RatingView *ratingView() const { return m_ratingView; }
    platform::Label *ratingLabel() const { return m_ratingLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    // Spelled so by the design.
    platform::Label *subtitleLibel() const { return m_subtitleLibel; }
    platform::Label *noImageLabel() const { return m_noImageLabel; }
    platform::ImageView *imageView() const { return m_imageView; }
    platform::View *borderView() const { return m_borderView; }
    platform::Button *previousEpisodeButton() const { return m_previousEpisodeButton; }
    platform::Button *nextEpisodeButton() const { return m_nextEpisodeButton; }
    platform::GradientView *gradient() const { return m_gradient; }

    // The header's size on this device: 320 x 180 on a phone, 540 x 303 on a tablet.
    static QSizeF headerSize();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<EpisodeItem> m_episode;
    EpisodeDetailsTopViewDelegate *m_delegate = nullptr;
    QPointer<platform::ActivityIndicator> m_activityIndicator;
    QPointer<RatingView> m_ratingView;
    QPointer<platform::Label> m_ratingLabel;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Label> m_subtitleLibel;
    QPointer<platform::Label> m_noImageLabel;
    QPointer<platform::ImageView> m_imageView;
    QPointer<platform::View> m_borderView;
    QPointer<platform::Button> m_previousEpisodeButton;
    QPointer<platform::Button> m_nextEpisodeButton;
    QPointer<platform::GradientView> m_gradient;
};

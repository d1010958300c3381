#pragma once

#include "ui/controls/RatingView.h"
#include "platform/views/Label.h"
#include "platform/views/StackView.h"
#include "personal/RatingScreens.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <optional>

class FVThemeManager;
class UserDefaultsManager;

namespace platform {
class NavigationController;
} // namespace platform

// Up to two personal ratings on one screen, each with an optional title, under an optional
// subtitle. While following, a change of the first rating is copied to the second, until the
// second is touched. It never closes itself.
class RateCollectionItemViewController : public FVBaseViewController, public RatingViewDelegate {
    Q_OBJECT
public:
    static inline const QString identifier = QStringLiteral("RateCollectionItemViewControllerID");

    struct Inputs : TitleRatingOptions {
        FVThemeManager *theme = nullptr;
        UserDefaultsManager *userDefaults = nullptr;
        TitleRatingsChosen chosen;
    };

    explicit RateCollectionItemViewController(QObject *parent = nullptr);

    // Made from the "Main" registry; a missing scene stops the program with "Controller is nil.".
    static RateCollectionItemViewController *make(const Inputs &inputs);
    // Wrapped for a popover: 320 points wide, as high as the content needs.
    static platform::NavigationController *makeForPopover(const Inputs &inputs);

    RatingView *firstRatingView() const { return m_firstRatingView; }
    RatingView *secondRatingView() const { return m_secondRatingView; }
    platform::StackView *firstStackView() const { return m_firstStackView; }
    platform::StackView *secondStackView() const { return m_secondStackView; }
    platform::View *firstTitleContainer() const { return m_firstTitleContainer; }
    platform::View *secondTitleContainer() const { return m_secondTitleContainer; }
    platform::View *subtitleContainer() const { return m_subtitleContainer; }
    bool shouldSecondRatingFollowFirst() const { return m_inputs.shouldSecondRatingFollowFirst; }

    void ratingViewDidChangeRating(RatingView *view) override;
    void doneDidPress();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    platform::StackView *makeRatingRow(QPointer<platform::View> &container, QPointer<platform::Label> &label,
                                       QPointer<RatingView> &ratingView);
    void setupTitle(platform::View *container, platform::Label *label, const std::optional<QString> &title);
    void setupRating(platform::StackView *stack, RatingView *view, const std::optional<double> &rating);
    static std::optional<double> changedRating(const std::optional<double> &opened, const RatingView *view);

    Inputs m_inputs;
    QPointer<platform::StackView> m_contentStackView;
    QPointer<platform::StackView> m_firstStackView;
    QPointer<platform::View> m_firstTitleContainer;
    QPointer<platform::Label> m_firstTitleLabel;
    QPointer<RatingView> m_firstRatingView;
    QPointer<platform::StackView> m_secondStackView;
    QPointer<platform::View> m_secondTitleContainer;
    QPointer<platform::Label> m_secondTitleLabel;
    QPointer<RatingView> m_secondRatingView;
    QPointer<platform::View> m_subtitleContainer;
    QPointer<platform::Label> m_subtitleLabel;
};

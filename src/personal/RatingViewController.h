#pragma once

#include "ui/controls/RatingView.h"
#include "platform/views/Button.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <functional>

namespace platform {
class NavigationController;
} // namespace platform

// Edits one rating: the whole view is a big editable star strip. Done delivers the rating shown,
// "No Rating" delivers -1. The receiver of the action closes the screen; it never closes itself.
class RatingViewController : public FVBaseViewController {
    Q_OBJECT
public:
    // Receives the chosen rating, or -1 for no rating.
    using Action = std::function<void(double rating)>;

    explicit RatingViewController(bool hasBackNavigationButton = false, QObject *parent = nullptr);

    // The action holds what it captures until this screen goes.
    void setAction(Action action) { m_action = std::move(action); }
    bool hasBackNavigationButton() const { return m_hasBackNavigationButton; }
    // Loads the view.
    RatingView *ratingView();
    platform::Button *noRatingButton() const { return m_noRatingButton; }

    void donePressed();
    void resetPressed();
    void noRatingButtonDidPress() { resetPressed(); }

    // A navigation controller for a popover, 320 x 70 points, with this screen on top.
    static platform::NavigationController *makeForPopover();

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void perform(double rating);

    Action m_action;
    bool m_hasBackNavigationButton;
    QPointer<platform::Button> m_noRatingButton;
};

/*
 * Declares the profile type help screen and the delegate that receives its answer. The type
 * buttons' handlers all lead to choose(), which passes the type and the switch state on through
 * one delegate call.
 */
#pragma once

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

// Declared ahead because the delegate's method takes the nested ProfileType, which needs the full
// screen class first.
class AddCollectionItemHelpViewControllerDelegate;

// Explains the three profile types a title can be added under, lets the user pick the one to
// search and offers "Don't show again"; the choice goes to the delegate.
class AddCollectionItemHelpViewController : public FVBaseViewController {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("AddCollectionItemHelpViewControllerIdentifier");
    enum class ProfileType { discTitle = 0, movie = 1, tvSeries = 2 };

    explicit AddCollectionItemHelpViewController(QObject *parent = nullptr);

    // The delegate is a plain pointer and is not owned: it must outlive the screen or be set to
    // null before it goes.
    AddCollectionItemHelpViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(AddCollectionItemHelpViewControllerDelegate *delegate) { m_delegate = delegate; }

    // These accessors return null until the view has been loaded, since loadView() creates the
    // controls.
    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Button *discTitleButton() const { return m_discTitleButton; }
    platform::Button *movieButton() const { return m_movieButton; }
    platform::Button *tvSeriesButton() const { return m_tvSeriesButton; }
    platform::Button *helpButton() const { return m_helpButton; }
    platform::Label *dontShowAgainLabel() const { return m_dontShowAgainLabel; }
    platform::Switch *dontShowAgainSwitch() const { return m_dontShowAgainSwitch; }
    platform::ImageView *discTypesImageView() const { return m_discTypesImageView; }
    platform::ImageView *moviesAndTVTypesImageView() const { return m_moviesAndTVTypesImageView; }

    void discTitleButtonDidTap() { choose(ProfileType::discTitle); }
    void movieButtonDidTap() { choose(ProfileType::movie); }
    void tvSeriesButtonDidTap() { choose(ProfileType::tvSeries); }
    void helpButtonDidTap();
    void cancelButtonDidPress();

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Reads the switch, so the view must be loaded when this is called.
    void choose(ProfileType type);

    AddCollectionItemHelpViewControllerDelegate *m_delegate = nullptr;
    // The controls are created under the root view; a QPointer turns null when its control is
    // destroyed, instead of dangling.
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::Button> m_discTitleButton;
    QPointer<platform::Button> m_movieButton;
    QPointer<platform::Button> m_tvSeriesButton;
    QPointer<platform::Button> m_helpButton;
    QPointer<platform::Label> m_dontShowAgainLabel;
    QPointer<platform::Switch> m_dontShowAgainSwitch;
    QPointer<platform::ImageView> m_discTypesImageView;
    QPointer<platform::ImageView> m_moviesAndTVTypesImageView;
    // Margin on each side of the column, so the layout subtracts it twice.
    double m_mainLabelLeading = 20;
};

class AddCollectionItemHelpViewControllerDelegate {
public:
    virtual ~AddCollectionItemHelpViewControllerDelegate() = default;
    // Called once a type is picked, before the help closes itself, so the receiver need not
    // dismiss it. Not called on Cancel.
    virtual void addCollectionItemHelpViewController(AddCollectionItemHelpViewController *help,
                                                     AddCollectionItemHelpViewController::ProfileType profileType,
                                                     bool dontShowAgain) = 0;
};

/*
 * Declares the five pages of the welcome guide on a shared base that holds four text labels. A
 * page with controls overrides hasControls and layoutControls as a pair: the first picks the
 * arrangement, the second places the controls in the area between the texts. Pages 2, 4 and 5 do
 * so, while pages 1 and 3 override only viewDidLoad and keep the text-only arrangement. Labels and
 * controls sit in QPointers, so an accessor gives null until its view is assigned and again after
 * that view is deleted.
 */
#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Switch.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>

// A page of the welcome guide: a header and a message at the bottom, and on some pages a
// header and a message at the top. The guide draws its pages in its own (black) theme.
class FVWelcomePageViewController : public FVBaseViewController {
    Q_OBJECT
public:
    using FVBaseViewController::FVBaseViewController;

    platform::Label *topHeaderLabel() const { return m_topHeaderLabel; }
    platform::Label *topMessageLabel() const { return m_topMessageLabel; }
    platform::Label *bottomHeaderLabel() const { return m_bottomHeaderLabel; }
    platform::Label *bottomMessageLabel() const { return m_bottomMessageLabel; }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    // The controls between the top and the bottom texts, laid out in `area`. A page without
    // any shows its texts as one block in the middle of the page instead.
    virtual bool hasControls() const { return false; }
    // The base has no controls to place, so it ignores the area. An override belongs with a
    // hasControls that returns true.
    virtual void layoutControls(const QRectF &area) { Q_UNUSED(area); }
    // Takes the four texts in their order down the page, so a page sets its whole wording in one
    // call.
    void setTexts(const QString &topHeader, const QString &topMessage, const QString &bottomHeader,
                  const QString &bottomMessage);

private:
    // These pointers do not own the labels: a QPointer never deletes its target, it only turns
    // null when the target is destroyed.
    QPointer<platform::Label> m_topHeaderLabel;
    QPointer<platform::Label> m_topMessageLabel;
    QPointer<platform::Label> m_bottomHeaderLabel;
    QPointer<platform::Label> m_bottomMessageLabel;
};

class FVWelcomePage1ViewController : public FVWelcomePageViewController {
    Q_OBJECT
public:
    using FVWelcomePageViewController::FVWelcomePageViewController;

protected:
    void viewDidLoad() override;
};

class FVWelcomePage2ViewController : public FVWelcomePageViewController {
    Q_OBJECT
public:
    using FVWelcomePageViewController::FVWelcomePageViewController;
    // Null until the button has been assigned, so check it where the view may not be loaded yet.
    platform::Button *countryButton() const { return m_countryButton; }
    platform::Button *languageButton() const { return m_languageButton; }
    void reloadData();
    void countryButtonDidPress();
    void languageButtonDidPress();

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Left at the base's false, the page would count as text only and its texts would take the
    // middle, where the buttons belong.
    bool hasControls() const override { return true; }
    void layoutControls(const QRectF &area) override;

private:
    QPointer<platform::Button> m_countryButton;
    QPointer<platform::Button> m_languageButton;
};

class FVWelcomePage3ViewController : public FVWelcomePageViewController {
    Q_OBJECT
public:
    using FVWelcomePageViewController::FVWelcomePageViewController;

protected:
    void viewDidLoad() override;
};

class FVWelcomePage4ViewController : public FVWelcomePageViewController {
    Q_OBJECT
public:
    using FVWelcomePageViewController::FVWelcomePageViewController;
    platform::View *useSystemThemeContainer() const { return m_useSystemThemeContainer; }
    platform::Label *useSystemThemeLabel() const { return m_useSystemThemeLabel; }
    platform::Switch *useSystemThemeSwitch() const { return m_useSystemThemeSwitch; }
    platform::SegmentedControl *themeSelectionSC() const { return m_themeSelectionSC; }
    void useSystemThemeSwitchValueDidChange();
    void themeSelectionSCValueDidChange();
    // The one page that overrides the theme change again, on top of the base page's version for
    // the labels.
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool hasControls() const override { return true; }
    void layoutControls(const QRectF &area) override;

private:
    QPointer<platform::View> m_useSystemThemeContainer;
    QPointer<platform::Label> m_useSystemThemeLabel;
    QPointer<platform::Switch> m_useSystemThemeSwitch;
    QPointer<platform::SegmentedControl> m_themeSelectionSC;
};

class FVWelcomePage5ViewController : public FVWelcomePageViewController {
    Q_OBJECT
public:
    using FVWelcomePageViewController::FVWelcomePageViewController;
    platform::Button *getStartedButton() const { return m_getStartedButton; }
    void getStartedButtonDidPress();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool hasControls() const override { return true; }
    void layoutControls(const QRectF &area) override;

private:
    QPointer<platform::Button> m_getStartedButton;
};

/*
 * Declares a reusable chooser that its opener configures through setters and hears from through a
 * delegate. Items, marks, mode and the Done setting are plain stored values, and setting them does
 * not refresh a table already on screen, so they belong before the view loads. From then on taps
 * alter the chosen list, and the delegate gets it after each tap or when Done is pressed.
 */
#pragma once

#include "contribution/model/ContributionRowModel.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace platform {
class BarButtonItem;
}

class ContributionChooserViewController;

// Implemented by whoever opens the chooser. The chooser only reports and does not close itself, so
// leaving the screen is up to the receiver, and without a Done button the call can come many
// times.
class ContributionChooserViewControllerDelegate {
public:
    virtual ~ContributionChooserViewControllerDelegate() = default;
    // The whole chosen list, possibly empty.
    virtual void contributionChooserViewController(ContributionChooserViewController *chooser,
                                                   const ContributionSelectRowModels &choosedItems) = 0;
};

// The pick-one or pick-many list of the contribution editors. A row is checked exactly when a
// chosen row has the same title; values play no part in the marks.
class ContributionChooserViewController : public FVBaseTableViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    static const QString segueIdentifier;
    static const QString storyboardIdentifier;

    explicit ContributionChooserViewController(QObject *parent = nullptr);
    ~ContributionChooserViewController() override;

    // Empty optional means never set, which the row methods treat as fatal; an empty list inside
    // it is a valid chooser without rows.
    const std::optional<ContributionSelectRowModels> &items() const { return m_items; }
    void setItems(const ContributionSelectRowModels &items) { m_items = items; }
    bool multiselection() const { return m_multiselection; }
    // Affects only later taps: turning it off leaves several marks in place until a tap on an
    // unchecked row replaces them all with that row.
    void setMultiselection(bool on) { m_multiselection = on; }
    bool showIcons() const { return m_showIcons; }
    void setShowIcons(bool on) { m_showIcons = on; }
    bool showDoneButton() const { return m_showDoneButton; }
    // Decides both whether the button is made as the view loads and whether a tap reports at once,
    // so it must not change in between.
    void setShowDoneButton(bool on) { m_showDoneButton = on; }
    double bottomInset() const { return m_bottomInset; }
    void setBottomInset(double inset) { m_bottomInset = inset; }
    const ContributionSelectRowModels &choosedItems() const { return m_choosedItems; }
    // The models need not be those in the items, as marks go by title; one whose title is not
    // listed still counts as chosen and is reported.
    void setChoosedItems(const ContributionSelectRowModels &items) { m_choosedItems = items; }

    // Held weakly: a delegate that is a QObject and has gone away hears nothing.
    ContributionChooserViewControllerDelegate *delegate() const;
    void setDelegate(ContributionChooserViewControllerDelegate *delegate);

    platform::BarButtonItem *doneButton() const { return m_doneButton; }
    void doneButtonDidPress();
    // A row for a typed text at the front, then the list sorted by title; not chosen.
    void addCustomValue(const QString &text);
    // Draws again the rows whose values match the given ones; it does nothing before the view is
    // loaded.
    void reloadRows(const ContributionSelectRowModels &matchingValuesOf);

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    bool isChosen(const ContributionSelectRowModelPtr &row) const;
    const ContributionSelectRowModels &requireItems() const;
    void reportChoice();

    std::optional<ContributionSelectRowModels> m_items;
    bool m_multiselection = false;
    bool m_showIcons = true;
    bool m_showDoneButton = false;
    double m_bottomInset = 0;
    ContributionSelectRowModels m_choosedItems;
    // Not owned. It is used only through delegate(), which checks the two fields below first.
    ContributionChooserViewControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    // Tells a QObject delegate that has been destroyed from one that never was a QObject; the weak
    // pointer is null in both cases.
    bool m_delegateIsObject = false;
    QPointer<platform::BarButtonItem> m_doneButton;
};

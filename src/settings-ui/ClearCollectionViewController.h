/*
 * Declares a table screen that is its own data source and delegate, with two sections of one row
 * each. Its views are watched through QPointers, and two of its fields double as state: the switch
 * says whether clearing is armed, and the sheet pointer says whether a question is open.
 */
#pragma once

#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseTableViewController.h"

#include <QPointer>

// Empties the whole collection on the service and so on every device of the account. Two
// guards: the "I understand" switch arms the button, and a sheet asks once more.
class ClearCollectionViewController : public FVBaseTableViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString className = QStringLiteral("ClearCollectionViewController");

    explicit ClearCollectionViewController(QObject *parent = nullptr);
    ~ClearCollectionViewController() override;

    // Null until viewDidLoad() has made the switch.
    platform::Switch *understandSwitch() const { return m_understandSwitch; }
    // Null unless a sheet has been opened and not yet answered.
    FVActionSheetViewController *deleteSheet() const { return m_deleteSheet; }
    platform::Label *headerLabel() const { return m_headerLabel; }

    // Goes with the two section constants in the source file; change them together.
    int numberOfSections(platform::TableView *) override { return 2; }
    int numberOfRowsInSection(platform::TableView *, int) override { return 1; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void switchValueChanged();
    void sheetAnswered(bool clear);
    bool isArmed() const;

    QPointer<platform::Switch> m_understandSwitch;
    // Set while a sheet waits for its answer, and tested to refuse a second one. It also clears
    // itself if the sheet is destroyed without answering.
    QPointer<FVActionSheetViewController> m_deleteSheet;
    QPointer<platform::Label> m_headerLabel;
    // The table width the header was last laid out for. No real width equals -1, so the first
    // usable layout pass does the work.
    double m_headerWidth = -1;
};

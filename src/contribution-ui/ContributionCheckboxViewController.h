/*
 * Declares a table screen around a single switch whose value is kept in a plain member.
 * mainSwitchValue() can thus be asked before the view loads, while mainSwitch() is null until
 * then.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionHelpHeaderTable.h"
#include "platform/views/Switch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

// One yes/no value in a one-row table; its help stands as the section header.
class ContributionCheckboxViewController : public BaseContributionViewController,
                                           public ContributionHelpHeaderTable<ContributionCheckboxViewController> {
    Q_OBJECT
public:
    explicit ContributionCheckboxViewController(QObject *parent = nullptr);
    ~ContributionCheckboxViewController() override;

    platform::Switch *mainSwitch() const { return m_mainSwitch; }
    bool mainSwitchValue() const { return m_mainSwitchValue; }

    // Takes the new state from the sender, so callers pass a switch that already stands at its new
    // value.
    void switchValueChanged(platform::Switch *sender);
    void updateContributeButtonState() override;
    void fillCollectionItem() override;

    int numberOfSections(platform::TableView *) override { return 1; }
    // No row until the switch is made when the view loads.
    int numberOfRowsInSection(platform::TableView *, int) override { return m_mainSwitch ? 1 : 0; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // A QPointer, so it turns null if the switch is destroyed elsewhere.
    QPointer<platform::Switch> m_mainSwitch;
    // Starts as false, so the contribute button stays disabled until the switch is turned on.
    bool m_mainSwitchValue = false;
};

#pragma once

#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution/model/ContributionRowModel.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace platform {
class BarButtonItem;
class TableView;
} // namespace platform

// A form of a few rows in one table, some of them picked one at a time in the chooser, with Done
// on the right of the navigation bar (the disc and audio track editors). The form gives the
// choices of the row being picked and takes the value chosen; the chooser's set-up and return
// are here.
class ContributionChooserFormViewController : public FVBaseViewController,
                                              public platform::SegueSource,
                                              public SeguePerforming,
                                              public platform::TableViewDataSource,
                                              public platform::TableViewDelegate,
                                              public ContributionChooserViewControllerDelegate {
public:
    platform::BarButtonItem *doneBarButtonItem() const { return m_doneBarButtonItem; }

    virtual void doneButtonDidPress() = 0;
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    int numberOfSections(platform::TableView *) override { return 1; }

protected:
    struct Choice {
        ContributionSelectRowModels items;
        // Which of the items the row holds now.
        std::function<bool(const QVariant &value)> isChosen;
    };

    using FVBaseViewController::FVBaseViewController;

    // A table of rows `rowHeight` high; `registerCells` runs before the table has its data source.
    void loadTable(double rowHeight, const std::function<void(platform::TableView *)> &registerCells);
    void viewDidLoad() override;

    // The choices of the row being picked; none while no row is.
    virtual std::optional<Choice> choiceForPickedRow() const = 0;
    // The chooser has left: the value of the first item chosen, or an invalid one. The table
    // reloads after.
    virtual void pickedRowDidChoose(const QVariant &value) = 0;

private:
    QPointer<platform::BarButtonItem> m_doneBarButtonItem;
};

/*
 * Carries the set-up and the return trip of a chooser opened from a form row. The way out asks the
 * subclass for the picked row's choices and hands them to the chooser with the current ones
 * marked; the way back pops the chooser, gives the subclass one value and reloads the table. The
 * subclass has to remember which row is being picked from before the segue until the value
 * arrives.
 */
#include "contribution-ui/ContributionChooserFormViewController.h"

#include "contribution-ui/ContributionEditableList.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"

void ContributionChooserFormViewController::loadTable(double rowHeight,
                                                      const std::function<void(platform::TableView *)> &registerCells)
{
    // Filled in by makeRootWithTable through a reference, so it is usable only after that call.
    platform::TableView *table = nullptr;
    setView(ContributionEditableList::makeRootWithTable(table, this, this, rowHeight, registerCells));
    table->setRowHeight(rowHeight);
    setTableView(table);
}

void ContributionChooserFormViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_doneBarButtonItem = new platform::BarButtonItem(platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
                                                      [this](platform::BarButtonItem *) { doneButtonDidPress(); }, this);
    navigationItem()->setRightBarButtonItems({m_doneBarButtonItem});
    // Comes after the button is made, so a theme handler that styles the bar finds it in place.
    applicationThemeDidChange();
}

void ContributionChooserFormViewController::performSegueWithIdentifier(const QString &identifier, QObject *sender)
{
    ContributionStoryboard::performSegue(*this, identifier, sender);
}

void ContributionChooserFormViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    // With no row being picked the segue is left untouched, and so is one that yields no chooser.
    const std::optional<Choice> choice = choiceForPickedRow();
    if (!choice)
        return;
    ContributionChooserViewController *chooser = ContributionScreenParts::chooserOfSegue(segue, this);
    if (!chooser)
        return;
    chooser->setItems(choice->items);
    chooser->setMultiselection(false);
    chooser->setShowIcons(false);
    // The chooser marks rows from a list of models, so the row's present value is turned into the
    // matching items first; no match opens it with nothing checked.
    ContributionSelectRowModels chosen;
    for (const ContributionSelectRowModelPtr &item : choice->items)
        if (choice->isChosen(item->value()))
            chosen.append(item);
    chooser->setChoosedItems(chosen);
}

void ContributionChooserFormViewController::contributionChooserViewController(ContributionChooserViewController *,
                                                                              const ContributionSelectRowModels &choosedItems)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    // Tapping the row already checked unchecks it and reports an empty list, which reaches the
    // subclass as an invalid QVariant, meaning no value.
    pickedRowDidChoose(choosedItems.isEmpty() ? QVariant() : choosedItems.first()->value());
    tableView()->reloadData();
}

/*
 * Lets the user set one boolean with a switch and stores it in the collection item.
 * m_mainSwitchValue is the value that counts: the switch starts from it, switchValueChanged()
 * copies a change back, and both the contribute button and fillCollectionItem() read it. The table
 * has a single row, whose cell carries the switch as its accessory.
 */
#include "contribution-ui/ContributionCheckboxViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "platform/foundation/Device.h"
#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>

ContributionCheckboxViewController::ContributionCheckboxViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionCheckboxViewController::~ContributionCheckboxViewController() = default;

void ContributionCheckboxViewController::loadView()
{
    ContributionScreenParts::loadRootWithTable(this);
}

void ContributionCheckboxViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    m_mainSwitch = new platform::Switch;
    // Set before the action is attached, so this first state cannot run switchValueChanged().
    m_mainSwitch->setOn(m_mainSwitchValue);
    m_mainSwitch->addAction(platform::Control::ValueChanged, [this](platform::Control *sender) {
        switchValueChanged(static_cast<platform::Switch *>(sender));
    });
    // The row count depends on m_mainSwitch, so the table is asked again now that the switch
    // exists.
    tableView()->reloadData();
    setupBarButtonItems(true);
    applicationThemeDidChange();
    updateContributeButtonState();
}

void ContributionCheckboxViewController::switchValueChanged(platform::Switch *sender)
{
    m_mainSwitchValue = sender->isOn();
    updateContributeButtonState();
}

void ContributionCheckboxViewController::updateContributeButtonState()
{
    // The button follows the switch: on enables it, off disables it again.
    setContributeButtonEnabled(m_mainSwitchValue);
}

void ContributionCheckboxViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    collectionItem()->setDataValue(QVariant(m_mainSwitchValue), keys.first());
}

platform::TableViewCell *ContributionCheckboxViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                  const platform::IndexPath &)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // A reused cell is returned as it is: the table has one row, and its text and switch were set
    // when the cell was built.
    if (auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier)))
        return cell;
    platform::TableViewCell *cell = ContributionScreenParts::makeValueCell(identifier);
    cell->textLabel()->setText(QStringLiteral("Blu-ray 3D"));
    cell->setAccessoryView(m_mainSwitch);
    return cell;
}

QString ContributionCheckboxViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    // Help needs both the main model and the item; if either is missing the header is empty, as it
    // is when no help text is made.
    if (section != 0 || !contributionMainModel() || !collectionItem())
        return {};
    return contributionMainModel()->generateHelpTextForCollectionItem(*collectionItem()).value_or(QString());
}

/*
 * Runs the form for one disc, writing each change directly into the shared disc model. The name
 * arrives from the cell on every edit, while a flag row is remembered on tap, offered as Yes or No
 * in the chooser and stored when the choice comes back. Done fills in a default name if none was
 * typed and passes the same model object to the delegate. The count of discs already listed must
 * be set beforehand, since the default name is numbered from it.
 */
#include "contribution-ui/ContributionAddDiscViewController.h"

#include "contribution-ui/ContributionEditableList.h"
#include "contribution/model/ContributionRowModel.h"
#include "platform/foundation/Localization.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>
#include <QtGlobal>

const QString ContributionAddDiscViewController::segueIdentifier =
    QStringLiteral("ContributionAddDiscViewControllerSegueIdentifier");

// The rows are listed in the order of their enum values, because cells are looked up by row number
// and not through this list. A fresh disc is made so that the form works without one being
// supplied.
ContributionAddDiscViewController::ContributionAddDiscViewController(QObject *parent)
    : ContributionChooserFormViewController(parent),
      m_rowTypes{RowType::name, RowType::isDoubleSided, RowType::isBonus, RowType::isDigitalCopy},
      m_contributionDiscModel(std::make_shared<ContributionDiscModel>())
{
    setTitle(platform::localized(QStringLiteral("Disc")));
}

ContributionAddDiscViewController::~ContributionAddDiscViewController() = default;

// Checks the range before the cast: 2 gives isBonus, while -1 or 4 gives null. The bound of 3 is
// the last enum value and must grow with the enum.
std::optional<ContributionAddDiscViewController::RowType> ContributionAddDiscViewController::rowType(int rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return RowType(rawValue);
}

void ContributionAddDiscViewController::loadView()
{
    loadTable(44, [](platform::TableView *made) {
        // Cells are dequeued by an identifier taken from the current theme, so one has to be
        // registered for either theme.
        ContributionEditableList::registerCellForBothThemes(made, [] { return new ContributionAddDiscCell; });
    });
}

void ContributionAddDiscViewController::viewWillAppear(bool animated)
{
    ContributionChooserFormViewController::viewWillAppear(animated);
    // A tapped flag row is still selected on return from the chooser, and its highlight is removed
    // here.
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

ContributionAddDiscViewController::RowType ContributionAddDiscViewController::requireRowType(const platform::IndexPath &indexPath) const
{
    const std::optional<RowType> type = rowType(indexPath.row());
    // qFatal ends the program, so the dereference below runs only with a valid type.
    if (!type)
        qFatal("Cann't create row type from indexPath: %s", qPrintable(indexPath.toString()));
    return *type;
}

// The name is not a flag and reads as false; callers ask only for the three flag rows.
bool ContributionAddDiscViewController::flagValue(RowType rowType) const
{
    switch (rowType) {
    case RowType::isDoubleSided: return m_contributionDiscModel->isDoubleSided();
    case RowType::isBonus: return m_contributionDiscModel->isBonus();
    case RowType::isDigitalCopy: return m_contributionDiscModel->isDigitalCopy();
    case RowType::name: break;
    }
    return false;
}

platform::TableViewCell *ContributionAddDiscViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                 const platform::IndexPath &indexPath)
{
    const RowType type = requireRowType(indexPath);
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = ViewHelpers::dequeueReusableCell<ContributionAddDiscCell>(tableView, indexPath, identifier);
    // Set on each dequeue, since the cell may be new and would otherwise drop the edits.
    cell->setDelegate(this);
    cell->configure(*m_contributionDiscModel, type, m_numberOfDiscs);
    return cell;
}

void ContributionAddDiscViewController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const RowType type = requireRowType(indexPath);
    if (type == RowType::name)
        return;
    // Stored before the segue, as both chooser hooks below read it to know which flag is meant.
    m_selectedRowType = type;
    performSegueWithIdentifier(ContributionChooserViewController::segueIdentifier, this);
}

std::optional<ContributionChooserFormViewController::Choice> ContributionAddDiscViewController::choiceForPickedRow() const
{
    // No flag row has been tapped yet, so there is nothing to offer.
    if (!m_selectedRowType)
        return std::nullopt;
    const bool current = flagValue(*m_selectedRowType);
    // The flag is captured by copy, and exactly one of the two items matches it: for a false flag
    // that is No.
    return Choice{{ContributionRowModel::make(platform::localized(QStringLiteral("Yes")), QVariant(true)),
                   ContributionRowModel::make(platform::localized(QStringLiteral("No")), QVariant(false))},
                  [current](const QVariant &value) { return value.toBool() == current; }};
}

void ContributionAddDiscViewController::pickedRowDidChoose(const QVariant &value)
{
    if (!m_selectedRowType)
        return;
    // Only a true boolean sets the flag; a value of another type counts as No.
    const bool chosen = value.typeId() == QMetaType::Bool && value.toBool();
    switch (*m_selectedRowType) {
    case RowType::isDoubleSided: m_contributionDiscModel->setIsDoubleSided(chosen); break;
    case RowType::isBonus: m_contributionDiscModel->setIsBonus(chosen); break;
    case RowType::isDigitalCopy: m_contributionDiscModel->setIsDigitalCopy(chosen); break;
    case RowType::name: break;
    }
}

void ContributionAddDiscViewController::detailTextFieldDidChange(platform::TextField *textField)
{
    // A null text is stored as an empty but non-null string, so a cleared name differs from one
    // that was never set.
    m_contributionDiscModel->setName(textField->text().isNull() ? QString(QLatin1String("")) : textField->text());
}

void ContributionAddDiscViewController::doneButtonDidPress()
{
    // Uses the same number as the placeholder in the name row: with no discs listed the name is
    // the default for 1. This must precede the delegate call so that the receiver gets a named
    // disc.
    if (m_contributionDiscModel->name().isEmpty())
        m_contributionDiscModel->setName(ContributionDiscModel::defaultName(m_numberOfDiscs + 1));
    if (ContributionAddDiscViewControllerDelegate *receiver = delegate())
        receiver->contributionAddDiscViewController(this, m_contributionDiscModel);
}

/*
 * Edits one date in a two-row table, with the date as text in one row and the wheel in the other.
 * A change of the wheel is copied into m_selectedDate and the table is reloaded, which writes that
 * date back into both rows. The rows and the saved value are therefore read from m_selectedDate,
 * and the wheel just feeds it. fillCollectionItem finally stores the date in the collection item
 * as seconds since the epoch.
 */
#include "contribution-ui/ContributionSingleDateViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Control.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>

ContributionSingleDateViewController::ContributionSingleDateViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionSingleDateViewController::~ContributionSingleDateViewController() = default;

void ContributionSingleDateViewController::loadView()
{
    ContributionScreenParts::loadRootWithTable(this);
}

// Help is requested on each load of the view, after the theme is applied; nothing here remembers
// an earlier showing.
void ContributionSingleDateViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    applicationThemeDidChange();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

// The reload refreshes the text row through cellForRowAtIndexPath. The wheel survives it because
// m_datePicker is reused.
void ContributionSingleDateViewController::datePickerValueChanged()
{
    m_selectedDate = m_datePicker->date();
    tableView()->reloadData();
}

void ContributionSingleDateViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    // Converting to double before dividing keeps the milliseconds: 1500 ms is stored as 1.5. The
    // date goes under the first key, and further keys are left untouched.
    collectionItem()->setDataValue(double(m_selectedDate.toMSecsSinceEpoch()) / 1000.0, keys.first());
}

platform::TableViewCell *ContributionSingleDateViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                    const platform::IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() > int(RowType::count)) {
        qFatal("Cann't create row type from indexPath: [%d, %d]", indexPath.section(), indexPath.row());
    }
    const auto type = RowType(indexPath.row());
    // Row 2 is the count marker, not a row: it passes the range check above and is stopped here.
    if (type == RowType::count)
        qFatal("Uncknown row type: %d", int(type));
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    // Each kind of row needs its own reuse identifier, because the wheel is added when a cell is
    // created. With a shared one, a recycled cell could show the wheel behind the date text.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier)
                               + (type == RowType::value ? QStringLiteral("ValueCellID") : QStringLiteral("PickerCellID"));
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        if (type == RowType::picker) {
            // One picker for the screen, kept across reloads.
            if (!m_datePicker) {
                m_datePicker = new FVCustomDatePicker(cell->contentView()->bounds());
                m_datePicker->addAction(platform::Control::ValueChanged, [this](platform::Control *) { datePickerValueChanged(); });
            }
            // Set whenever a picker cell is created, since an existing wheel may still have the
            // frame of an earlier table width.
            m_datePicker->setFrame(QRectF(0, 0, tableView->bounds().width(), FVCustomDatePicker::pickerHeight()));
            m_datePicker->setAutoresizingMask(platform::View::FlexibleWidth);
            cell->contentView()->addSubview(m_datePicker);
        } else {
            cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
            cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
            cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
            cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTintColor, applicationTheme()));
            cell->textLabel()->setText(platform::localized(QStringLiteral("Date")));
        }
    }
    if (type == RowType::value) {
        cell->detailTextLabel()->setText(FVDateChooserViewController::longDateText(m_selectedDate));
    } else if (m_datePicker) {
        // The limits reach the wheel here, ahead of the date, so a limit changed while the table
        // is showing takes effect at the next reload.
        m_datePicker->setMinimumDate(m_minimumDate);
        m_datePicker->setMaximumDate(m_maximumDate);
        m_datePicker->setDate(m_selectedDate);
    }
    return cell;
}

// The wheel has a fixed height of its own; the text row follows the table's row height.
std::optional<double> ContributionSingleDateViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                                   const platform::IndexPath &indexPath)
{
    return indexPath.row() == int(RowType::picker) ? FVCustomDatePicker::pickerHeight() : tableView->rowHeight();
}

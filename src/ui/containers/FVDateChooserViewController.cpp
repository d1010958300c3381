/*
 * Runs a grouped table in which the user picks no particular date, one date or a range. The
 * constructors derive the starting dates and choice flags, and viewDidLoad() lays out m_sections,
 * the lists of row identifiers that the table callbacks read. A single picker row moves below the
 * date row being edited, and a turn of its wheels is written to the date of the row above it. Done
 * turns the selected row and the stored dates into the reported result.
 */
#include "ui/containers/FVDateChooserViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/DateCustoms.h"
#include "settings/TableViewRows.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QLocale>
#include <QMarginsF>

// Rows are recognised by these identifiers rather than by position, because the picker row moves
// and shifts the rows around it.
const QString FVDateChooserViewController::anyRow = QStringLiteral("AnyRow");
const QString FVDateChooserViewController::notSpecifiedRow = QStringLiteral("NotSpecified");
const QString FVDateChooserViewController::startDateRow = QStringLiteral("StartDateRow");
const QString FVDateChooserViewController::endDateRow = QStringLiteral("EndDateRow");
const QString FVDateChooserViewController::datePickerRow = QStringLiteral("DatePickerRow");

using platform::IndexPath;

namespace {

// The inline picker row: the wheels span the cell's content, whatever width it gets.
class DatePickerCell : public FVBaseTableViewCell {
public:
    DatePickerCell(const QString &identifier, const QString &theme, FVCustomDatePicker *picker)
        : FVBaseTableViewCell(CellStyle::Value1, identifier, theme), m_picker(picker)
    {
        contentView()->addSubview(picker);
    }
    void layoutSubviews() override
    {
        // The base lays out first, so the width read next is that of the content view after this
        // pass.
        FVBaseTableViewCell::layoutSubviews();
        const QRectF content = contentView()->bounds();
        m_picker->setFrame(QRectF(0, 0, content.width(), FVCustomDatePicker::pickerHeight()));
    }

private:
    FVCustomDatePicker *m_picker;
};

} // namespace

FVDateChooserViewController::FVDateChooserViewController(const OptionalDate &date1, const OptionalDate &date2,
                                                         const OptionalDate &notSpecifiedDate,
                                                         FVDateChooserViewControllerDelegate *delegate, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_notSpecifiedDate(notSpecifiedDate),
      m_delegate(delegate)
{
    setShouldComputePreferredContentSize(true);
    // The first test matters: two empty dates also equal an empty sentinel, and would otherwise
    // count as Not Specified instead of Any.
    m_notSpecifiedSelected = notSpecifiedDate && date1 == notSpecifiedDate && date2 == notSpecifiedDate;
    m_anySelected = !date1 && !date2 && !m_notSpecifiedSelected;
    const QDateTime now = QDateTime::currentDateTime();
    // Both entries are filled in either mode, so the fixed indexes 0 and 1 used below are valid.
    // With neither date given on March 4, the list holds March 4 and March 5, ready for the wheels
    // even while Any is chosen.
    m_dates = {date1.value_or(now), date2.value_or(DateCustoms::dateByAddingDay(now))};
    m_doneButton = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done,
                                               [this](platform::BarButtonItem *) { donePressed(); }, this);
    navigationItem()->setRightBarButtonItem(m_doneButton);
}

FVDateChooserViewController::FVDateChooserViewController(const OptionalDate &date, const OptionalDate &notSpecifiedDate,
                                                         FVDateChooserViewControllerDelegate *delegate, QObject *parent)
    : FVDateChooserViewController(date, std::nullopt, notSpecifiedDate, delegate, parent)
{
    // Set only after the range constructor has finished, so code there can't depend on the mode;
    // viewDidLoad() is the place that builds the rows from it.
    m_singleMode = true;
}

FVDateChooserViewController::FVDateChooserViewController(const OptionalDate &date, const OptionalDate &notSpecifiedDate,
                                                         Completion completion, QObject *parent)
    : FVDateChooserViewController(date, notSpecifiedDate, static_cast<FVDateChooserViewControllerDelegate *>(nullptr),
                                  parent)
{
    // The delegate was passed as null above, which is what lets donePressed() reach the
    // completion.
    m_completion = std::move(completion);
}

void FVDateChooserViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // Still while it fits (viewDidLayoutSubviews).
    tableView()->setScrollEnabled(false);
    // A range with a sentinel gives three sections: Any; start, picker, end; Not Specified. A
    // single date without one gives two: Any; start, picker. The picker begins under the start row
    // even when Any or Not Specified is chosen.
    m_sections = {{anyRow}};
    if (m_singleMode)
        m_sections << QStringList{startDateRow, datePickerRow};
    else
        m_sections << QStringList{startDateRow, datePickerRow, endDateRow};
    if (m_notSpecifiedDate)
        m_sections << QStringList{notSpecifiedRow};
    const QString chosen = m_anySelected ? anyRow : m_notSpecifiedSelected ? notSpecifiedRow : startDateRow;
    // The flags are turned into a path only now, since the lookup needs the finished sections. For
    // a chosen start date this is section 1, row 0.
    m_selectedIndexPath = indexPathOfRow(chosen).value_or(IndexPath());
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    applicationThemeDidChange();
}

void FVDateChooserViewController::viewDidLayoutSubviews()
{
    FVBaseTableViewController::viewDidLayoutSubviews();
    // The table is short and keeps still, but a phone held sideways leaves the rows under the
    // picker below the screen's edge.
    platform::TableView *table = tableView();
    // The content height is compared below, so pending layout has to be done first.
    table->layoutIfNeeded();
    const QMarginsF insets = table->contentInset();
    // Content of 500 with insets of 20 and 10 needs 530: it keeps still in a table 600 high and
    // scrolls in one 375 high. An exact fit doesn't scroll.
    table->setScrollEnabled(table->contentSize().height() + insets.top() + insets.bottom() > table->bounds().height());
}

// Rewraps the row lists as variants, the form the lookup in TableViewRows takes.
QVariantList FVDateChooserViewController::sectionList() const
{
    QVariantList sections;
    for (const QStringList &rows : m_sections)
        sections << QVariant(rows);
    return sections;
}

std::optional<IndexPath> FVDateChooserViewController::indexPathOfRow(const QString &identifier) const
{
    return TableViewRows::indexPathForRowWithIdentifier(sectionList(), identifier);
}

QString FVDateChooserViewController::identifierAt(const IndexPath &indexPath) const
{
    // value() returns an empty default for an index outside the list, so a path that points
    // nowhere gives an empty string, which equals none of the row identifiers.
    return m_sections.value(indexPath.section()).value(indexPath.row());
}

QString FVDateChooserViewController::selectedRow() const
{
    return identifierAt(m_selectedIndexPath);
}

QString FVDateChooserViewController::longDateText(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The day as the user sees it, written at noon in GMT so no zone can move it.
    const QDate day = date.toLocalTime().date();
    const QString text = DateCustoms::stringWithDateLongFormat(QDateTime(day, QTime(12, 0), Qt::UTC));
    // The locale's own long format steps in when the formatter returns nothing, so a valid date
    // still gets a text.
    return text.isEmpty() ? QLocale().toString(day, QLocale::LongFormat) : text;
}

int FVDateChooserViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return static_cast<int>(m_sections.value(section).size());
}

platform::TableViewCell *FVDateChooserViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    const auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString row = identifierAt(indexPath);
    const bool isPicker = row == datePickerRow;
    // The theme's part of the identifier keeps cells of different themes apart, which matters
    // because fonts and background are set only when a cell is made. The suffix keeps the cell
    // with the wheels from being reused as a text row.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme)
        + (isPicker ? QStringLiteral("datePickerID") : QStringLiteral("cellID"));
    // The cast holds because cells under these identifiers are created just below, as
    // FVBaseTableViewCell or the picker cell derived from it.
    auto *cell = static_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        if (isPicker) {
            // The zero height is provisional; DatePickerCell sets the real frame when it is laid
            // out.
            auto *picker = FVCustomDatePicker::datePickerWithFrame(QRectF(0, 0, tableView->bounds().width(), 0));
            picker->setDate(m_dates.first());
            picker->addAction(platform::Control::ValueChanged, [this](platform::Control *) { datePickerValueChanged(); });
            cell = new DatePickerCell(identifier, theme, picker);
            // Remembered so that later passes, which may get the cell from the reuse queue, can
            // still set limits and date on its wheels.
            m_datePicker = picker;
        } else {
            cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier, theme);
            cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
            cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        }
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    }
    const QColor detailColor = themes.colorForKey(ThemeKey::MainDetailColor, theme);
    // A reused cell may still carry another row's checkmark, texts or tint, so all of these are
    // reset before the row's own branch runs.
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    cell->detailTextLabel()->setTextColor(detailColor);
    cell->textLabel()->setText(QString());
    cell->detailTextLabel()->setText(QString());
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    const bool chosen = indexPath == m_selectedIndexPath;
    const auto check = [&] {
        if (chosen)
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::Checkmark);
    };
    const auto dateDetail = [&](const QDateTime &date) {
        cell->detailTextLabel()->setText(longDateText(date));
        // The tint marks the date being edited. Both flags must be off, so no date looks chosen
        // while Any or Not Specified is.
        if (!m_anySelected && !m_notSpecifiedSelected && chosen)
            cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
    };
    if (row == anyRow) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Any")));
        check();
    } else if (row == notSpecifiedRow) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Not Specified")));
        check();
    } else if (row == startDateRow) {
        cell->textLabel()->setText(platform::localized(m_singleMode ? QStringLiteral("Date") : QStringLiteral("Start Date")));
        dateDetail(m_dates.at(0));
    } else if (row == endDateRow) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("End Date")));
        dateDetail(m_dates.at(1));
    } else if (isPicker && m_datePicker) {
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        // The row above decides which date the wheels edit. This is read from m_sections, so it is
        // right as soon as moveDatePickerBelow() has changed the list.
        const QString above = identifierAt(IndexPath(indexPath.section(), indexPath.row() - 1));
        if (above == endDateRow) {
            // The end stays at least one day after the start.
            m_datePicker->setMinimumDate(DateCustoms::dateByAddingDay(m_dates.at(0)));
            m_datePicker->setMaximumDate(std::nullopt);
            // The date comes after the limits, so it isn't set while those of the start row still
            // apply.
            m_datePicker->setDate(m_dates.at(1));
        } else {
            if (!m_singleMode) {
                m_datePicker->setMinimumDate(std::nullopt);
                // The mirror of the end row's limit: with an end of March 10 the start can go up
                // to March 9. A single date gets no limits here.
                m_datePicker->setMaximumDate(DateCustoms::dateBySubDay(m_dates.at(1)));
            }
            m_datePicker->setDate(m_dates.at(0));
        }
    }
    return cell;
}

std::optional<double> FVDateChooserViewController::heightForRowAtIndexPath(platform::TableView *,
                                                                           const IndexPath &indexPath)
{
    // The wheels need their full height; an empty result means the chooser asks for no special
    // height.
    if (identifierAt(indexPath) == datePickerRow)
        return FVCustomDatePicker::pickerHeight();
    return std::nullopt;
}

void FVDateChooserViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const IndexPath &indexPath)
{
    // Tapping the chosen row again changes nothing; only its highlight is removed.
    if (indexPath == m_selectedIndexPath) {
        tableView->deselectRowAtIndexPath(indexPath, true);
        return;
    }
    const QString row = identifierAt(indexPath);
    if (row == datePickerRow)
        return;
    IndexPath tapped = indexPath;
    // The move may shift the tapped row and corrects the path through its reference parameter, so
    // it must come before the path is stored as the selection.
    if (row == startDateRow || row == endDateRow)
        moveDatePickerBelow(tapped);
    m_selectedIndexPath = tapped;
    m_anySelected = row == anyRow;
    m_notSpecifiedSelected = row == notSpecifiedRow;
    // The marks are changed on the existing cells, so the table needs no full reload here.
    refreshChoiceMarks();
    tableView->deselectRowAtIndexPath(tapped, true);
}

// Takes the picker row out and puts it back under the tapped date. Tapping the end in start,
// picker, end first leaves start, end; the end moves from row 2 to 1, and the picker goes in at
// row 2. Tapping the start afterwards leaves the start at row 0 and puts the picker back at row 1.
void FVDateChooserViewController::moveDatePickerBelow(IndexPath &tapped)
{
    const std::optional<IndexPath> picker = indexPathOfRow(datePickerRow);
    // Already in the right place, as with the only date row in single mode, so there is nothing to
    // animate.
    if (!picker || (picker->section() == tapped.section() && picker->row() == tapped.row() + 1))
        return;
    QStringList &rows = m_sections[picker->section()];
    rows.removeAt(picker->row());
    // Removing a row higher up in the same section moves the tapped one up by one; a picker below
    // it leaves its index alone.
    if (picker->section() == tapped.section() && picker->row() < tapped.row())
        tapped = IndexPath(tapped.section(), tapped.row() - 1);
    rows.insert(tapped.row() + 1, datePickerRow);
    const IndexPath inserted(tapped.section(), tapped.row() + 1);
    // The row lists already have their final order when the table is told. The deletion names the
    // picker's old position and the insertion its new one, so the two paths refer to different
    // states of the list.
    tableView()->performBatchUpdates([&] {
        tableView()->deleteRowsAtIndexPaths({*picker}, platform::TableView::RowAnimation::Fade);
        tableView()->insertRowsAtIndexPaths({inserted}, platform::TableView::RowAnimation::Fade);
    });
}

void FVDateChooserViewController::refreshChoiceMarks()
{
    const auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    for (const QString &row : {anyRow, notSpecifiedRow, startDateRow, endDateRow}) {
        const std::optional<IndexPath> path = indexPathOfRow(row);
        // A row absent from this mode, or one without a cell at present, is skipped;
        // cellForRowAtIndexPath() gives it the right marks when its cell is made.
        platform::TableViewCell *cell = path ? tableView()->cellForRowAtIndexPath(*path) : nullptr;
        if (!cell)
            continue;
        const bool chosen = *path == m_selectedIndexPath;
        if (row == anyRow || row == notSpecifiedRow) {
            cell->setAccessoryType(chosen ? platform::TableViewCell::AccessoryType::Checkmark
                                          : platform::TableViewCell::AccessoryType::None);
        } else {
            // The same two colours as in cellForRowAtIndexPath(), so a later reload doesn't change
            // the look.
            cell->detailTextLabel()->setTextColor(themes.colorForKey(
                chosen ? ThemeKey::MainTintColor : ThemeKey::MainDetailColor, theme));
        }
    }
}

void FVDateChooserViewController::datePickerValueChanged()
{
    const std::optional<IndexPath> picker = indexPathOfRow(datePickerRow);
    if (!picker || !m_datePicker)
        return;
    // Turning the wheels chooses the date above them, even if Any was chosen before. The path must
    // be stored before selectedRow() is asked below which of the two dates to write.
    m_selectedIndexPath = IndexPath(picker->section(), picker->row() - 1);
    m_anySelected = false;
    m_notSpecifiedSelected = false;
    m_dates[selectedRow() == endDateRow ? 1 : 0] = m_datePicker->date();
    // The reload refreshes the date text and marks, and configures the picker again from the date
    // just stored.
    tableView()->reloadData();
}

void FVDateChooserViewController::donePressed()
{
    // All three stay empty when Any is chosen, which is how the receiver recognises it.
    OptionalDate date1, date2, notSpecified;
    const QString row = selectedRow();
    if (row == notSpecifiedRow) {
        notSpecified = m_notSpecifiedDate;
    } else if (row != anyRow) {
        // The wheels' dates may carry a time of day, starting with the current time for a default
        // date; only the day is reported.
        date1 = DateCustoms::dateByRemovingTime(m_dates.at(0));
        if (!m_singleMode)
            date2 = DateCustoms::dateByRemovingTime(m_dates.at(1));
    }
    // A delegate takes precedence, and the completion isn't called as well. With neither set, Done
    // has no effect.
    if (m_delegate)
        m_delegate->dateChooser(this, date1, date2, notSpecified);
    else if (m_completion)
        m_completion(date1, date2, notSpecified);
}

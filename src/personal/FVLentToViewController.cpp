/*
 * Runs the lending form as a grouped table whose rows are looked up by identifier in m_sections:
 * the name field in section 0, the due date as text and the date wheel in section 1. The field and
 * the wheel write each change to m_name and m_dueDate, and cells are filled from those two
 * members, not from the controls. Done reads the same members and passes them to the callback, so
 * it works whether or not the rows are currently built. viewDidLoad fills m_sections before it
 * sets the data source, because row counts, heights and cells are all answered from it.
 */
#include "personal/FVLentToViewController.h"
#include "personal/PersonalScreens.h"

#include "personal/PersonalNameField.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "settings/DateCustoms.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

namespace {

const QString kLendNameRow = QStringLiteral("NameRow");
const QString kLendValueRow = QStringLiteral("ValueRow");
const QString kLendDateRow = QStringLiteral("DateRow");
constexpr qint64 kLoanSeconds = 1209600; // 14 days

} // namespace

// The proposed due date is 14 days of seconds from now, then stripped of its time: opened on 3
// June at 15:20, the sum is 17 June at 15:20 and the form starts with 17 June.
FVLentToViewController::FVLentToViewController(Callback callback, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent),
      m_callback(std::move(callback)),
      m_dueDate(DateCustoms::dateByRemovingTime(QDateTime::currentDateTime().addSecs(kLoanSeconds)))
{
    setShouldComputePreferredContentSize(true);
}

void FVLentToViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // heightForRowAtIndexPath returns this value for every row but the date wheel, and the name
    // field is built to the same height.
    tableView()->setRowHeight(44);
    tableView()->setEstimatedRowHeight(0);
    // The order counts: datePickerValueChanged reloads the value row by its fixed position,
    // section 1, row 0.
    m_sections = {{kLendNameRow}, {kLendValueRow, kLendDateRow}};
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::localized(QStringLiteral("Done")), platform::BarButtonItem::Style::Done,
        [this](platform::BarButtonItem *) { lentPressed(); }, this));
    navigationItem()->setTitle(platform::localized(QStringLiteral("Loan To")));
    applicationThemeDidChange();
}

void FVLentToViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::addLentTo);
}

void FVLentToViewController::viewDidLayoutSubviews()
{
    FVBaseTableViewController::viewDidLayoutSubviews();
    // The table's width may have changed since the cells were displayed, so the text fields are
    // fitted again after each layout.
    for (platform::TableViewCell *cell : tableView()->visibleCells())
        fitPersonalTextFields(cell);
}

int FVLentToViewController::numberOfSections(platform::TableView *)
{
    return int(m_sections.size());
}

int FVLentToViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_sections.value(section).size());
}

// QList::value gives an empty string for a position out of range, which matches no identifier and
// so gets the normal row height.
std::optional<double> FVLentToViewController::heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    return m_sections.value(indexPath.section()).value(indexPath.row()) == kLendDateRow ? FVCustomDatePicker::pickerHeight()
                                                                                    : tableView->rowHeight();
}

// Each call builds a new cell instead of reusing one. m_nameTextField and m_datePicker therefore
// point to the controls built last, and as QPointers they turn null when those are destroyed,
// which is why other methods test them first.
platform::TableViewCell *FVLentToViewController::cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    platform::TableViewCell *cell = makePersonalValueCell(QString());
    const QString row = m_sections.value(indexPath.section()).value(indexPath.row());
    if (row == kLendNameRow) {
        cell->contentView()->setFrame(QRectF(0, 0, tableView->bounds().width(), tableView->rowHeight()));
        m_nameTextField = makePersonalNameTextField(cell->contentView(), tableView->rowHeight(), this,
                                                    platform::localized(QStringLiteral("(name)")), [this] { addressBookPressed(); });
        m_nameTextField->setText(m_name);
        // Every edit is copied at once, so lentPressed and a rebuilt row see the current name
        // without asking the field.
        m_nameTextField->addAction(platform::Control::EditingChanged, [this](platform::Control *) { m_name = m_nameTextField->text(); });
    } else if (row == kLendValueRow) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Lent Due")));
        cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTintColor));
        cell->detailTextLabel()->setText(m_dateFrmt.stringFromDate(m_dueDate));
    } else if (row == kLendDateRow) {
        m_datePicker = FVCustomDatePicker::datePickerWithFrame(QRectF(0, 0, tableView->bounds().width(), FVCustomDatePicker::pickerHeight()));
        m_datePicker->setMinimumDate(DateCustoms::dateByRemovingTime(QDateTime::currentDateTime()));
        m_datePicker->setDate(m_dueDate, false);
        m_datePicker->addAction(platform::Control::ValueChanged, [this](platform::Control *) { datePickerValueChanged(); });
        cell->contentView()->addSubview(m_datePicker);
    }
    return cell;
}

// Reloads only the row with the date text. The wheel sits in the next row and is left alone, so it
// is not replaced while the user is turning it.
void FVLentToViewController::datePickerValueChanged()
{
    if (m_datePicker)
        m_dueDate = m_datePicker->date();
    tableView()->reloadRowsAtIndexPaths({platform::IndexPath(1, 0)}, platform::TableView::RowAnimation::None);
}

void FVLentToViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &)
{
    fitPersonalTextFields(cell);
}

bool FVLentToViewController::textFieldShouldReturn(platform::TextField *textField)
{
    textField->resignFirstResponder();
    return false;
}

// Takes a name that was not typed. It is stored in m_name directly, so it is kept even when the
// name row has no field at the moment.
void FVLentToViewController::setName(const QString &name)
{
    m_name = name;
    if (m_nameTextField)
        m_nameTextField->setText(name);
}

void FVLentToViewController::addressBookPressed()
{
    if (m_nameTextField)
        m_nameTextField->resignFirstResponder();
    pickContactName(this, [this](const QString &name) { setName(name); });
}

// An empty name ends the call without the callback, so the form stays as it is.
void FVLentToViewController::lentPressed()
{
    if (m_name.isEmpty())
        return;
    // The due date goes out as seconds since 1970 in a double: 1718582400000 ms becomes
    // 1718582400.0.
    if (m_callback)
        m_callback({{QStringLiteral("_lent_to"), m_name}, {QStringLiteral("_lent_due"), m_dueDate.toMSecsSinceEpoch() / 1000.0}});
}

// The screen is created without a parent, so the caller has to take ownership of it.
platform::ViewController *makeLentToScreen(std::function<void(const QVariantMap &fields)> done)
{
    return new FVLentToViewController(std::move(done));
}

/*
 * Collects one watched event, with a name, a way of watching, notes and a date, and hands it to
 * the callback as a map when Done is pressed. m_sections lays the form out as row names, and
 * heights, cells, selection and reloads find their row through it. The entered values live in
 * m_name, m_howValue, m_notes and m_date, not in the cells: edits write to them, and cells are
 * filled from them when built. donePressed() reads only these fields, after comparing them with
 * the events that m_events supplies.
 */
#include "personal/FVAddWatchedViewController.h"

#include "contribution/model/PlistValues.h"
#include "personal/PersonalLookups.h"
#include "personal/PersonalNameField.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/DateCustoms.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QTimeZone>
#include <algorithm>

namespace {

// These names identify a row in m_sections and also form the end of its cell reuse identifier, so
// each must be distinct.
const QString kWatchedNameRow = QStringLiteral("kFVTableViewCellReuseIdentifierName");
const QString kWatchedHowRow = QStringLiteral("kFVTableViewCellReuseIdentifierHow");
const QString kWatchedNotesRow = QStringLiteral("kFVTableViewCellReuseIdentifierNotes");
const QString kWatchedDateValueRow = QStringLiteral("kFVTableViewCellReuseIdentifierDateValue");
const QString kWatchedDateChooserRow = QStringLiteral("kFVTableViewCellReuseIdentifierDateChooser");

} // namespace

// The form starts with the localized "Me" and the current day without its time, so Done can be
// pressed without filling in anything.
FVAddWatchedViewController::FVAddWatchedViewController(Events events, Callback callback, QObject *parent)
    : FVBaseViewController(parent),
      m_events(std::move(events)),
      m_callback(std::move(callback)),
      m_name(platform::localized(QStringLiteral("Me"))),
      m_date(DateCustoms::dateByRemovingTime(QDateTime::currentDateTime()))
{
    setShouldComputePreferredContentSize(true);
}

void FVAddWatchedViewController::loadView()
{
    auto *root = new platform::View;
    setView(root);
}

void FVAddWatchedViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Both keyboard callbacks use a bare this and are delivered on the main queue, where the table
    // may be touched. m_observers keeps their registrations, which must not outlast the
    // controller.
    m_observers.append(center.addObserver(platform::Keyboard::willShowNotification(), nullptr,
                                          [this](const platform::Notification &note) { keyboardWillShow(note); },
                                          &platform::DispatchQueue::main()));
    m_observers.append(center.addObserver(platform::Keyboard::willHideNotification(), nullptr,
                                          [this](const platform::Notification &note) { keyboardWillHide(note); },
                                          &platform::DispatchQueue::main()));
    auto *table = new platform::TableView(view()->bounds(), platform::TableView::Style::Grouped);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setRowHeight(44);
    table->setEstimatedRowHeight(0);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    setTableView(table);
    navigationItem()->setTitle(platform::localized(QStringLiteral("Watched By")));
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    // Each inner list is one section in screen order. It has to be filled before the theme call
    // below, whose reload asks for sections and rows; until then the table is told there are none.
    m_sections = {{kWatchedNameRow}, {kWatchedHowRow}, {kWatchedNotesRow}, {kWatchedDateValueRow, kWatchedDateChooserRow}};
    applicationThemeDidChange();
}

void FVAddWatchedViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    platform::TableView *table = tableView();
    // A theme change can arrive before viewDidLoad has made the table.
    if (!table)
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    table->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor));
    table->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor));
    // The reload also matters for content: cell identifiers include the theme, so rows may be
    // built anew, and they then take their text from the stored values.
    table->reloadData();
}

void FVAddWatchedViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    if (!tableView())
        return;
    tableView()->setFrame(view()->bounds());
    // Laying out the table first gives its visible cells their new width, which the text fields
    // are then fitted to.
    tableView()->layoutIfNeeded();
    for (platform::TableViewCell *cell : tableView()->visibleCells())
        fitPersonalTextFields(cell);
}

void FVAddWatchedViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::Device::isPad())
        tableView()->reloadData();
}

void FVAddWatchedViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::addWatched);
}

QString FVAddWatchedViewController::rowIdentifier(const platform::IndexPath &indexPath) const
{
    // An index outside the layout gives an empty string, which equals none of the row names, so
    // callers need no range check.
    return m_sections.value(indexPath.section()).value(indexPath.row());
}

// The reverse lookup: the date value row is found at section 3, row 0, and the date chooser at
// section 3, row 1. A name not in the layout gives a default index path.
platform::IndexPath FVAddWatchedViewController::indexPathOf(const QString &row) const
{
    for (int section = 0; section < m_sections.size(); ++section)
        if (const qsizetype index = m_sections.at(section).indexOf(row); index >= 0)
            return {section, int(index)};
    return {};
}

int FVAddWatchedViewController::numberOfSections(platform::TableView *)
{
    return int(m_sections.size());
}

int FVAddWatchedViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_sections.value(section).size());
}

std::optional<double> FVAddWatchedViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                          const platform::IndexPath &indexPath)
{
    // The row holding the date picker takes the picker's own height; the rest use the table's
    // common 44.
    return rowIdentifier(indexPath) == kWatchedDateChooserRow ? FVCustomDatePicker::pickerHeight() : tableView->rowHeight();
}

platform::TableViewCell *FVAddWatchedViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                           const platform::IndexPath &indexPath)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString row = rowIdentifier(indexPath);
    // Theme and row name together mean that a recycled cell already has the right controls for
    // this row. One shared identifier would let a notes cell come back for the name row.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier) + row;
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // Controls and their actions are added only when the cell is new. Doing this on each request
    // would stack a second text field or picker in a recycled cell.
    if (!cell) {
        cell = makePersonalValueCell(identifier);
        // The content view gets its size now because the name and notes fields are created inside
        // it before the table has laid the cell out.
        cell->contentView()->setFrame(QRectF(0, 0, tableView->bounds().width(), tableView->rowHeight()));
        if (row == kWatchedNameRow) {
            m_nameTextField = makePersonalNameTextField(cell->contentView(), tableView->rowHeight(), this,
                                                        platform::localized(QStringLiteral("(name)")), [this] { addressBookPressed(); });
            // Taken from m_name, so a cell rebuilt after a theme change shows what was typed
            // before.
            m_nameTextField->setText(m_name);
            // Each edit is copied at once, so Done needs no text field and works even if the name
            // cell has been replaced.
            m_nameTextField->addAction(platform::Control::EditingChanged,
                                       [this](platform::Control *) { m_name = m_nameTextField->text(); });
        } else if (row == kWatchedHowRow) {
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
            cell->textLabel()->setText(QStringLiteral("(%1)").arg(platform::localized(QStringLiteral("watched how"))));
            cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::PlaceholderTextColor));
        } else if (row == kWatchedNotesRow) {
            m_notesTextField =
                makePersonalNameTextField(cell->contentView(), tableView->rowHeight(), this, platform::localized(QStringLiteral("(notes)")));
            m_notesTextField->setText(m_notes);
            m_notesTextField->addAction(platform::Control::EditingChanged,
                                        [this](platform::Control *) { m_notes = m_notesTextField->text(); });
        } else if (row == kWatchedDateValueRow) {
            cell->textLabel()->setText(platform::localized(QStringLiteral("Date")));
            cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTintColor));
        } else if (row == kWatchedDateChooserRow) {
            m_datePicker = FVCustomDatePicker::datePickerWithFrame(QRectF(0, 0, tableView->bounds().width(), FVCustomDatePicker::pickerHeight()));
            // The latest selectable moment is fixed when the cell is built, so an event cannot be
            // dated beyond that.
            m_datePicker->setMaximumDate(QDateTime::currentDateTime());
            m_datePicker->setDate(m_date, false);
            m_datePicker->addAction(platform::Control::ValueChanged, [this](platform::Control *) { datePickerValueChanged(); });
            cell->contentView()->addSubview(m_datePicker);
        }
    }
    // Set outside the creation block, as the date changes while the same cell is being reused.
    if (row == kWatchedDateValueRow)
        cell->detailTextLabel()->setText(m_dateFrmt.stringFromDate(m_date));
    // Once a choice is made it replaces the placeholder text and its colour; until then a recycled
    // cell keeps the placeholder it was built with.
    if (row == kWatchedHowRow && m_howValue) {
        cell->textLabel()->setText(*m_howValue);
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    }
    return cell;
}

void FVAddWatchedViewController::datePickerValueChanged()
{
    if (m_datePicker)
        m_date = m_datePicker->date();
    // Only the row showing the date is reloaded, which leaves the picker the user is operating
    // alone. m_date must be updated first, because the reload reads it.
    tableView()->reloadRowsAtIndexPaths({indexPathOf(kWatchedDateValueRow)}, platform::TableView::RowAnimation::None);
}

void FVAddWatchedViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &)
{
    // Rows scrolled into view later are not covered by the pass in viewDidLayoutSubviews, so they
    // are fitted here.
    fitPersonalTextFields(cell);
}

// Return closes the keyboard whichever field has it. Either field may still be null if its row has
// not been built.
bool FVAddWatchedViewController::textFieldShouldReturn(platform::TextField *)
{
    if (m_nameTextField)
        m_nameTextField->resignFirstResponder();
    if (m_notesTextField)
        m_notesTextField->resignFirstResponder();
    return true;
}

// Merges the standard values with those the user has entered before and leaves out the current
// one. With standard "Cinema" and "TV", used "TV", "Plane" and an empty string, and "Cinema"
// chosen, the result is "Plane", "TV".
QStringList FVAddWatchedViewController::howChoices() const
{
    QStringList choices = PlistValues::defaultValues().localizedHowWatchedValues();
    const QStringList defaults = choices;
    for (const QString &used : PersonalLookups::shared().howWatchedValues())
        if (!used.isEmpty() && !defaults.contains(used))
            choices.append(used);
    // The current value is already placed in the chooser's text field, so it is not offered a
    // second time in the list.
    if (m_howValue)
        choices.removeAll(*m_howValue);
    // QString's own order compares code units, so capitals sort before small letters whatever the
    // language.
    std::sort(choices.begin(), choices.end());
    return choices;
}

void FVAddWatchedViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    // The other rows are edited in place; only this one opens a further screen.
    if (rowIdentifier(indexPath) != kWatchedHowRow)
        return;
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The chooser calls back later, possibly after this controller has gone, so the callback
    // checks a guarded pointer.
    QPointer<FVAddWatchedViewController> self(this);
    auto *chooser = new ChooserWithTextField([self](const QString &text, bool) {
        if (!self)
            return;
        // Stored before the reload, since the row's cell is filled from m_howValue during it.
        self->m_howValue = text;
        self->tableView()->reloadRowsAtIndexPaths({self->indexPathOf(kWatchedHowRow)}, platform::TableView::RowAnimation::None);
        if (platform::NavigationController *navigation = self->navigationController())
            navigation->popViewController(true);
    });
    chooser->setText(m_howValue.value_or(QString()));
    chooser->navigationItem()->setTitle(platform::localized(QStringLiteral("Watched How")));
    chooser->setPlaceholder(platform::localized(QStringLiteral("(custom value)")));
    chooser->setFixedValues(howChoices());
    // Without a navigation stack nothing would take the new chooser, so it is deleted instead of
    // leaking.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

void FVAddWatchedViewController::addressBookPressed()
{
    // Ends text entry before the contacts open, so the keyboard does not stay up for a field the
    // user has left.
    if (m_nameTextField)
        m_nameTextField->resignFirstResponder();
    QPointer<FVAddWatchedViewController> self(this);
    pickContactName(this, [self](const QString &name) {
        if (!self)
            return;
        // The field's text and m_name are set separately, so the picked name counts even if the
        // name row has no text field or setText does not raise the editing action.
        self->m_name = name;
        if (self->m_nameTextField)
            self->m_nameTextField->setText(name);
    });
}

void FVAddWatchedViewController::keyboardWillShow(const platform::Notification &notification)
{
    // A repeated show notification must not add the keyboard's height a second time; the hide
    // handler takes it off only once.
    if (m_isKeyboardOnScreen || !tableView())
        return;
    m_isKeyboardOnScreen = true;
    const QRectF frame = notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey()).toRectF();
    // The frame is converted into this view's coordinates, because the view need not start at the
    // window's top or reach its bottom.
    const QRectF inView = QRectF(view()->convertPointFrom(frame.topLeft(), nullptr), frame.size());
    // Only the covered part counts. In a view 700 high a keyboard whose top is at 450 gives 250;
    // one that starts below the view would give a negative number and is held at 0.
    m_keyboardInset = qMax(0.0, view()->bounds().bottom() - inView.top());
    QMarginsF inset = tableView()->contentInset();
    // Added to the inset already there, not put in its place: 20 becomes 270 with the 250 above,
    // and hiding subtracts the same 250 to restore 20.
    inset.setBottom(inset.bottom() + m_keyboardInset);
    tableView()->setContentInset(inset);
}

void FVAddWatchedViewController::keyboardWillHide(const platform::Notification &)
{
    // A hide without a matching show is ignored, otherwise the inset would shrink below its
    // original value.
    if (!m_isKeyboardOnScreen || !tableView())
        return;
    m_isKeyboardOnScreen = false;
    QMarginsF inset = tableView()->contentInset();
    inset.setBottom(inset.bottom() - m_keyboardInset);
    // Cleared only after the subtraction above has used it.
    m_keyboardInset = 0;
    tableView()->setContentInset(inset);
}

void FVAddWatchedViewController::donePressed()
{
    // An event needs a name; with an empty one the press has no effect and the form stays open.
    if (m_name.isEmpty())
        return;
    // The picker may have put a time of day into m_date, so it is removed before comparing days.
    const QDateTime day = DateCustoms::dateByRemovingTime(m_date);
    // The list is requested at the moment of the press, so the duplicate check sees the events as
    // they are now. Without a supplier it is empty and nothing can clash.
    const QVariantList events = m_events ? m_events() : QVariantList();
    for (const QVariant &item : events) {
        const QVariantMap entry = item.toMap();
        // Stored dates are seconds since the epoch, possibly fractional, while Qt wants
        // milliseconds: 1700000000.5 becomes 1700000000500.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(entry.value(QStringLiteral("date")).toDouble() * 1000.0), QTimeZone::utc());
        // A duplicate needs the same day and exactly the same name, case included. "Anna" and
        // "anna" on one day are two events, as are two days for "Anna".
        if (entry.value(QStringLiteral("name")).toString() == m_name && DateCustoms::dateByRemovingTime(when) == day) {
            CustomAlertController::makeWithTitle(QStringLiteral("Filvano"),
                                                 platform::localized(QStringLiteral("You already have watched event with same name and date")))
                ->show();
            // Leaves the form open with its values, so the user can change the name or date and
            // try again.
            return;
        }
    }
    // Saves m_date itself as whole seconds; the shortened day above serves only for the
    // comparison.
    QVariantMap entry{{QStringLiteral("date"), m_date.toSecsSinceEpoch()}, {QStringLiteral("name"), m_name}};
    // The optional keys are left out when there is nothing in them, so readers of the entry must
    // expect "how" and "notes" to be absent.
    if (m_howValue && !m_howValue->isEmpty())
        entry.insert(QStringLiteral("how"), *m_howValue);
    if (!m_notes.isEmpty())
        entry.insert(QStringLiteral("notes"), m_notes);
    // The entry is handed over before the screen is popped, as popping may be the end of this
    // controller and its callback.
    if (m_callback)
        m_callback(entry);
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

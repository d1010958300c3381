/*
 * Lets the user narrow a list of values to a range, and keeps the choice as two indices into that
 * list plus two flags for "Any" and "Not Specified". The constructor finds the indices from the
 * given values, and viewDidLoad lays out the sections that the row methods then look up by name.
 * Turning a wheel or tapping a row changes this state and reloads every section, so the checkmarks
 * and the range text follow. The wheels outlive such reloads by moving from the old cell to the
 * new one. Nothing is reported until donePressed turns the state into a single delegate call.
 */
#include "filters/FVRangeChooserViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>
#include <algorithm>

// These names identify rows in m_sections. Code compares names instead of section numbers, because
// the sections present depend on the values and on the item for a missing one.
const QString FVRangeChooserViewController::anyRow = QStringLiteral("AnyRow");
const QString FVRangeChooserViewController::valueRow = QStringLiteral("ValueRow");
const QString FVRangeChooserViewController::pickerRow = QStringLiteral("PickerView");
const QString FVRangeChooserViewController::notSpecifiedRow = QStringLiteral("NotSpecified");

FVRangeChooserViewController::FVRangeChooserViewController(const QVariant &from, const QVariant &to,
                                                           const QVariant &notSpecifiedItem, bool anyChoosed,
                                                           const QVariantList &values, const QString &displayKey,
                                                           FVRangeChooserViewControllerDelegate *delegate,
                                                           const QVariant &tag, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_values(values),
      m_displayKey(displayKey), m_notSpecifiedItem(notSpecifiedItem), m_delegate(delegate), m_tag(tag)
{
    setShouldComputePreferredContentSize(true);
    m_fromIndex = 0;
    // The range starts out as the whole list: five values give 0 to 4, and an empty list gives 0
    // to -1.
    m_toIndex = static_cast<int>(values.size()) - 1;
    for (int index = 0; index < values.size(); ++index) {
        // An end that is not in the list keeps its default. With the values 2000 to 2004, from
        // 2002 and to 2010 give the indices 2 and 4. If a value occurs twice, the later position
        // wins.
        if (from.isValid() && values.at(index) == from)
            m_fromIndex = index;
        if (to.isValid() && values.at(index) == to)
            m_toIndex = index;
    }
    // Both ends must equal the item for a missing value. This is settled first and rules out
    // "Any", so the two flags do not start out both set.
    m_notSpecifiedChoosed = notSpecifiedItem.isValid() && from == notSpecifiedItem && to == notSpecifiedItem;
    // A range over every value, ends no longer listed included, is no restriction.
    m_anyChoosed = !m_notSpecifiedChoosed && ((m_fromIndex == 0 && m_toIndex == m_values.size() - 1) || anyChoosed);
}

void FVRangeChooserViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setScrollEnabled(false);
    // With values and an item for a missing one there are three sections of one, two and one rows.
    // With neither, "Any" is the only row.
    m_sections = {{anyRow}};
    if (!m_values.isEmpty())
        m_sections << QStringList{valueRow, pickerRow};
    if (m_notSpecifiedItem.isValid())
        m_sections << QStringList{notSpecifiedRow};
    // Without values there is nothing to pick, so no Done button is offered.
    if (!m_values.isEmpty()) {
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { donePressed(); }, this));
    }
    // The table is connected only after m_sections is filled, since its counts come from there.
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    applicationThemeDidChange();
}

QString FVRangeChooserViewController::displayText(int index) const
{
    // An index outside the list gives an empty text, as happens with the end index -1 of an empty
    // list.
    if (index < 0 || index >= m_values.size())
        return {};
    const QVariant value = m_values.at(index);
    // With a display key each value is taken as a map and the text stored under that key is shown;
    // without one the value itself is turned into text.
    return m_displayKey.isEmpty() ? value.toString() : value.toMap().value(m_displayKey).toString();
}

QString FVRangeChooserViewController::rangeText() const
{
    // The pattern is translated before the two texts are put in, for example "From 2002 to 2004".
    return platform::withArguments(platform::localized(QStringLiteral("From %@ to %@")), {displayText(m_fromIndex), displayText(m_toIndex)});
}

QString FVRangeChooserViewController::rowAt(const platform::IndexPath &indexPath) const
{
    // value() returns an empty default for a position out of range, so a path that no longer fits
    // matches none of the row names instead of failing.
    return m_sections.value(indexPath.section()).value(indexPath.row());
}

int FVRangeChooserViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return static_cast<int>(m_sections.value(section).size());
}

std::optional<double> FVRangeChooserViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                            const platform::IndexPath &indexPath)
{
    return rowAt(indexPath) == pickerRow ? pickerHeight : tableView->rowHeight();
}

platform::TableViewCell *FVRangeChooserViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                             const platform::IndexPath &indexPath)
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    // Each row gets a new cell rather than a reused one, so no checkmark or colour from an earlier
    // state can linger.
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, QString(), theme);
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
    cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
    const QString row = rowAt(indexPath);
    if (row == anyRow) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Any")));
        if (m_anyChoosed)
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::Checkmark);
    } else if (row == notSpecifiedRow) {
        cell->textLabel()->setText(platform::localized(QStringLiteral("Not Specified")));
        if (m_notSpecifiedChoosed)
            cell->setAccessoryType(platform::TableViewCell::AccessoryType::Checkmark);
    } else if (row == valueRow) {
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setText(platform::localized(QStringLiteral("Ranging")));
        cell->detailTextLabel()->setText(rangeText());
        // The range stays readable while another choice is in force, but in the disabled colour,
        // to show that it does not count.
        const bool greyed = m_anyChoosed || m_notSpecifiedChoosed;
        cell->detailTextLabel()->setTextColor(themes.colorForKey(
            greyed ? ThemeKey::TableViewDisabledDetailColor : ThemeKey::MainTintColor, theme));
    } else if (row == pickerRow) {
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        // The wheels move over to the new cell, so a reload never stops a turning wheel.
        const bool fresh = !m_picker;
        // If the wheels were destroyed along with their old cell, m_picker has become null and new
        // ones are made.
        platform::PickerView *picker = fresh ? new platform::PickerView : m_picker.data();
        picker->removeFromSuperview();
        // A new cell may not have its width yet, so the larger of cell and table is taken;
        // willDisplayCell sets the exact width later.
        picker->setFrame(QRectF(0, 0, std::max(cell->contentView()->bounds().width(), tableView->bounds().width()), pickerHeight));
        picker->setAutoresizingMask(platform::View::FlexibleWidth);
        cell->contentView()->addSubview(picker);
        picker->setHidden(false);
        // The data source must be set before rows are selected, since it supplies their number.
        // Wheels that were kept are left alone: they already stand where the user put them.
        if (fresh) {
            picker->setDataSource(this);
            picker->setDelegate(this);
            picker->selectRow(m_fromIndex, 0, false);
            picker->selectRow(m_toIndex, 1, false);
        }
        m_picker = picker;
    }
    return cell;
}

// The cell has its final width only once it is shown.
void FVRangeChooserViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                   const platform::IndexPath &)
{
    // Called for each row, so the parent is compared to find the one cell that holds the wheels.
    if (m_picker && m_picker->superview() == cell->contentView())
        m_picker->setFrame(QRectF(0, 0, cell->contentView()->bounds().width(), pickerHeight));
}

double FVRangeChooserViewController::widthForComponent(platform::PickerView *, int)
{
    // Each of the two wheels takes a third of the view: 130 points for a width of 390.
    return view()->bounds().width() / 3;
}

platform::View *FVRangeChooserViewController::viewForRow(platform::PickerView *, int row, int,
                                                         platform::View *reusingView)
{
    // The cast gives null both for no view and for one of another class, and a new label is made
    // in either case. Colour and text are set each time, because a reused label carries those of
    // another row.
    auto *label = qobject_cast<platform::Label *>(reusingView);
    if (!label) {
        label = new platform::Label;
        label->setTextAlignment(Qt::AlignCenter);
    }
    label->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor,
                                                                     applicationTheme()));
    label->setText(displayText(row));
    return label;
}

void FVRangeChooserViewController::didSelectRow(platform::PickerView *picker, int row, int component)
{
    // Both ends are read back from the wheels, then the flags are cleared, because turning a wheel
    // means choosing a range.
    m_fromIndex = picker->selectedRowInComponent(0);
    m_toIndex = picker->selectedRowInComponent(1);
    m_anyChoosed = false;
    m_notSpecifiedChoosed = false;
    // A range over the whole list counts as "Any", as in the constructor. With five values that is
    // 0 and 4; with a single value every turn ends here.
    if (m_fromIndex == 0 && m_toIndex == m_values.size() - 1) {
        m_anyChoosed = true;
    } else if (component == 1 && m_toIndex < m_fromIndex) {
        // The wheel just turned wins and the other follows, so from never lies after to. If from
        // is 3 and to is turned to 1, both become 1.
        picker->selectRow(row, 0, true);
        // The field is set as well, since the wheel is still on its animated way to the row.
        m_fromIndex = row;
    } else if (component == 0 && m_fromIndex > m_toIndex) {
        picker->selectRow(row, 1, true);
        m_toIndex = row;
    }
    reloadAllSections();
}

void FVRangeChooserViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                           const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString row = rowAt(indexPath);
    if (row == anyRow) {
        m_notSpecifiedChoosed = false;
        m_anyChoosed = true;
        // The range is widened to the full list along with the flag, so that the range text and
        // the wheels agree with "Any".
        m_fromIndex = 0;
        m_toIndex = static_cast<int>(m_values.size()) - 1;
        // There are no wheels before their row has first been drawn, nor for an empty list.
        if (m_picker && !m_values.isEmpty()) {
            m_picker->selectRow(m_fromIndex, 0, true);
            m_picker->selectRow(m_toIndex, 1, true);
        }
    } else if (row == notSpecifiedRow) {
        m_anyChoosed = false;
        // The indices stay as they are, so the last range remains on the wheels and, greyed, in
        // the value row.
        m_notSpecifiedChoosed = true;
    } else {
        // The value row and the wheels' row are not choices, so a tap on them changes nothing.
        return;
    }
    reloadAllSections();
}

void FVRangeChooserViewController::reloadAllSections()
{
    // One choice can move a checkmark from one section to another and recolour the range in a
    // third, so all sections are reloaded together.
    QList<int> all;
    for (int section = 0; section < m_sections.size(); ++section)
        all << section;
    platform::TableView *table = tableView();
    table->performBatchUpdates([table, all] { table->reloadSections(all, platform::TableView::RowAnimation::None); });
}

void FVRangeChooserViewController::donePressed()
{
    if (!m_delegate)
        return;
    // "Any" is tested first, then "Not Specified", and only then the range. Indices outside the
    // list, which the setters allow, lead to no call at all.
    if (m_anyChoosed)
        m_delegate->rangeChooser(this, {}, {}, {}, true, m_tag);
    else if (m_notSpecifiedChoosed)
        m_delegate->rangeChooser(this, {}, {}, m_notSpecifiedItem, false, m_tag);
    else if (m_fromIndex >= 0 && m_fromIndex < m_values.size() && m_toIndex >= 0 && m_toIndex < m_values.size())
        m_delegate->rangeChooser(this, m_values.at(m_fromIndex), m_values.at(m_toIndex), {}, false, m_tag);
}

/*
 * Runs a table that stays in editing mode over its own copy of one list, with one or two adding
 * rows after the entries. Row numbers carry no meaning by themselves: rowKind turns them into
 * kinds, and the data source and delegate methods branch on the result. Deleting and adding change
 * m_items first and update the table afterwards, so the row count matches when the table asks for
 * it. New entries come from the quick row or from a pushed screen that calls back into the editor.
 * Done passes the current list to the callback.
 */
#include "personal/ItemsEditor.h"

#include "personal/FVAddWatchedViewController.h"
#include "personal/ItemEditorWatchedTableViewCell.h"
#include "personal/PersonalLookups.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "settings/DateCustoms.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

namespace {

// These spell the keys of the incoming entry maps, so renaming one would leave that value unread
// in existing entries.
const QString kName = QStringLiteral("name");
const QString kDate = QStringLiteral("date");
const QString kHow = QStringLiteral("how");
const QString kNotes = QStringLiteral("notes");

// A free function, because the constructor needs the style for its base class before the editor
// itself exists.
platform::TableView::Style tableStyle()
{
    return platform::Device::isPad() ? platform::TableView::Style::Plain : platform::TableView::Style::Grouped;
}

QDateTime dateOfEntry(const QVariantMap &entry)
{
    // The stored date counts seconds since 1970 and may have a fraction; it becomes whole
    // milliseconds, so 1.5 gives 1500. An entry without a date reads as 0, the start of 1970 in
    // UTC.
    return QDateTime::fromMSecsSinceEpoch(qint64(entry.value(kDate).toDouble() * 1000.0), QTimeZone::utc());
}

QString cellIdentifier()
{
    // Asked anew on each call and not kept. plainCell sets colours just once per cell, so if the
    // theme manager gives another identifier, cells made under the former one are no longer
    // dequeued.
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
}

} // namespace

ItemsEditor::ItemsEditor(const QVariantList &items, const std::optional<QString> &titleId, ItemsEditorMode mode, Callback callback,
                         QObject *parent)
    : FVBaseTableViewController(tableStyle(), parent),
      m_mode(mode),
      m_items(items),
      m_titleId(titleId),
      m_callback(std::move(callback))
{
    // The starting value; makeItemsEditor replaces it with its popoverSized argument.
    setShouldComputePreferredContentSize(true);
}

QSizeF ItemsEditor::preferredContentSize()
{
    const QSizeF base = FVBaseTableViewController::preferredContentSize();
    // On a pad the width is fixed and the height still follows the content: a base size of 320 by
    // 500 becomes 440 by 500.
    return platform::Device::isPad() ? QSizeF(440, base.height()) : base;
}

void ItemsEditor::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(m_mode == ItemsEditorMode::ItemsEditorModeCategories ? QStringLiteral("Categories")
                                                                                                       : QStringLiteral("Watched Events")));
    platform::TableView *table = tableView();
    if (m_mode == ItemsEditorMode::ItemsEditorModeWatchedEvents) {
        // Needed just for watched events, whose height depends on their notes; in categories mode
        // the table keeps the row height it came with.
        table->setRowHeight(platform::TableView::automaticDimension);
        table->setEstimatedRowHeight(128);
    }
    table->setDataSource(this);
    table->setDelegate(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { savePressed(); }, this));
    // The table never leaves editing mode here, so taps must count during editing; otherwise the
    // adding rows would not reach didSelectRowAtIndexPath.
    table->setAllowsSelectionDuringEditing(true);
    table->setEditing(true, false);
    applicationThemeDidChange();
}

void ItemsEditor::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // The bar holds the title and the Done button, so it is brought back each time the editor
    // appears, also after a screen that hid it. Without a navigation controller there is no bar to
    // show.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

// Entries come first, then the adding rows. With 3 watched events, rows 0 to 2 are entries, row 3
// is QuickAdd and row 4 is AddEvent; with 3 categories, row 3 is AddCategory. The row is not
// checked against the end of the table: a larger number also counts as the last adding row.
ItemsEditor::RowKind ItemsEditor::rowKind(int row) const
{
    const int count = int(m_items.size());
    if (row < count)
        return RowKind::Entry;
    if (m_mode == ItemsEditorMode::ItemsEditorModeCategories)
        return RowKind::AddCategory;
    return row == count ? RowKind::QuickAdd : RowKind::AddEvent;
}

int ItemsEditor::numberOfRowsInSection(platform::TableView *, int)
{
    // The added 1 or 2 must agree with the adding rows that rowKind tells apart.
    return int(m_items.size()) + (m_mode == ItemsEditorMode::ItemsEditorModeCategories ? 1 : 2);
}

platform::TableViewCell *ItemsEditor::plainCell(platform::TableView *tableView)
{
    const QString identifier = cellIdentifier();
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Subtitle, identifier);
        // Fonts and colours are set once, when the cell is made; a reused cell keeps them.
        FVThemeManager &themes = FVThemeManager::sharedManager();
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    }
    // A reused cell may have served as an adding row, so the settings those rows change go back to
    // their plain state before the caller fills the cell.
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::None);
    cell->detailTextLabel()->setText({});
    return cell;
}

QString ItemsEditor::watchedTitle(const QVariantMap &entry) const
{
    // Only a missing name key gives the replacement text; a name that is present but empty is
    // shown as it is.
    const QString name = entry.contains(kName) ? entry.value(kName).toString() : platform::localized(QStringLiteral("Not specified"));
    const bool hasHow = entry.contains(kHow);
    const QString inner = (hasHow ? entry.value(kHow).toString() + QStringLiteral(", ") : QString())
        + m_dateFrmt.stringFromDate(dateOfEntry(entry));
    // Both places are filled in one call, so a name that itself contains "%2" is not filled in a
    // second time. Name "Anna" and how "DVD" give "Anna (DVD, date)".
    return QStringLiteral("%1 (%2)").arg(name, inner);
}

platform::TableViewCell *ItemsEditor::cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const RowKind kind = rowKind(indexPath.row());
    if (kind == RowKind::Entry && m_mode == ItemsEditorMode::ItemsEditorModeWatchedEvents) {
        // The suffix keeps the two cell classes under separate identifiers, so plainCell is not
        // handed a watched cell and the cast here fits what is dequeued.
        const QString identifier = cellIdentifier() + ItemEditorWatchedTableViewCell::reuseIdentifierSuffix;
        auto *cell = qobject_cast<ItemEditorWatchedTableViewCell *>(tableView->dequeueReusableCell(identifier));
        if (!cell)
            cell = new ItemEditorWatchedTableViewCell(identifier);
        fillWatchedCell(cell, indexPath.row());
        return cell;
    }
    platform::TableViewCell *cell = plainCell(tableView);
    switch (kind) {
    case RowKind::Entry:
        // Only a category gets here, since watched events have already returned with their own
        // cell.
        cell->textLabel()->setText(m_items.at(indexPath.row()).toMap().value(kName).toString());
        break;
    case RowKind::AddCategory:
    case RowKind::AddEvent:
        cell->textLabel()->setText(platform::localized(kind == RowKind::AddCategory ? QStringLiteral("Add category")
                                                                                   : QStringLiteral("Add event")));
        // The arrow marks rows that open another screen; the quick row adds in place and goes
        // without it.
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
        break;
    case RowKind::QuickAdd:
        cell->textLabel()->setText(
            QStringLiteral("%1, %2").arg(platform::localized(QStringLiteral("Me")), platform::localized(QStringLiteral("today"))));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
        break;
    }
    return cell;
}

// Used for both the visible cell and the measuring cell, so the height is worked out from the very
// text that is shown. Missing notes give an empty detail line.
void ItemsEditor::fillWatchedCell(ItemEditorWatchedTableViewCell *cell, int row) const
{
    const QVariantMap entry = m_items.at(row).toMap();
    cell->titleLabel()->setText(watchedTitle(entry));
    cell->detailLabel()->setText(entry.value(kNotes).toString());
}

std::optional<double> ItemsEditor::heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    // A table row height of zero or less is no usable fixed height, so these rows then fall back
    // to 44.
    if (m_mode != ItemsEditorMode::ItemsEditorModeWatchedEvents || rowKind(indexPath.row()) != RowKind::Entry)
        return tableView->rowHeight() > 0 ? std::optional<double>(tableView->rowHeight()) : std::optional<double>(44);
    // A temporary cell, filled like the real one and measured at the table's present width; it
    // never enters the table and goes away on return.
    ItemEditorWatchedTableViewCell sizing;
    fillWatchedCell(&sizing, indexPath.row());
    return sizing.sizeThatFits(QSizeF(tableView->bounds().width(), 0)).height();
}

platform::TableViewCell::EditingStyle ItemsEditor::editingStyleForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    // The style chosen here is what commitEditingStyle later receives, so it decides whether a
    // row's control deletes or adds.
    return rowKind(indexPath.row()) == RowKind::Entry ? platform::TableViewCell::EditingStyle::Delete
                                                      : platform::TableViewCell::EditingStyle::Insert;
}

void ItemsEditor::commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                                     const platform::IndexPath &indexPath)
{
    if (style == platform::TableViewCell::EditingStyle::Insert) {
        // The insert control leads to addPressed whichever adding row it belongs to; the quick
        // addition is reached by tapping its row.
        tableView->selectRowAtIndexPath(indexPath, false, platform::TableView::ScrollPosition::None);
        addPressed();
    } else if (style == platform::TableViewCell::EditingStyle::Delete) {
        deletePressed(indexPath.row());
    }
}

void ItemsEditor::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    switch (rowKind(indexPath.row())) {
    case RowKind::QuickAdd:
        // The quick addition stays on this screen, so the highlight is removed at once.
        tableView->deselectRowAtIndexPath(indexPath, true);
        addQuickWatchedPressed();
        break;
    case RowKind::AddCategory:
    case RowKind::AddEvent:
        addPressed();
        break;
    // Entries are not editable by tap; they can only be deleted.
    case RowKind::Entry:
        break;
    }
}

void ItemsEditor::deletePressed(int row)
{
    // Turns away the adding rows as well as numbers outside the table, since neither has an entry
    // behind it.
    if (row < 0 || row >= m_items.size())
        return;
    // The entry must go before the table row: with 4 watched events the row count falls from 6 to
    // 5, which matches the single row deleted next.
    m_items.removeAt(row);
    tableView()->deleteRowsAtIndexPaths({platform::IndexPath(0, row)}, platform::TableView::RowAnimation::Left);
}

void ItemsEditor::addQuickWatchedPressed()
{
    const QString me = platform::localized(QStringLiteral("Me"));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today = DateCustoms::dateByRemovingTime(now);
    for (const QVariant &item : std::as_const(m_items)) {
        const QVariantMap entry = item.toMap();
        if (entry.value(kName).toString() == me && DateCustoms::dateByRemovingTime(dateOfEntry(entry)) == today) {
            CustomAlertController::makeWithTitle(QStringLiteral("Filvano"),
                                                 platform::localized(QStringLiteral("You already have watched event with same name and date")))
                ->show();
            return;
        }
    }
    // The date is stored as seconds in a double, the form dateOfEntry reads. With no how and no
    // notes, the title shows just the name and the date.
    m_items.append(QVariantMap{{kDate, double(now.toSecsSinceEpoch())}, {kName, me}});
    // After the append the new entry is the last one and takes the place of the quick row: with 2
    // entries before, it appears at row 2 and the quick row moves to 3.
    tableView()->insertRowsAtIndexPaths({platform::IndexPath(0, int(m_items.size()) - 1)}, platform::TableView::RowAnimation::Fade);
}

void ItemsEditor::addPressed()
{
    // Both adding screens are pushed, so without a navigation controller there is nothing to do.
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The pushed screens keep these callbacks and might outlive the editor. The guarded pointer
    // turns null when the editor is destroyed, and each callback tests it before use.
    QPointer<ItemsEditor> self(this);
    if (m_mode == ItemsEditorMode::ItemsEditorModeWatchedEvents) {
        // The screen gets a function and not a copy of the list, so it sees the entries as they
        // are when it asks.
        auto *screen = new FVAddWatchedViewController([self] { return self ? self->m_items : QVariantList(); },
                                                      [self](const QVariantMap &entry) {
                                                          if (self)
                                                              self->addWatchedEvent(entry);
                                                      });
        // The pushed screen takes over the editor's sizing mode, so both follow the same rule
        // inside a popover.
        screen->setShouldComputePreferredContentSize(shouldComputePreferredContentSize());
        navigation->pushViewController(screen, true);
        return;
    }
    auto *chooser = new ChooserWithTextField([self](const QString &text, bool) {
        // The chooser closes only after a real addition; an empty or duplicate name leaves it open
        // for another try.
        if (self && self->addCategory(text))
            if (platform::NavigationController *navigation = self->navigationController())
                navigation->popToViewController(self, true);
    });
    chooser->navigationItem()->setTitle(platform::localized(QStringLiteral("Add category")));
    // The chooser offers the localized name of each known category, in the order of the lookup.
    QStringList names;
    for (const QVariant &entry : PersonalLookups::shared().categories())
        names.append(entry.toMap().value(QStringLiteral("name_localized")).toString());
    chooser->setFixedValues(names);
    chooser->setFixedValuesTitle(platform::localized(QStringLiteral("Existing categories")));
    chooser->setPlaceholder(platform::localized(QStringLiteral("(category name)")));
    chooser->setShouldComputePreferredContentSize(shouldComputePreferredContentSize());
    navigation->pushViewController(chooser, true);
}

bool ItemsEditor::addCategory(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QVariant &item : std::as_const(m_items)) {
        // The comparison is exact, so "Drama" and "drama" count as two categories.
        if (item.toMap().value(kName).toString() == name) {
            CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("This category already assigned to title")), {})->show();
            return false;
        }
    }
    m_items.append(QVariantMap{{kName, name}});
    tableView()->reloadData();
    return true;
}

void ItemsEditor::addWatchedEvent(const QVariantMap &entry)
{
    // The entry is appended as given, with no look at duplicates here, unlike the quick addition.
    m_items.append(entry);
    tableView()->reloadData();
}

void ItemsEditor::savePressed()
{
    // The list is handed over whether or not it was changed, and the editor stays open. An empty
    // callback is allowed and makes Done do nothing.
    if (m_callback)
        m_callback(m_items);
}

platform::ViewController *makeItemsEditor(const QVariantList &items, const std::optional<QString> &titleId,
                                          ItemsEditorMode mode, std::function<void(const QVariantList &items)> done,
                                          bool popoverSized)
{
    // Made without a parent, so its lifetime is up to the caller.
    auto *editor = new ItemsEditor(items, titleId, mode, std::move(done));
    editor->setShouldComputePreferredContentSize(popoverSized);
    return editor;
}

/*
 * Lets the user choose which values and separators appear in the two lower lines of a title cell,
 * with a live preview on top. A property list supplies the sections, the options, the setting keys
 * of each kind and the named separators. This controller is data source for both the settings
 * table and the preview, and tells them apart by comparing pointers. A tap opens a chooser; its
 * answer goes to storeChoice, which writes the settings store, reloads both tables and posts a
 * notification. The cells read the store afresh, so writing must come before reloading.
 */
#include "collection-ui/FVCollectionItemCellSettingsViewController.h"

#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableViewCell.h"
#include "settings/PropertyListLocalization.h"
#include "ui/cells/DisclosureCell.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QSet>
#include <array>

namespace {

const QString titleKey = QStringLiteral("title");
const QString keyKey = QStringLiteral("key");
const QString typeKey = QStringLiteral("type");
const QString rowsKey = QStringLiteral("rows");
const QString sampleKey = QStringLiteral("sample");
const QString availableKey = QStringLiteral("available");

// A preview row pairs a sample title with a function that makes a blank record, which is asked
// only for its setting keys.
struct PreviewRow {
    const char *title;
    CollectionItemPtr (*make)();
};

// Disc title, TV series, movie: the order of the preview.
const std::array<PreviewRow, 3> previewRows{{
    {"The Disc Title Example", [] { return CollectionItemPtr(DiscItem::create()); }},
    {"The Series Example", [] { return CollectionItemPtr(SerieItem::create()); }},
    {"The Movie Title Example", [] { return CollectionItemPtr(MovieItem::create()); }},
}};

// An invalid result means nothing is chosen, which differs from a stored empty text; callers test
// isValid to tell the two apart.
QVariant stored(const QString &key)
{
    return key.isEmpty() ? QVariant() : platform::SettingsStore::standard().value(key);
}

QString noneText()
{
    return platform::localized(QStringLiteral("None"));
}

} // namespace

FVCollectionItemCellSettingsViewController::FVCollectionItemCellSettingsViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
    const auto resource = platform::PropertyList::readResource(resourceName);
    // With no resource the lists stay empty and the settings table has no sections, while the
    // preview still works.
    if (!resource)
        return;
    QVariantMap root = resource.value().toMap();
    // Texts are localized in the whole tree before it is split, so the parts taken below already
    // hold the translated titles and headers.
    PropertyListLocalization::localizeKeys(root, {titleKey, QStringLiteral("header")}, QStringLiteral("Plist"));
    m_items = root.value(QStringLiteral("items")).toList();
    m_options = root.value(QStringLiteral("options")).toMap();
    m_defaults = root.value(QStringLiteral("defaults")).toMap();
    m_separators = root.value(QStringLiteral("separators")).toMap();
}

void FVCollectionItemCellSettingsViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    platform::TableView *table = tableView();
    // Stored in the member before it gets its data source, because the data source methods
    // recognise the preview by this pointer.
    m_moviesTableView = new FVMoviesTableView(platform::TableView::Style::Plain);
    m_moviesTableView->setFrame(QRectF(0, 0, table->bounds().width(), previewHeight));
    m_moviesTableView->setAutoresizingMask(platform::View::FlexibleWidth);
    m_moviesTableView->setDataSource(this);
    // The preview takes no touches and does not scroll; it is there to be looked at.
    m_moviesTableView->setUserInteractionEnabled(false);
    m_moviesTableView->setScrollEnabled(false);
    m_moviesTableView->setContentInset(QMarginsF(0, 10, 0, 0));
    m_moviesTableView->setSectionHeaderHeight(20);
    m_moviesTableView->setRowHeight(FVMoviesTableViewCell::cellHeight);
    m_moviesTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setTableHeaderView(m_moviesTableView);
    applicationThemeDidChange();
}

void FVCollectionItemCellSettingsViewController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    auto &themes = FVThemeManager::sharedManager();
    const QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor, applicationTheme());
    // The preview is made in viewDidLoad, after the base class has run, so a theme change can come
    // before it exists.
    if (m_moviesTableView) {
        m_moviesTableView->setBackgroundColor(background);
        // Preview cells take their background when they are made, so new colours need a reload.
        m_moviesTableView->reloadData();
    }
    tableView()->setBackgroundColor(background);
    tableView()->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor, applicationTheme()));
    tableView()->reloadData();
}

void FVCollectionItemCellSettingsViewController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Coming back from the chooser, the row that storeChoice selected again is still marked; it is
    // released here as the screen appears.
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void FVCollectionItemCellSettingsViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionItemCellSettings);
}

QVariantMap FVCollectionItemCellSettingsViewController::rowAt(const platform::IndexPath &indexPath) const
{
    // Each step falls back to an empty value, so an index path out of range gives an empty row
    // instead of failing.
    return m_items.value(indexPath.section()).toMap().value(rowsKey).toList().value(indexPath.row()).toMap();
}

int FVCollectionItemCellSettingsViewController::numberOfSections(platform::TableView *tableView)
{
    return tableView == m_moviesTableView ? 1 : int(m_items.size());
}

int FVCollectionItemCellSettingsViewController::numberOfRowsInSection(platform::TableView *tableView, int section)
{
    if (tableView == m_moviesTableView)
        return int(previewRows.size());
    return int(m_items.value(section).toMap().value(rowsKey).toList().size());
}

QString FVCollectionItemCellSettingsViewController::titleForHeaderInSection(platform::TableView *tableView, int section)
{
    if (tableView == m_moviesTableView)
        return {};
    return m_items.value(section).toMap().value(QStringLiteral("header")).toString();
}

// Joins the samples of two chosen values. With samples A and B and a stored separator "/" the line
// reads "A/B"; with just one value chosen it is that sample alone, without a separator.
QString FVCollectionItemCellSettingsViewController::previewLine(const QString &first, const QString &second,
                                                                const QString &separator) const
{
    const auto sample = [this](const QString &key) -> std::optional<QString> {
        // The stored text is a key into the options. Nothing stored, or a key the options don't
        // know, counts as no value, while a known option with an empty sample still counts as one.
        const QVariant option = m_options.value(stored(key).toString());
        if (!option.isValid())
            return std::nullopt;
        return option.toMap().value(sampleKey).toString();
    };
    const std::optional<QString> a = sample(first);
    const std::optional<QString> b = sample(second);
    QString joint;
    if (a && b) {
        const QVariant sep = stored(separator);
        // A separator that was never chosen shows as a space; a stored empty one joins the samples
        // directly.
        joint = sep.isValid() ? sep.toString() : QStringLiteral(" ");
    }
    return a.value_or(QString()) + joint + b.value_or(QString());
}

platform::TableViewCell *FVCollectionItemCellSettingsViewController::previewCell(const platform::IndexPath &indexPath)
{
    FVMoviesTableViewCell *cell = FVMoviesTableViewCell::makeCell();
    const int last = int(previewRows.size()) - 1;
    cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor,
                                                                         applicationTheme()));
    cell->setIsLastInTableViewSection(indexPath.row() == last);
    cell->setIsFirstInTableView(indexPath.row() == 0 && indexPath.section() == 0);
    cell->setIsLastInTableView(indexPath.row() == last);
    cell->coverImageView()->setImage(cell->coverPlaceholder());
    // The row is held within the three samples, because at() on the array throws for an index
    // outside it.
    const PreviewRow &kind = previewRows.at(std::size_t(std::clamp(indexPath.row(), 0, last)));
    const CollectionItemPtr record = kind.make();
    cell->mainLabel()->setText(QString::fromLatin1(kind.title));
    const auto line = [&](qint64 firstSlot) {
        return previewLine(record->listCustomizationKeyForType(firstSlot), record->listCustomizationKeyForType(firstSlot + 1),
                           record->listCustomizationKeyForType(firstSlot + 2));
    };
    cell->subLabel1()->setText(line(0));
    cell->subLabel2()->setText(line(3));
    return cell;
}

// A data row stores an option key and shows that option's title; a separator row stores the
// separator text itself and is looked up backwards for its name.
QString FVCollectionItemCellSettingsViewController::valueTextForRow(const QVariantMap &row) const
{
    const QVariant current = stored(row.value(keyKey).toString());
    QString text;
    if (row.value(QStringLiteral("isData")).toBool()) {
        text = m_options.value(current.toString()).toMap().value(titleKey).toString();
    } else if (current.isValid()) {
        // Of several names for one text, the last one wins.
        for (auto it = m_separators.cbegin(); it != m_separators.cend(); ++it) {
            if (it.value().toString() == current.toString())
                text = it.key();
        }
    }
    // Covers a setting that was never made as well as a stored value that has no title or name in
    // the resource.
    return text.isEmpty() ? noneText() : text;
}

platform::TableViewCell *FVCollectionItemCellSettingsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                           const platform::IndexPath &indexPath)
{
    if (tableView == m_moviesTableView)
        return previewCell(indexPath);
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    // The identifier is asked for by theme and the text colours are applied to new cells only, so
    // a reused cell keeps the colours it was made with.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = DisclosureCell::make(identifier, theme);
        DisclosureCell::applyTextColors(*cell, theme);
    }
    // Both texts are set on new and reused cells alike, or a reused cell would show its former
    // row.
    const QVariantMap row = rowAt(indexPath);
    cell->textLabel()->setText(row.value(titleKey).toString());
    cell->detailTextLabel()->setText(valueTextForRow(row));
    return cell;
}

// Builds the chooser's entries for a row and, if asked, reports which one is stored now. The
// result in chosen stays invalid when nothing is stored or the stored value is not among the
// entries.
QVariantList FVCollectionItemCellSettingsViewController::choicesForRow(const QVariantMap &row, QVariant *chosen) const
{
    const QString ownKey = row.value(keyKey).toString();
    const QString current = stored(ownKey).toString();
    QVariantList entries;
    if (chosen)
        *chosen = QVariant();
    const auto offer = [&](const QString &title, const QString &key) {
        const QVariantMap entry{{keyKey, key}, {titleKey, title}};
        // The validity test matters for an empty separator: an unset setting also reads as empty
        // text and would otherwise match it. If several entries match, the last wins, as in
        // valueTextForRow.
        if (chosen && stored(ownKey).isValid() && key == current)
            *chosen = entry;
        entries << entry;
    };
    if (row.value(QStringLiteral("isData")).toBool()) {
        const QString kind = row.value(typeKey).toString();
        // A value shown at another position of the same kind cannot be chosen twice.
        QSet<QString> taken;
        // Only the keys of this map are used: they name the settings of the kind. If another of
        // them holds option X, X is left out here; the row's own value is not counted, so it stays
        // on offer.
        const QVariantMap kindKeys = m_defaults.value(kind).toMap();
        for (auto it = kindKeys.cbegin(); it != kindKeys.cend(); ++it) {
            const QVariant value = stored(it.key());
            if (it.key() != ownKey && value.isValid())
                taken.insert(value.toString());
        }
        // The map is walked in key order, so the entries are sorted by option key and not by
        // title.
        for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
            if (taken.contains(it.key()))
                continue;
            const QVariantMap option = it.value().toMap();
            const QVariantList available = option.value(availableKey).toList();
            // An option without a list of kinds is offered for each kind; otherwise the row's kind
            // must be in it.
            if (available.isEmpty() || available.contains(kind))
                offer(option.value(titleKey).toString(), it.key());
        }
    } else {
        // Separators are not checked against other rows, so the same one may be used in several
        // places.
        for (auto it = m_separators.cbegin(); it != m_separators.cend(); ++it)
            offer(it.key(), it.value().toString());
    }
    return entries;
}

void FVCollectionItemCellSettingsViewController::didSelectRowAtIndexPath(platform::TableView *tableView,
                                                                         const platform::IndexPath &indexPath)
{
    if (tableView == m_moviesTableView)
        return;
    const QVariantMap row = rowAt(indexPath);
    QVariant chosen;
    const QVariantList entries = choicesForRow(row, &chosen);
    QPointer<FVCollectionItemCellSettingsViewController> self(this);
    // An empty selection makes picked.value(0) an invalid value, which storeChoice takes as None.
    // The row is captured by value and the controller through a guarded pointer, since the answer
    // comes later.
    auto *chooser = new Chooser(entries, titleKey, QString(), chosen.isValid() ? QVariantList{chosen} : QVariantList{},
                                !chosen.isValid(), [self, row, indexPath](const QVariantList &picked, bool) {
                                    if (self)
                                        self->storeChoice(row, picked.value(0), indexPath);
                                });
    chooser->setTitle(row.value(titleKey).toString());
    chooser->setAllowSelectNothing(true);
    chooser->setNoneInsteadOfAny(true);
    chooser->setCanSelectAny(true);
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

// Stores the key of the picked entry, which is the option key for a data row and the separator
// text for a separator row.
void FVCollectionItemCellSettingsViewController::storeChoice(const QVariantMap &row, const QVariant &picked,
                                                             const platform::IndexPath &selected)
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    const QString key = row.value(keyKey).toString();
    // None removes the setting instead of storing an empty text, which would count as a chosen
    // empty separator.
    if (picked.isValid())
        store.setValue(key, picked.toMap().value(keyKey).toString());
    else
        store.removeValue(key);
    store.synchronize();
    tableView()->reloadData();
    // Selected again after the reload, so that viewWillAppear finds the row and can fade its mark.
    tableView()->selectRowAtIndexPath(selected, false, platform::TableView::ScrollPosition::None);
    if (m_moviesTableView)
        m_moviesTableView->reloadData();
    if (platform::NavigationController *navigation = navigationController()) {
        // Pops only when another controller is on top; otherwise this screen itself would be
        // closed.
        if (navigation->topViewController() != this)
            navigation->popViewController(true);
    }
    // Posted after the store is written, so lists that listen read the new choice.
    platform::NotificationCenter::defaultCenter().post(FVCollectionItemsListTableViewController::cellSettingsDidChangeNotification);
}

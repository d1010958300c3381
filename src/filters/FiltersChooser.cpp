/*
 * Builds a filter dictionary from the user's answers, one table row per template entry. A tap goes
 * to filterItemPressed, which opens the chooser named by the entry's class; the answer returns
 * through a callback or delegate method and ends in storeResult, which updates m_filterItems,
 * redraws and pops back. The same entry later turns the stored values into row text and into a
 * suggested name. donePressed packs the conditions, name and bookkeeping fields into one map for
 * the callback and writes nothing to the settings itself.
 */
#include "filters/FiltersChooser.h"

#include "collection/FilterModel.h"
#include "ui/controls/ChooserWithTextField.h"
#include "filters/FilterTemplate.h"
#include "ui/cells/TextFieldRow.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/cells/DisclosureCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/controls/TextEditor.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

const QString FiltersChooser::filterNameRow = QStringLiteral("filter_name");

namespace {

constexpr double rowHeight = 44;
const QString fromKey = QStringLiteral("from");
const QString toKey = QStringLiteral("to");
const QString nameLocalizedKey = QStringLiteral("name_localized");

QString notSpecifiedText()
{
    return platform::localized(QStringLiteral("Not Specified"));
}

// "%@ - %@", or the one text when both ends read the same.
QString rangeDescription(const QString &from, const QString &to)
{
    return from == to ? from : platform::withArguments(QStringLiteral("%@ - %@"), {from, to});
}

// Dates are stored as seconds, possibly with a fraction, while Qt counts milliseconds: 1.5 becomes
// 1500. An invalid variant converts to 0 and so gives the start of 1970, which is why callers that
// allow an open end test for validity first.
QDateTime dateFromSeconds(const QVariant &seconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds.toDouble() * 1000));
}

} // namespace

// Without a filter m_filterItems starts empty and the name field blank. The text field is created
// here and not with its cell, so the typed text does not depend on a cell being on screen and
// donePressed can read it at any time.
FiltersChooser::FiltersChooser(const std::optional<QVariantMap> &filter, bool needName, Callback callback,
                               QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_filter(filter),
      m_needName(needName), m_textField(new platform::TextField), m_callback(std::move(callback))
{
    setShouldComputePreferredContentSize(true);
    if (filter)
        m_filterItems = filter->value(FilterModel::filterItemsKey).toMap();
    m_textField->setFont(NamedFonts::textFieldFont());
    m_textField->setClearButtonMode(platform::TextField::ClearButtonMode::WhileEditing);
    m_textField->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    m_textField->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    m_textField->setDelegate(this);
    // Only an explicit name goes into the field. A generated one is stored under
    // filterPlaceholderKey and must not come back as if it had been typed.
    if (filter && filter->contains(FilterModel::filterNameKey))
        m_textField->setText(filter->value(FilterModel::filterNameKey).toString());
}

FiltersChooser::~FiltersChooser()
{
    // The field is created without a parent, so the editor has to hand it over for disposal.
    TextFieldRow::dispose(m_textField);
}

const QVariantList &FiltersChooser::filterTemplate()
{
    // Loaded on first use and then kept, because row drawing, taps and the placeholder all ask for
    // it. A failed load is kept as an empty list and not tried again, which leaves the editor
    // without condition rows.
    if (!m_filterTemplate)
        m_filterTemplate = FilterTemplate::load();
    return *m_filterTemplate;
}

void FiltersChooser::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(rowHeight);
    setTitle(platform::localized(QStringLiteral("Filter")));
    m_doneButton = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done,
                                               [this](platform::BarButtonItem *) { donePressed(); }, this);
    navigationItem()->setRightBarButtonItem(m_doneButton);
    m_sections.clear();
    // With a name the template rows are section 1, without it section 0. The row handlers
    // therefore test m_needName together with the section number.
    if (m_needName)
        m_sections << QStringList{filterNameRow};
    QStringList types;
    for (const QVariant &entry : filterTemplate())
        types << entry.toMap().value(FilterTemplate::typeKey).toString();
    m_sections << types;
    // The sections are complete before the table gets its data source, since the row counts and
    // cells are read from them.
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    tableView()->reloadData();
    updateUI();
}

void FiltersChooser::updateUI()
{
    // Done is available only while at least one key is stored, so an empty filter cannot be
    // submitted with it. The button does not exist before viewDidLoad, hence the null test.
    if (m_doneButton)
        m_doneButton->setEnabled(!m_filterItems.isEmpty());
    // Called for its side effect on the placeholder, whose text depends on the conditions and is
    // set together with the colours.
    applicationThemeDidChange();
}

void FiltersChooser::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    auto &themes = FVThemeManager::sharedManager();
    m_textField->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
    m_textField->setPlaceholder(placeholder());
    m_textField->setPlaceholderColor(themes.colorForKey(ThemeKey::PlaceholderTextColor, applicationTheme()));
}

int FiltersChooser::numberOfRowsInSection(platform::TableView *, int section)
{
    return static_cast<int>(m_sections.value(section).size());
}

platform::TableViewCell *FiltersChooser::cellForRowAtIndexPath(platform::TableView *tableView,
                                                               const platform::IndexPath &indexPath)
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    // Reuse identifiers begin with a value looked up for the theme, which keeps apart the cells of
    // themes whose values differ.
    const QString base = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    const QString key = m_sections.value(indexPath.section()).value(indexPath.row());
    if (key == filterNameRow && m_needName && indexPath.section() == 0)
        return TextFieldRow::makeCell(m_textField, tableView->rowHeight(), base + QStringLiteral("kFVFilterNameIdentifier"), theme);
    const QString identifier = base + QStringLiteral("kFVFilterItemIdentifier");
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = DisclosureCell::make(identifier, theme);
    // Runs for dequeued cells as well as new ones, because a reused cell may still carry colours
    // from an earlier theme.
    DisclosureCell::applyTextColors(*cell, theme);
    const QVariantMap entry = FilterTemplate::entryForType(filterTemplate(), key);
    cell->textLabel()->setText(entry.value(FilterTemplate::titleKey).toString());
    // A missing key and a key with an empty list both read as "Any".
    const QVariantList objects = m_filterItems.value(key).toList();
    cell->detailTextLabel()->setText(objects.isEmpty() ? platform::localized(QStringLiteral("Any"))
                                                       : filterDescriptionForTemplate(entry, objects, true));
    return cell;
}

void FiltersChooser::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The name row is edited in place through its text field, so a tap there opens no chooser.
    if (m_needName && indexPath.section() == 0)
        return;
    filterItemPressed(m_sections.value(indexPath.section()).value(indexPath.row()));
}

void FiltersChooser::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell,
                                          const platform::IndexPath &)
{
    TextFieldRow::release(m_textField, cell);
}

// Collects what the chooser kinds need from the entry and the stored values, then creates the one
// whose class matches. The key travels along as a tag or in a lambda, so that the answer reaches
// the right row. An unknown key gives an empty entry, which matches no class, and nothing is
// opened.
void FiltersChooser::filterItemPressed(const QString &key)
{
    const QVariantMap entry = FilterTemplate::entryForType(filterTemplate(), key);
    // A key stored with an empty list still counts as present, so the choosers receive !hasCurrent
    // and not current.isEmpty().
    const bool hasCurrent = m_filterItems.contains(key);
    const QVariantList current = m_filterItems.value(key).toList();
    const QString className = entry.value(FilterTemplate::classKey).toString();
    const QVariant values = FilterTemplate::valueList(entry);
    const QVariant notSpecified = FilterTemplate::notSpecifiedValue(entry);
    const QString displayKey = entry.value(FilterTemplate::displayKeyKey).toString();
    platform::ViewController *next = nullptr;
    if (className == FilterTemplate::chooserClass) {
        auto *chooser = new Chooser(values.toList(), displayKey, entry.value(FilterTemplate::iconKeyKey).toString(),
                                    current, notSpecified, !hasCurrent, this, key);
        chooser->setCanSelectAny(true);
        chooser->setMultiselection(entry.value(FilterTemplate::isMultiselectionKey).toBool());
        next = chooser;
    } else if (className == FilterTemplate::rangeClass) {
        // A range is kept as a list around one map with both ends. With nothing stored the map is
        // empty, and the chooser receives invalid variants for its ends.
        const QVariantMap last = current.isEmpty() ? QVariantMap() : current.last().toMap();
        next = new FVRangeChooserViewController(last.value(fromKey), last.value(toKey), notSpecified, !hasCurrent,
                                                values.toList(), displayKey, this, key);
    } else if (className == FilterTemplate::textFieldClass) {
        auto *chooser = new ChooserWithTextField(
            [this, key, notSpecified](const QString &text, bool notSpecifiedChosen) {
                // The not-specified value wins over typed text. If the entry has no such value the
                // flag is ignored, and empty text then removes the condition.
                if (notSpecifiedChosen && notSpecified.isValid())
                    storeResult(key, QVariantList{notSpecified});
                else if (!text.isEmpty())
                    storeResult(key, QVariantList{text});
                else
                    storeResult(key, std::nullopt);
            },
            true);
        if (!current.isEmpty())
            chooser->setText(current.first().toString());
        chooser->setPlaceholder(platform::localized(QStringLiteral("(custom condition)")));
        chooser->setFixedValues(values.toStringList());
        next = chooser;
    } else if (className == FilterTemplate::dateClass) {
        const QVariantMap last = current.isEmpty() ? QVariantMap() : current.last().toMap();
        auto dateOf = [&last](const QString &name) -> OptionalDate {
            const QVariant seconds = last.value(name);
            // An absent end has to stay empty, as converting it would show a date in 1970.
            return seconds.isValid() ? OptionalDate(dateFromSeconds(seconds)) : std::nullopt;
        };
        const OptionalDate notSpecifiedDate =
            notSpecified.isValid() ? OptionalDate(notSpecified.toDateTime()) : std::nullopt;
        // dateChooser gets no tag, so the key waits here until the answer arrives. Opening another
        // date row overwrites it.
        m_dateKey = key;
        next = new FVDateChooserViewController(dateOf(fromKey), dateOf(toKey), notSpecifiedDate, this);
    } else if (className == FilterTemplate::textEditorClass) {
        auto *editor = new TextEditor(current.isEmpty() ? QString() : current.last().toString(),
                                      [this, key](const QString &text) {
                                          // Clearing the text removes the condition instead of
                                          // storing an empty string, which would still enable
                                          // Done.
                                          storeResult(key, text.isEmpty() ? std::nullopt
                                                                           : std::optional(QVariantList{text}));
                                      });
        editor->setIsMultiline(true);
        next = editor;
    }
    if (!next)
        return;
    next->setTitle(entry.value(FilterTemplate::titleKey).toString());
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(next, true);
}

void FiltersChooser::storeResult(const QString &key, const std::optional<QVariantList> &values)
{
    // No value list means no condition, so the key goes away altogether. Both the test for Done
    // and the single-condition test in placeholder() count keys and rely on this.
    if (values)
        m_filterItems.insert(key, *values);
    else
        m_filterItems.remove(key);
    // The map is changed before this point because the button state, the placeholder and the row
    // texts are all computed from it.
    updateUI();
    tableView()->reloadData();
    if (platform::NavigationController *navigation = navigationController())
        navigation->popToViewController(this, true);
}

void FiltersChooser::chooser(Chooser *, const QVariantList &choosedItems, bool any, const QVariant &tag)
{
    // The tag is the key that filterItemPressed gave the chooser. With any set, the items that
    // come along are ignored.
    storeResult(tag.toString(), any ? std::nullopt : std::optional(choosedItems));
}

void FiltersChooser::rangeChooser(FVRangeChooserViewController *, const QVariant &from, const QVariant &to,
                                  const QVariant &notSpecifiedItem, bool any, const QVariant &tag)
{
    // The answers are tested in order of precedence: any removes the condition, a not-specified
    // item fills both ends, and a plain range needs both ends valid. With only one valid end
    // nothing is stored and this method closes nothing, so the earlier condition stays.
    const QString key = tag.toString();
    if (any)
        storeResult(key, std::nullopt);
    else if (notSpecifiedItem.isValid())
        storeResult(key, QVariantList{QVariantMap{{fromKey, notSpecifiedItem}, {toKey, notSpecifiedItem}}});
    else if (from.isValid() && to.isValid())
        storeResult(key, QVariantList{QVariantMap{{fromKey, from}, {toKey, to}}});
}

void FiltersChooser::dateChooser(FVDateChooserViewController *, const OptionalDate &choosedDate1,
                                 const OptionalDate &andDate2, const OptionalDate &notSpecifiedDate)
{
    if (notSpecifiedDate) {
        // The sentinel keeps its fraction so it matches the stored form exactly.
        const double seconds = static_cast<double>(notSpecifiedDate->toMSecsSinceEpoch()) / 1000.0;
        // A value at 1500 ms is stored as 1.5, and dateFromSeconds turns that back into 1500 ms
        // for the comparison in filterDescriptionForTemplate. Both ends get it, so looking at one
        // of them is enough to recognise it.
        storeResult(m_dateKey, QVariantList{QVariantMap{{fromKey, seconds}, {toKey, seconds}}});
    } else if (choosedDate1 && andDate2) {
        // Integer division truncates toward zero, as whole seconds must.
        const qint64 from = choosedDate1->toMSecsSinceEpoch() / 1000;
        // An end at 1999 ms is stored as 1; the part of a second is dropped.
        const qint64 to = andDate2->toMSecsSinceEpoch() / 1000;
        storeResult(m_dateKey, QVariantList{QVariantMap{{fromKey, from}, {toKey, to}}});
    } else {
        // One missing end removes the condition here, whereas rangeChooser leaves the stored value
        // alone in that case.
        storeResult(m_dateKey, std::nullopt);
    }
}

bool FiltersChooser::textFieldShouldReturn(platform::TextField *textField)
{
    // Return only gives up the keyboard; the name is read from the field when Done is pressed.
    textField->resignFirstResponder();
    return true;
}

// Mirrors filterItemPressed: the entry's class tells how the stored list is laid out, so a change
// to what is stored there must be followed here. isForCell matters only for yes/no entries,
// because a bare "Yes" makes sense beside the row's title but not as the name of a filter.
QString FiltersChooser::filterDescriptionForTemplate(const QVariantMap &entry, const QVariantList &objects,
                                                     bool isForCell)
{
    if (objects.isEmpty())
        return {};
    const QString className = entry.value(FilterTemplate::classKey).toString();
    const QVariant notSpecified = FilterTemplate::notSpecifiedValue(entry);
    if (className == FilterTemplate::rangeClass) {
        const QVariantMap last = objects.last().toMap();
        // rangeChooser writes the not-specified item into both ends, so testing the start is
        // enough.
        if (notSpecified.isValid() && notSpecified == last.value(fromKey))
            return notSpecifiedText();
        const QString displayKey = entry.value(FilterTemplate::displayKeyKey).toString();
        // With a displayKey each end is a map and the text is one of its fields; without one the
        // end is a plain value.
        auto textOf = [&](const QString &end) {
            const QVariant value = last.value(end);
            return displayKey.isEmpty() ? value.toString() : value.toMap().value(displayKey).toString();
        };
        return rangeDescription(textOf(fromKey), textOf(toKey));
    }
    if (className == FilterTemplate::dateClass) {
        const QVariantMap last = objects.last().toMap();
        const QDateTime from = dateFromSeconds(last.value(fromKey));
        const QDateTime to = dateFromSeconds(last.value(toKey));
        if (notSpecified.isValid() && notSpecified.toDateTime() == from)
            return notSpecifiedText();
        // The short format leaves out the time of day, so two moments on the same day produce the
        // same text and rangeDescription shows a single date.
        const QLocale locale;
        return rangeDescription(locale.toString(from.date(), QLocale::ShortFormat),
                                locale.toString(to.date(), QLocale::ShortFormat));
    }
    if (className == FilterTemplate::textFieldClass) {
        const QVariant first = objects.first();
        // The comparison is with a bare value and not a map, which is how the text field answer is
        // stored.
        return notSpecified.isValid() && first == notSpecified ? notSpecifiedText() : first.toString();
    }
    // Yes/no entries are recognised by their selector, not by their class. With a title "T" and
    // the answer "Yes" the cell reads "Yes" and the placeholder "T: Yes".
    if (entry.value(FilterTemplate::selectorKey).toString() == FilterTemplate::boolSelector) {
        const QString answer = objects.first().toMap().value(nameLocalizedKey).toString();
        return isForCell ? answer
                         : platform::withArguments(QStringLiteral("%@: %@"), {entry.value(FilterTemplate::titleKey).toString(), answer});
    }
    // What is left is a list of chosen items. Maps contribute their localized name and plain
    // values, such as the editor's text, their string form, so items A and B read "A, B".
    QStringList parts;
    for (const QVariant &object : objects)
        parts << (object.typeId() == QMetaType::QVariantMap ? object.toMap().value(nameLocalizedKey).toString()
                                                            : object.toString());
    return parts.join(QStringLiteral(", "));
}

// A single condition describes itself well enough to serve as the filter's name. With none, with
// several, or with one whose list is empty, the numbered name is used.
QString FiltersChooser::placeholder()
{
    if (m_filterItems.size() == 1) {
        const QString key = m_filterItems.firstKey();
        const QVariantList objects = m_filterItems.first().toList();
        if (!objects.isEmpty())
            return filterDescriptionForTemplate(FilterTemplate::entryForType(filterTemplate(), key), objects, false);
    }
    return automaticName();
}

// The first "Filter N" no other saved filter uses; the edited filter's own name is free.
QString FiltersChooser::automaticName()
{
    const QVariantList saved = UserDefaultsManager::sharedManager().defs().value(QStringLiteral("all_filters")).toList();
    const QString sourceUuid = m_filter ? m_filter->value(FilterModel::uuidKey).toString() : QString();
    QSet<QString> taken;
    for (const QVariant &value : saved) {
        const QVariantMap other = value.toMap();
        // The edited filter is recognised by equal content or, if it has a uuid, by that. Without
        // this skip a filter already called "Filter 1" would block its own name and become "Filter
        // 2".
        if (m_filter && (other == *m_filter
                         || (!sourceUuid.isEmpty() && other.value(FilterModel::uuidKey).toString() == sourceUuid)))
            continue;
        // Only placeholders are collected, so a typed name does not reserve a number. A filter
        // without a placeholder adds an empty string, which no generated name equals.
        taken.insert(other.value(FilterModel::filterPlaceholderKey).toString());
    }
    const QString word = platform::localized(QStringLiteral("Filter"));
    // The loop ends because the set is finite: with "Filter 1" and "Filter 3" taken, it returns
    // "Filter 2".
    for (qint64 number = 1;; ++number) {
        const QString name = QStringLiteral("%1 %2").arg(word).arg(number);
        if (!taken.contains(name))
            return name;
    }
}

void FiltersChooser::donePressed()
{
    // The result starts as a new map, so a field of the edited filter survives only if it is
    // carried over below.
    QVariantMap result{{FilterModel::filterItemsKey, m_filterItems}};
    // Either the name or the placeholder is written, not both. The list of filters shows the name
    // and falls back on the placeholder when there is none.
    if (!m_textField->text().isEmpty())
        result.insert(FilterModel::filterNameKey, m_textField->text());
    else
        result.insert(FilterModel::filterPlaceholderKey, placeholder());
    const QString uuid = m_filter ? m_filter->value(FilterModel::uuidKey).toString() : QString();
    // An existing uuid is kept, as the list uses it to find the filter again and to remember which
    // one is selected.
    result.insert(FilterModel::uuidKey, uuid.isEmpty() ? platform::generateUUID() : uuid);
    // Written on each Done, whether or not the conditions differ from before.
    result.insert(FilterModel::dataChangedKey, Toolbox::serviceStringWithDate(QDateTime::currentDateTime()));
    // A filter the service has not had yet stays offline, or a load before the upload drops it;
    // conditions this device cannot read go back to the service unchanged.
    if (!m_filter || m_filter->value(FilterModel::offlineKey).toBool())
        result.insert(FilterModel::offlineKey, true);
    if (m_filter && m_filter->contains(FilterModel::unreadPredicatesKey))
        result.insert(FilterModel::unreadPredicatesKey, m_filter->value(FilterModel::unreadPredicatesKey));
    if (m_callback)
        m_callback(result);
}

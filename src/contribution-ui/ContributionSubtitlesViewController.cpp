/*
 * Edits the subtitle languages of a title, or records that it has none. The state is the ordered
 * list m_choosedItems and the flag m_noSubtitles; m_sectionTypes is derived from the list and must
 * be rebuilt whenever the list becomes empty or stops being so. Add opens the chooser, which
 * prepareForSegue fills and whose answer replaces the list before the editor reappears and
 * reloads. The switch and the toolbar buttons keep languages and the flag from being set together.
 * fillCollectionItem writes both to the collection item.
 */
#include "contribution-ui/ContributionSubtitlesViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution/model/ContributionRowModel.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

namespace {

constexpr double languagesHeaderHeight = 28;

} // namespace

ContributionSubtitlesViewController::ContributionSubtitlesViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionSubtitlesViewController::~ContributionSubtitlesViewController() = default;

void ContributionSubtitlesViewController::loadView()
{
    platform::TableView *table = nullptr;
    const QString switchIdentifier = switchCellIdentifier();
    // The switch cell is registered while the table is being made, so it is known before the first
    // row is requested. The lambda holds its own copy of the identifier.
    setView(ContributionEditableList::makeRootWithTable(table, this, this, 50, [switchIdentifier](platform::TableView *made) {
        made->registerCell(switchIdentifier, [] { return new ContributionWithSwitchTableViewCell; });
    }));
    // A language row opens nothing, so a tap would only leave it highlighted.
    table->setAllowsSelectionDuringEditing(false);
    setTableView(table);
}

// loadView registers the switch cell under this identifier and cellForRowAtIndexPath dequeues by
// it, so both have to take it from here.
QString ContributionSubtitlesViewController::switchCellIdentifier() const
{
    return ContributionWithSwitchTableViewCell::nibName + FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
}

void ContributionSubtitlesViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    // The toolbar has to exist before updateContributeButtonState, which skips buttons that are
    // still null and would leave them in their initial state.
    m_toolbar = ContributionEditableList::setupToolbarItems(this, [this] { addDidTap(); }, [this] { resetToDefaultsDidTap(); });
    applicationThemeDidChange();
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionSubtitlesViewController::viewWillAppear(bool animated)
{
    BaseContributionViewController::viewWillAppear(animated);
    // The table stays in editing mode so that languages can be deleted and reordered at any time;
    // canEditRowAtIndexPath exempts the switch row.
    tableView()->setEditing(true);
    // This is where a new choice becomes visible: the chooser's callback just stores the list and
    // pops back to this screen.
    reloadSections();
    updateContributeButtonState();
    ContributionEditableList::setToolbarShown(this, true, animated);
}

void ContributionSubtitlesViewController::viewWillDisappear(bool animated)
{
    BaseContributionViewController::viewWillDisappear(animated);
    ContributionEditableList::setToolbarShown(this, false, animated);
}

void ContributionSubtitlesViewController::addDidTap()
{
    performSegueWithIdentifier(ContributionChooserViewController::segueIdentifier, this);
}

// Back to the state with neither languages nor the flag, in which Contribute and Reset are
// disabled and Add is enabled.
void ContributionSubtitlesViewController::resetToDefaultsDidTap()
{
    m_noSubtitles = false;
    m_choosedItems.clear();
    reloadSections();
    updateContributeButtonState();
}

// With languages, the sections are language at 0 and the switch at 1; without them, the switch
// moves up to 0. Section numbers are therefore not fixed, and the table methods ask
// isLanguageSection.
void ContributionSubtitlesViewController::rebuildSectionTypes()
{
    m_sectionTypes.clear();
    if (!m_choosedItems.isEmpty())
        m_sectionTypes.append(SectionType::language);
    m_sectionTypes.append(SectionType::noSubtitle);
}

void ContributionSubtitlesViewController::reloadSections()
{
    rebuildSectionTypes();
    // Own copies: the chooser's rows are the model's, rebuilt on every read.
    for (ContributionSelectRowModelPtr &row : m_choosedItems)
        row = ContributionRowModel::make(row->title(), row->value(), row->iconName());
    // The list may change before the view is loaded; the first appearance then does the reload.
    if (isViewLoaded())
        tableView()->reloadData();
}

// Contributing needs an answer, either a language or the flag. Add is blocked while the flag is
// on, so no language can join it. Reset is available as soon as there is something to clear.
void ContributionSubtitlesViewController::updateContributeButtonState()
{
    const bool hasLanguages = !m_choosedItems.isEmpty();
    setContributeButtonEnabled(hasLanguages || m_noSubtitles);
    if (m_toolbar.add)
        m_toolbar.add->setEnabled(!m_noSubtitles);
    if (m_toolbar.resetAllValues)
        m_toolbar.resetAllValues->setEnabled(m_noSubtitles || hasLanguages);
}

void ContributionSubtitlesViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    // Null for segues that do not lead to the chooser, such as help, which need no further setup.
    ContributionChooserViewController *chooser = ContributionScreenParts::chooserOfSegue(segue, this);
    if (!chooser)
        return;
    ContributionSelectRowModels items;
    // Languages already chosen are handed over separately. With A, B and C on offer and B chosen,
    // items receives A and C, and B goes in through setChoosedItems. Rows are matched by title
    // because the model's row objects are new on every read, so pointers would not match.
    for (const ContributionSelectRowModelPtr &row : contributionMainModel()->selectionValues())
        if (ContributionScreenParts::indexOfTitle(m_choosedItems, row) < 0)
            items.append(row);
    chooser->setItems(items);
    chooser->setMultiselection(contributionMainModel()->isMultiselection());
    chooser->setShowIcons(false);
    chooser->setShowDoneButton(true);
    chooser->setChoosedItems(m_choosedItems);
}

void ContributionSubtitlesViewController::contributionChooserViewController(ContributionChooserViewController *,
                                                                            const ContributionSelectRowModels &choosedItems)
{
    // Set before the pop: the editor's appearance rebuilds the sections from it.
    m_choosedItems = choosedItems;
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

// Turning the switch on drops the languages, and the reload removes their section; the list must
// be cleared first, as the sections are rebuilt from it. Turning it off needs no reload: the list
// was already empty, so the sections stay the same.
void ContributionSubtitlesViewController::acceptSwitchValueDidChange(bool isOn)
{
    m_noSubtitles = isOn;
    m_choosedItems.clear();
    if (isOn)
        reloadSections();
    updateContributeButtonState();
}

// An index out of range counts as not a language section, so callers can pass what the table gives
// them without checking it first.
bool ContributionSubtitlesViewController::isLanguageSection(int section) const
{
    return section >= 0 && section < m_sectionTypes.size() && m_sectionTypes.at(section) == SectionType::language;
}

int ContributionSubtitlesViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // Needed because isLanguageSection also answers false for an unknown section, which would
    // otherwise report one row. With three languages, sections 0, 1 and 2 give 3, 1 and 0 rows.
    if (section < 0 || section >= m_sectionTypes.size())
        return 0;
    return isLanguageSection(section) ? int(m_choosedItems.size()) : 1;
}

QString ContributionSubtitlesViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    return isLanguageSection(section) ? platform::localized(QStringLiteral("Subtitles")) : QString();
}

platform::View *ContributionSubtitlesViewController::viewForHeaderInSection(platform::TableView *tableView, int section)
{
    const QString title = titleForHeaderInSection(tableView, section);
    return title.isEmpty() ? nullptr : ContributionScreenParts::makePlainHeader(*this, tableView, title, languagesHeaderHeight);
}

// Depends on the same title as viewForHeaderInSection, so a section has both a header view and a
// height, or neither.
std::optional<double> ContributionSubtitlesViewController::heightForHeaderInSection(platform::TableView *tableView, int section)
{
    if (titleForHeaderInSection(tableView, section).isEmpty())
        return std::nullopt;
    return languagesHeaderHeight;
}

platform::TableViewCell *ContributionSubtitlesViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                   const platform::IndexPath &indexPath)
{
    if (!isLanguageSection(indexPath.section())) {
        auto *cell = ViewHelpers::dequeueReusableCell<ContributionWithSwitchTableViewCell>(tableView, indexPath, switchCellIdentifier());
        cell->titleLabel()->setText(platform::localized(QStringLiteral("The title does not contain any subtitles")));
        // Set on every pass, since the cell may be recycled and the controller holds the real
        // value. As the cell's delegate, the controller hears of changes in
        // acceptSwitchValueDidChange.
        cell->acceptSwitch()->setOn(m_noSubtitles);
        cell->setDelegate(this);
        return cell;
    }
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    // The suffix keeps language cells apart from other cells that use the theme's identifier.
    // Colours and fonts are set once at creation, text and icon each time.
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier) + QStringLiteral("_language");
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    }
    const ContributionSelectRowModelPtr &row = m_choosedItems.at(indexPath.row());
    cell->textLabel()->setText(row->title());
    // The fallback icon, kept when the row names no icon, names an empty one, or names one that
    // cannot be loaded.
    platform::Image image = platform::Image::named(QStringLiteral("other"));
    if (const std::optional<QString> icon = row->iconName(); icon && !icon->isEmpty())
        if (const platform::Image named = platform::Image::named(*icon); !named.isNull())
            image = named;
    cell->imageView()->setImage(image);
    return cell;
}

bool ContributionSubtitlesViewController::canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    return isLanguageSection(indexPath.section());
}

bool ContributionSubtitlesViewController::canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    return isLanguageSection(indexPath.section());
}

// A language can be dropped only within its own section. Dragging row 1 of section 0 over section
// 1 returns section 0, row 1, so it goes back to where it started.
platform::IndexPath ContributionSubtitlesViewController::targetIndexPathForMoveFromRowAtIndexPath(platform::TableView *,
                                                                                                  const platform::IndexPath &source,
                                                                                                  const platform::IndexPath &proposed)
{
    return proposed.section() == source.section() ? proposed : source;
}

void ContributionSubtitlesViewController::moveRowAtIndexPath(platform::TableView *, const platform::IndexPath &from,
                                                             const platform::IndexPath &to)
{
    // The order of m_choosedItems is the order saved later, so the list has to follow the move the
    // table shows.
    if (isLanguageSection(from.section()) && from.section() == to.section())
        ContributionEditableList::moveItem(m_choosedItems, from, to);
}

void ContributionSubtitlesViewController::commitEditingStyle(platform::TableView *tableView,
                                                             platform::TableViewCell::EditingStyle style,
                                                             const platform::IndexPath &indexPath)
{
    if (style == platform::TableViewCell::EditingStyle::Delete && isLanguageSection(indexPath.section())) {
        // removeAt needs an index inside the list, so a row that does not fit is reported first.
        if (indexPath.row() < 0 || indexPath.row() >= m_choosedItems.size())
            ContributionEditableList::failWrongIndexPath(this, indexPath);
        // The last language goes with its section, in the same batch.
        tableView->performBatchUpdates([&] {
            // The list changes inside the batch so that its row counts agree with the table's once
            // the batch ends. Deleting one of two languages removes a row. Deleting the last one
            // (before is 1) also drops the language entry from m_sectionTypes and section 0 from
            // the table, leaving the switch as the sole section.
            const qsizetype before = m_choosedItems.size();
            m_choosedItems.removeAt(indexPath.row());
            tableView->deleteRowsAtIndexPaths({indexPath}, platform::TableView::RowAnimation::Automatic);
            if (before == 1) {
                rebuildSectionTypes();
                tableView->deleteSections({indexPath.section()}, platform::TableView::RowAnimation::Automatic);
            }
        });
    }
    // After the last language is deleted this disables Contribute again, unless the flag is set.
    updateContributeButtonState();
}

void ContributionSubtitlesViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList names;
    // Each language becomes a map with its name, in the order shown on screen. Rows whose value is
    // not a string are skipped.
    for (const ContributionSelectRowModelPtr &row : m_choosedItems)
        if (row->value().typeId() == QMetaType::QString)
            names.append(QVariantMap{{QStringLiteral("name"), row->value().toString()}});
    // The first key takes the list and the last one the flag, so the row's model has to name two
    // different keys. Both are written each time: with the switch on, an empty list and true,
    // which replaces languages saved earlier.
    collectionItem()->setDataValue(names, keys.first());
    collectionItem()->setDataValue(QVariant(m_noSubtitles), keys.last());
}

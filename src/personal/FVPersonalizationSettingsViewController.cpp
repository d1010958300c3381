/*
 * Shows a setting and its related editors as a table described by data: generateTableContent
 * builds one dictionary per section, and row counts, titles, cells and taps are answered from
 * m_tableContent through the same keys. Section type 0 holds the choices, type 1 the record kinds.
 * A tap on a choice stores it in TitleDefaultsSettings and redraws the rows whose check mark
 * changes; a tap on a kind sets up a PersonalDataEditorViewController and pushes it, and the
 * editor's done callback pops it again. The current choice is not part of the table content: cells
 * read it from the settings when they are filled.
 */
#include "personal/FVPersonalizationSettingsViewController.h"
#include "personal/PersonalScreens.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>

namespace {

const QString kPersonalizationType = QStringLiteral("personalizationType");
const QString kCollectionItemType = QStringLiteral("collectionItemType");
const QString kTitle = QStringLiteral("title");
const QString kSectionType = QStringLiteral("sectionType");
const QString kRows = QStringLiteral("rows");
const QString kHeader = QStringLiteral("header");
const QString kFooter = QStringLiteral("footer");

// The English text itself is the lookup key. fromLatin1 turns each byte into one character, so the
// literals have to stay plain ASCII; an accented letter in UTF-8 would become two characters and
// no longer match its key.
QString localizedText(const char *text)
{
    return platform::localized(QString::fromLatin1(text));
}

} // namespace

FVPersonalizationSettingsViewController::FVPersonalizationSettingsViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
    // Built here as well as in viewDidLoad, so tableContent() already has its sections before the
    // view is loaded.
    m_tableContent = generateTableContent();
}

// The section type, not the position, tells cells and taps how to treat a row. The choices must
// still come first, because reloadTableContentAnimated looks for them in section 0. The numbers 0,
// 1 and 2 are the values that get stored, and setupPersonalDataEditorViewController tests for 2,
// so they can't be renumbered here alone.
QVariantList FVPersonalizationSettingsViewController::generateTableContent()
{
    const auto choice = [](const char *title, qint64 type) {
        return QVariantMap{{kTitle, localizedText(title)}, {kPersonalizationType, type}};
    };
    // The kind is held as an int in the map and cast back to CollectionItemType when the row is
    // tapped.
    const auto kind = [](const char *title, CollectionItemType type) {
        return QVariantMap{{kTitle, localizedText(title)}, {kCollectionItemType, int(type)}};
    };
    return {
        QVariantMap{{kSectionType, 0},
                    {kFooter, localizedText("Prompt for personalization configures if you would like to add personal information such as "
                                 "purchase details, notes and location when adding titles.")},
                    {kRows, QVariantList{choice("Disabled", 0), choice("Group only", 1), choice("Enabled", 2)}}},
        QVariantMap{{kSectionType, 1},
                    {kHeader, localizedText("Prompt for Personalization Customization")},
                    {kRows, QVariantList{kind("Disc Titles Configuration", CollectionItemType::DiscTitle),
                                         kind("Movie Titles Configuration", CollectionItemType::Movie),
                                         kind("TV Series Configuration", CollectionItemType::TVSeries)}}},
    };
}

void FVPersonalizationSettingsViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    // A title already given to the screen is kept; the default one is set only when there is none.
    if (title().isEmpty())
        navigationItem()->setTitle(localizedText("Prompt for Personalization"));
    reloadTableContentAnimated(false);
    applicationThemeDidChange();
}

// A record kind's row stays selected while its editor is open, since didSelectRowAtIndexPath
// returns before its deselect call in that case. The selection is cleared here instead.
void FVPersonalizationSettingsViewController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Coming back from the editor.
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void FVPersonalizationSettingsViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::personalizationSettings);
}

void FVPersonalizationSettingsViewController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded. It can be skipped then, because
    // viewDidLoad calls this method again.
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    tableView()->setBackgroundColor(themes.colorForKey(ThemeKey::MainBackgroundColor, applicationTheme()));
    tableView()->setSeparatorColor(themes.colorForKey(ThemeKey::LineSeparatorColor, applicationTheme()));
    // Cells take their colours when they are created, under an identifier that is asked for by
    // theme, so the rows have to be requested again after a change.
    tableView()->reloadData();
}

// The animated path relies on its caller: the old choice must be in m_previousPersonalizationType
// and the new one already stored. Going from 0 to 2 collects rows 0 and 2 of the first section and
// leaves row 1 untouched. Without animation, or before the view is loaded, neither value matters.
void FVPersonalizationSettingsViewController::reloadTableContentAnimated(bool animated)
{
    m_tableContent = generateTableContent();
    if (!isViewLoaded())
        return;
    if (!animated) {
        tableView()->reloadData();
        return;
    }
    // Only the row losing the check mark and the row gaining it are redrawn, with a fade.
    const qint64 stored = TitleDefaultsSettings::shared().personalizationType();
    QList<platform::IndexPath> changed;
    const QVariantList rows = m_tableContent.value(0).toMap().value(kRows).toList();
    for (int row = 0; row < rows.size(); ++row) {
        const qint64 type = rows.at(row).toMap().value(kPersonalizationType).toLongLong();
        if (type == m_previousPersonalizationType || type == stored)
            changed << platform::IndexPath(0, row);
    }
    tableView()->performBatchUpdates(
        [this, changed] { tableView()->reloadRowsAtIndexPaths(changed, platform::TableView::RowAnimation::Fade); });
}

// The value() calls and the QVariant conversions give empty results for a bad section or row, so
// the caller gets an empty map instead of an out-of-range access.
QVariantMap FVPersonalizationSettingsViewController::rowAt(const platform::IndexPath &indexPath) const
{
    return m_tableContent.value(indexPath.section()).toMap().value(kRows).toList().value(indexPath.row()).toMap();
}

int FVPersonalizationSettingsViewController::numberOfSections(platform::TableView *)
{
    return int(m_tableContent.size());
}

int FVPersonalizationSettingsViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_tableContent.value(section).toMap().value(kRows).toList().size());
}

// A section without a header entry gives an empty string; the first section has only a footer and
// the second only a header.
QString FVPersonalizationSettingsViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    return m_tableContent.value(section).toMap().value(kHeader).toString();
}

QString FVPersonalizationSettingsViewController::titleForFooterInSection(platform::TableView *, int section)
{
    return m_tableContent.value(section).toMap().value(kFooter).toString();
}

platform::TableViewCell *FVPersonalizationSettingsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                       const platform::IndexPath &indexPath)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, theme);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // Colours and fonts belong to the theme and are set once, when no cell with this theme's
    // identifier can be reused.
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier, theme);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
        cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
    }
    // From here on everything is set on each call, because a reused cell still carries the texts
    // and the accessory of its former row.
    const QVariantMap row = rowAt(indexPath);
    cell->textLabel()->setText(row.value(kTitle).toString());
    cell->detailTextLabel()->setText(QString());
    if (m_tableContent.value(indexPath.section()).toMap().value(kSectionType).toInt() == 1) {
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    } else {
        // Compared with the stored setting at fill time, so reloading a row is enough to move the
        // check mark after a new choice is stored.
        const bool chosen = row.value(kPersonalizationType).toLongLong() == TitleDefaultsSettings::shared().personalizationType();
        cell->setAccessoryType(chosen ? platform::TableViewCell::AccessoryType::Checkmark : platform::TableViewCell::AccessoryType::None);
    }
    return cell;
}

void FVPersonalizationSettingsViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QVariantMap row = rowAt(indexPath);
    if (m_tableContent.value(indexPath.section()).toMap().value(kSectionType).toInt() == 1) {
        PersonalDataEditorViewController *editor = PersonalDataEditorViewController::make();
        setupPersonalDataEditorViewController(editor, CollectionItemType(row.value(kCollectionItemType).toInt()));
        // The navigation controller takes the editor over when it is pushed. Without one nothing
        // else would own it, so it is deleted here.
        if (platform::NavigationController *navigation = navigationController())
            navigation->pushViewController(editor, true);
        else
            delete editor;
        return;
    }
    TitleDefaultsSettings &defaults = TitleDefaultsSettings::shared();
    const qint64 type = row.value(kPersonalizationType).toLongLong();
    // Touching the current choice stores nothing.
    if (type != defaults.personalizationType()) {
        // The old choice has to be saved before the setter overwrites it; otherwise the reload
        // could not find the row that loses its check mark.
        m_previousPersonalizationType = defaults.personalizationType();
        defaults.setPersonalizationType(type);
        reloadTableContentAnimated(true);
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

// didSelectRowAtIndexPath calls this on a new editor, before the push. The stored choice is read
// at that moment: with 2 the editor gets itemDefaultsWithFields, with 0 or 1 it gets itemDefaults.
void FVPersonalizationSettingsViewController::setupPersonalDataEditorViewController(PersonalDataEditorViewController *editor,
                                                                                   CollectionItemType collectionItemType)
{
    // Setting the options of a loaded editor also enters editing and rebuilds its bars.
    editor->setOptions(TitleDefaultsSettings::shared().personalizationType() == 2
                           ? PersonalDataEditorViewControllerOptions::itemDefaultsWithFields()
                           : PersonalDataEditorViewControllerOptions::itemDefaults());
    // The editor keeps this callback, so it holds a guarded pointer: if the settings screen is
    // destroyed first, the pointer is null and the callback does nothing.
    QPointer<FVPersonalizationSettingsViewController> self(this);
    editor->setDone([self](platform::ViewController *, const CollectionItemList &, const QList<PersonalDataFieldType> &) {
        if (self)
            self->defaultsEditorDidFinish();
    });
    // Each kind has a key of its own, which keeps the field types of discs, series and movies
    // apart. Changing one of these strings would leave behind what was stored under it.
    switch (collectionItemType) {
    case CollectionItemType::DiscTitle:
        editor->setPersonalDataFieldTypesUserDefaultsKey(QStringLiteral("PersonalDataFieldTypesAddDiscItemDefaultsKey"));
        break;
    case CollectionItemType::TVSeries:
        editor->setPersonalDataFieldTypesUserDefaultsKey(QStringLiteral("PersonalDataFieldTypesAddSerieItemDefaultsKey"));
        break;
    case CollectionItemType::Movie:
        editor->setPersonalDataFieldTypesUserDefaultsKey(QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey"));
        break;
    // The table offers no other kind, but this method is public and can be called with one; the
    // editor then gets no key.
    default:
        editor->setPersonalDataFieldTypesUserDefaultsKey(std::nullopt);
        break;
    }
    editor->setCollectionItemTypes({collectionItemType});
}

// Pops whatever is on top of the navigation stack, which is expected to be the editor that has
// just finished. Without a navigation controller nothing happens.
void FVPersonalizationSettingsViewController::defaultsEditorDidFinish()
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

// The screen has no parent yet; whoever receives it has to take ownership.
platform::ViewController *makePersonalizationSettingsScreen()
{
    return new FVPersonalizationSettingsViewController;
}

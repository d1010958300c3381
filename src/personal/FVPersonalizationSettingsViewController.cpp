#include "personal/FVPersonalizationSettingsViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "settings/UserDefaultsManager.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

const QString kPersonalizationType = QStringLiteral("personalizationType");
const QString kCollectionItemType = QStringLiteral("collectionItemType");
const QString kTitle = QStringLiteral("title");

} // namespace

FVPersonalizationSettingsViewController::FVPersonalizationSettingsViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_asDelegate(this, [](PersonalDataEditorViewControllerDelegate *) {})
{
    m_sections = {
        {{{kPersonalizationType, 0}, {kTitle, platform::localized(QStringLiteral("Disabled"))}},
         {{kPersonalizationType, 1}, {kTitle, platform::localized(QStringLiteral("Group only"))}},
         {{kPersonalizationType, 2}, {kTitle, platform::localized(QStringLiteral("Enabled"))}}},
        {{{kCollectionItemType, int(CollectionItemType::DiscTitle)}, {kTitle, platform::localized(QStringLiteral("Disc Titles"))}},
         {{kCollectionItemType, int(CollectionItemType::Movie)}, {kTitle, platform::localized(QStringLiteral("Movies"))}},
         {{kCollectionItemType, int(CollectionItemType::TVSeries)}, {kTitle, platform::localized(QStringLiteral("TV Series"))}}},
    };
}

void FVPersonalizationSettingsViewController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("Personalization")));
    applicationThemeDidChange();
}

void FVPersonalizationSettingsViewController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::personalizationSettings);
}

int FVPersonalizationSettingsViewController::numberOfSections(platform::TableView *)
{
    return int(m_sections.size());
}

int FVPersonalizationSettingsViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return int(m_sections.value(section).size());
}

platform::TableViewCell *FVPersonalizationSettingsViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                       const platform::IndexPath &indexPath)
{
    FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier);
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    const QVariantMap row = m_sections.value(indexPath.section()).value(indexPath.row());
    cell->textLabel()->setText(row.value(kTitle).toString());
    if (row.contains(kPersonalizationType)) {
        const bool chosen = row.value(kPersonalizationType).toLongLong() == UserDefaultsManager::sharedManager().personalizationType();
        cell->setAccessoryType(chosen ? platform::TableViewCell::AccessoryType::Checkmark : platform::TableViewCell::AccessoryType::None);
    } else {
        cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    return cell;
}

void FVPersonalizationSettingsViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap row = m_sections.value(indexPath.section()).value(indexPath.row());
    if (row.contains(kPersonalizationType)) {
        UserDefaultsManager::sharedManager().setPersonalizationType(row.value(kPersonalizationType).toLongLong());
        tableView->reloadData();
        return;
    }
    PersonalDataEditorViewController *editor = PersonalDataEditorViewController::make();
    setupPersonalDataEditorViewController(editor, CollectionItemType(row.value(kCollectionItemType).toInt()));
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(editor, true);
    else
        delete editor;
}

void FVPersonalizationSettingsViewController::setupPersonalDataEditorViewController(PersonalDataEditorViewController *editor,
                                                                                   CollectionItemType collectionItemType)
{
    // Setting the options of a loaded editor also enters editing and rebuilds its bars.
    editor->setOptions(UserDefaultsManager::sharedManager().personalizationType() == 2
                           ? PersonalDataEditorViewControllerOptions::itemDefaultsWithFields()
                           : PersonalDataEditorViewControllerOptions::itemDefaults());
    editor->setDelegate(m_asDelegate);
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
    default:
        editor->setPersonalDataFieldTypesUserDefaultsKey(std::nullopt);
        break;
    }
    editor->setCollectionItemTypes({collectionItemType});
}

void FVPersonalizationSettingsViewController::personalDataEditorViewControllerDidFinishEditingItems(PersonalDataEditorViewController *,
                                                                                                   const CollectionItemList &,
                                                                                                   const QList<PersonalDataFieldType> &)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

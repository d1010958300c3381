/*
 * Turns the two stored persons settings into the rows, titles and icon tint of a drop-down menu. A
 * row string picks its setting through personsMenuSetting, and that number is then looked up in
 * the row's item list to find the text to show. The same item lists serve the choosers, so their
 * values are also the numbers that get stored.
 */
#include "persons-ui/PersonsDropdownMenuModel.h"

#include "platform/foundation/Localization.h"
#include "settings/PersonsSettings.h"
#include "ui/services/DropdownMenuItems.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>
#include <optional>

namespace {

const QString personsMenuNameKey = QStringLiteral("name");
const QString personsMenuValueKey = QStringLiteral("value");

// The name is localized while the item is built, so titleByRow can return it as it stands.
QVariantMap personsMenuItem(const QString &name, quint64 value)
{
    return {{personsMenuNameKey, platform::localized(name)}, {personsMenuValueKey, value}};
}

// The stored value behind a row; none for a row of another menu.
std::optional<qint64> personsMenuSetting(const QString &row)
{
    const PersonsSettings &defaults = PersonsSettings::shared();
    if (row == PersonsDropdownMenuModel::rowPersonsType)
        return defaults.personsPersonType();
    if (row == PersonsDropdownMenuModel::rowCollectionItemType)
        return defaults.personsCollectionItemType();
    return std::nullopt;
}

} // namespace

QStringList PersonsDropdownMenuModel::menuRows()
{
    return {rowPersonsType, rowCollectionItemType};
}

QVariantList PersonsDropdownMenuModel::personTypeItems()
{
    return {personsMenuItem(QStringLiteral("Any Type"), 0),     personsMenuItem(QStringLiteral("Actor"), 1),
            personsMenuItem(QStringLiteral("Director"), 2),     personsMenuItem(QStringLiteral("Screenwriter"), 3),
            personsMenuItem(QStringLiteral("Producer"), 4),     personsMenuItem(QStringLiteral("Crew"), 5)};
}

// The values are stored numbers, not positions: the last entry sits at index 3 but carries 4, so a
// stored 3 matches no item and gives an empty title.
QVariantList PersonsDropdownMenuModel::colectionItemItems()
{
    return {personsMenuItem(QStringLiteral("Any Item"), 0), personsMenuItem(QStringLiteral("Disc Titles"), 1),
            personsMenuItem(QStringLiteral("TV Series"), 2), personsMenuItem(QStringLiteral("Movie Title"), 4)};
}

QString PersonsDropdownMenuModel::titleByRow(const QString &row)
{
    const std::optional<qint64> value = personsMenuSetting(row);
    if (!value)
        return {};
    // A row with a value is one of the two known ones, so the else branch can only mean
    // rowCollectionItemType. A stored 2 gives "Director" for the first row and "TV Series" for the
    // second, each localized.
    const QVariantList items = row == rowPersonsType ? personTypeItems() : colectionItemItems();
    const QVariant found = dropdownItemWithValue(items, *value);
    return found.isValid() ? found.toMap().value(personsMenuNameKey).toString() : QString();
}

platform::Image PersonsDropdownMenuModel::iconByRow(const QString &)
{
    return platform::Image::named(QStringLiteral("FilterByIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
}

QColor PersonsDropdownMenuModel::iconTintColorByRow(const QString &row)
{
    const std::optional<qint64> value = personsMenuSetting(row);
    // 0 belongs to the "Any" item of both lists, so a tint marks a row that narrows the list.
    if (value && *value != 0)
        return FVThemeManager::sharedManager().colorForKey(ThemeKey::MainGreenColor);
    return {};
}

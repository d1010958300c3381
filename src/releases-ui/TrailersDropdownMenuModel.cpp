/*
 * Builds the titles and icons of the two trailers menu rows. The country row takes both from the
 * stored country map and falls back to a general title and icon, so it stays readable before a
 * country is stored.
 */
#include "releases-ui/TrailersDropdownMenuModel.h"

#include "platform/foundation/Localization.h"
#include "settings/ListViewSettings.h"

#include <QVariant>
#include <QVariantMap>

QString TrailersDropdownMenuModel::titleByRow(const QString &row)
{
    if (row == rowCountry) {
        const QVariant name = ListViewSettings::shared().trailersCountryInfo().value(QStringLiteral("name_localized"));
        // An absent key gives an invalid variant, which is not a string and so leads to "Country";
        // a stored empty string would be shown as it is.
        return name.typeId() == QMetaType::QString ? name.toString() : platform::localized(QStringLiteral("Country"));
    }
    if (row == rowSearchInService)
        return platform::localized(QStringLiteral("Search in Service"));
    return {};
}

platform::Image TrailersDropdownMenuModel::iconByRow(const QString &row)
{
    if (row == rowCountry) {
        const QVariant flag = ListViewSettings::shared().trailersCountryInfo().value(QStringLiteral("icon_name"));
        const QString name = flag.typeId() == QMetaType::QString ? flag.toString() : QStringLiteral("FilterByIcon");
        const platform::Image image = platform::Image::named(name);
        // The rendering mode is set only on an image that was found; a null one goes back
        // unchanged.
        return image.isNull() ? image : image.withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal);
    }
    if (row == rowSearchInService) {
        const platform::Image image = platform::Image::named(QStringLiteral("SearchIcon"));
        return image.isNull() ? image : image.withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    }
    return {};
}

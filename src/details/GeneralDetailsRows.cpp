/*
 * Turns the stored values of a collection item into rows for the details screen, field by field.
 * The single-row builders start from a row of their field type and fill in text, data, title or
 * icon only where the value is usable, so missing data usually gives a bare row and not a missing
 * one. The list builders skip unusable entries and can return an empty list. Where a mode is
 * passed, 1 means editing, which fills or adds rows that normal display leaves bare or out.
 * Results are not kept between calls; preferences and device type are read while a row is built.
 */
#include "details/GeneralDetailsRows.h"

#include "database/VOVovazuduZeridav.h"
#include "ui/services/DetailsDataValues.h"
#include "ui/services/DetailsFormatters.h"
#include "model/CollectionItem.h"
#include "model/CompletenessInfo.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/NumberFormats.h"
#include "settings/Toolbox.h"

namespace GeneralDetailsRows {

namespace {

using DetailsDataValues::countText;
using DetailsDataValues::dictionaries;
using DetailsDataValues::isNumber;
using DetailsDataValues::lookupName;
using DetailsDataValues::names;
using DetailsDataValues::nonEmptyText;
using DetailsDataValues::text;
using DetailsDataValues::tr;
using Field = GeneralDataFieldType::Base;

const QString imdbIcon = QStringLiteral("DetailsIMDBIcon");

// Read from the settings at each call, so a changed preference takes effect the next time rows are
// built.
bool prefersOriginalTitle()
{
    return platform::SettingsStore::standard().value(QStringLiteral("kPreferOriginalTitle")).toBool();
}

// The number check matters because a missing or textual type must match no one, rather than being
// converted to a number first. Type 1 is used for the actor rows and type 2 for the director rows.
bool isPersonOfType(const QVariantMap &entry, qint64 type)
{
    const QVariant value = entry.value(QStringLiteral("type"));
    return isNumber(value) && value.toLongLong() == type;
}

// A title that follows the preference: shown in editing, or when the other one is preferred.
GeneralDetailsRow preferredTitleRow(const CollectionItem &item, Field field, const char *dataKey, bool shown)
{
    GeneralDetailsRow row(field);
    if (shown)
        row.setText(text(item.value(QString::fromLatin1(dataKey))));
    return row;
}

} // namespace

// The field type supplies the data key, so this serves any field shown as plain text. An empty
// string counts as no value.
GeneralDetailsRow textDetailsRow(const CollectionItem &item, const GeneralDataFieldType &fieldType)
{
    GeneralDetailsRow row(fieldType);
    row.setText(nonEmptyText(item.value(fieldType.dataKey())));
    return row;
}

GeneralDetailsRow dateDetailsRow(const CollectionItem &item, const GeneralDataFieldType &fieldType)
{
    GeneralDetailsRow row(fieldType);
    row.setText(DetailsFormatters::titleDateText(item.value(fieldType.dataKey())));
    return row;
}

// The data key is passed separately from the field type. The dollar sign is added only to an
// amount that could be formatted, so a missing one never shows a lone sign.
GeneralDetailsRow amountDetailsRow(const CollectionItem &item, const GeneralDataFieldType &fieldType,
                                   const QString &dataKey)
{
    GeneralDetailsRow row(fieldType);
    // The amounts are dollars whatever the title's country.
    if (auto amount = DetailsFormatters::amountText(item.value(dataKey)))
        row.setText(QLatin1Char('$') + *amount);
    return row;
}

GeneralDetailsRow budgetDetailsRow(const CollectionItem &item)
{
    return amountDetailsRow(item, Field::budget, QStringLiteral("budget"));
}

GeneralDetailsRow revenueDetailsRow(const CollectionItem &item)
{
    return amountDetailsRow(item, Field::revenue, QStringLiteral("revenue"));
}

GeneralDetailsRow runningTimeDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::runningTime);
    const QVariant minutes = item.value(QStringLiteral("running_time"));
    // Zero or a negative number is taken as unknown and leaves the row without text.
    if (isNumber(minutes) && minutes.toLongLong() > 0)
        row.setText(NumberFormats::hoursAndMinutesString(minutes.toLongLong()));
    return row;
}

GeneralDetailsRow countryRunningTimeDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::countryRunningTime);
    const QVariant minutes = item.value(QStringLiteral("country_running_time"));
    // Here any number is formatted, zero included, unlike the general running time above.
    if (isNumber(minutes))
        row.setText(NumberFormats::hoursAndMinutesString(minutes.toLongLong()));
    return row;
}

// Works as a pair with titleDetailsRow. With the original title preferred and a mode other than 1,
// this row has no text and the other one has; with the preference off it is the reverse. In mode 1
// both are filled.
GeneralDetailsRow originalTitleDetailsRow(const CollectionItem &item, int mode)
{
    return preferredTitleRow(item, Field::originalTitle, "original_title", mode == 1 || !prefersOriginalTitle());
}

GeneralDetailsRow titleDetailsRow(const CollectionItem &item, int mode)
{
    return preferredTitleRow(item, Field::title, "title", mode == 1 || prefersOriginalTitle());
}

GeneralDetailsRow countryNameDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::countryName);
    // The text is looked up for display, but the icon name comes from the stored value: "Germany"
    // gives the icon "germany" whatever the user's language.
    if (auto country = nonEmptyText(item.value(QStringLiteral("country_name")))) {
        row.setText(lookupName(*country));
        row.setIconName(country->toLower());
    }
    return row;
}

GeneralDetailsRow settingsCountryNameDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::settingsCountryName);
    if (auto country = nonEmptyText(item.value(QStringLiteral("country_country_name")))) {
        row.setText(lookupName(*country));
        row.setIconName(country->toLower());
    } else {
        // No country chosen for the data: the service gives the release country's. Said in
        // the placeholder style, never as if it were a stored value.
        row.setPlaceholder(tr("Release Country"));
        // Built from the untranslated words, giving "release country", so the icon does not change
        // with the language as the placeholder does.
        row.setIconName(QStringLiteral("Release Country").toLower());
    }
    return row;
}

GeneralDetailsRow settingsLanguageDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::settingsLanguage);
    // The item holds only a language code; the name to show comes from the lookup table, already
    // localized.
    const QVariantMap language = ResourceLookups::languageForCode(item.serviceLanguageCode());
    row.setText(text(language.value(QStringLiteral("name_localized"))));
    return row;
}

GeneralDetailsRow genresDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::genres);
    QStringList genres;
    for (const QString &name : names(dictionaries(item.value(QStringLiteral("genres")))))
        genres.append(lookupName(name));
    if (!genres.isEmpty())
        row.setText(genres.join(QStringLiteral(", ")));
    // Exactly one genre gives the singular. An empty list gives the plural title and no text.
    row.setTitle(tr(genres.size() == 1 ? "Genre" : "Genres"));
    return row;
}

GeneralDetailsRow imdbIdDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::imdbId);
    // "tt0000000" stands for a title the service knows no IMDb entry of.
    const auto identifier = nonEmptyText(item.value(QStringLiteral("imdb_id")));
    if (identifier && *identifier != QLatin1String("tt0000000")) {
        // The id is kept as data and not as text; the icon is what the user sees.
        row.setData(*identifier);
        row.setIconName(imdbIcon);
    }
    return row;
}

GeneralDetailsRow mastered4KDetailsRow(const CollectionItem &item)
{
    GeneralDetailsRow row(Field::mastered4K);
    const QVariant mastered = item.value(QStringLiteral("mastered_in_4K"));
    if (isNumber(mastered) && mastered.toBool())
        row.setText(tr("Mastered in 4K"));
    return row;
}

GeneralDetailsRow connectedDiscTitlesDetailsRow(const CollectionItem &item, int mode)
{
    GeneralDetailsRow row(Field::connectedDiscTitles);
    const qsizetype count = item.connectedDiscTitles().size();
    // Editing shows the count even when it is zero, so the row does not look empty; otherwise zero
    // leaves it without text.
    if (count > 0 || mode == 1)
        row.setText(countText(count, "Disc Title", "Disc Titles"));
    // Only the tablet replaces the title: a disc title includes others, while any other kind of
    // item is connected to them.
    if (Toolbox::isIPad())
        row.setTitle(tr(item.itemType() == CollectionItemType::DiscTitle ? "Includes" : "Connected"));
    return row;
}

// The item is taken as non-const because the info is generated on it. The whole info travels with
// the row as data, next to its title as text.
GeneralDetailsRow completenessDetailsRow(CollectionItem &item)
{
    GeneralDetailsRow row(Field::completeness);
    const CompletenessInfo info = item.generateCompletenessInfo();
    row.setText(info.completenessTitle());
    row.setData(QVariant::fromValue(info));
    return row;
}

// Finds the item's id on the named service, ignoring case. Asked for "imdb" with "IMDb" stored,
// the row is titled "IMDb", carries the id as data and shows the icon instead of text. Without a
// match the row still appears, titled with the name asked for but with no data.
std::optional<GeneralDetailsRow> remoteDetailsRow(const CollectionItem &item, const QString &name)
{
    const QString wanted = name.toLower();
    std::optional<QVariantMap> found;
    for (const QVariantMap &entry : dictionaries(item.value(QStringLiteral("remotes")))) {
        const auto entryName = text(entry.value(QStringLiteral("name")));
        // An entry of the right name but without an id is passed over, so a later one of the same
        // name can still be used. The first complete entry wins.
        if (entryName && entryName->toLower() == wanted && nonEmptyText(entry.value(QStringLiteral("id")))) {
            found = entry;
            break;
        }
    }
    GeneralDetailsRow row(GeneralDataFieldType::remote(name));
    std::optional<QString> identifier;
    if (found) {
        row.setTitle(found->value(QStringLiteral("name")).toString());
        identifier = found->value(QStringLiteral("id")).toString();
        row.setData(*identifier);
    } else {
        row.setTitle(name);
    }
    // The only case without a row: neither the stored entry nor the caller gave a name to show.
    if (row.title().isEmpty())
        return std::nullopt;
    if (row.title().toLower() == QLatin1String("imdb"))
        row.setIconName(imdbIcon);
    else
        row.setText(identifier);
    return row;
}

// Takes the list itself instead of an item, so it can be used for persons from another source.
// Entries without a name or of another type are left out, and the stored order is kept.
QList<GeneralDetailsRow> actorRows(const QVariant &persons)
{
    QList<GeneralDetailsRow> rows;
    // Translated once for the whole list. The "%@" is not a marker that QString::arg understands,
    // hence the plain replacement below.
    const QString roleFormat = tr("as %@");
    for (const QVariantMap &entry : dictionaries(persons)) {
        const auto name = text(entry.value(QStringLiteral("name")));
        if (!name || !isPersonOfType(entry, 1))
            continue;
        GeneralDetailsRow row(Field::person, *name);
        row.setData(*name);
        // The format is copied first because replace changes the string in place, and the next
        // actor needs the marker intact. A role "Anna" gives "as Anna" in English; without a role
        // the title is not set.
        if (auto role = text(entry.value(QStringLiteral("role"))))
            row.setTitle(QString(roleFormat).replace(QStringLiteral("%@"), *role));
        rows.append(row);
    }
    return rows;
}

QList<GeneralDetailsRow> personsDetailsRows(const CollectionItem &item)
{
    return actorRows(item.value(QStringLiteral("persons")));
}

// Normal display gives a row for each named director and may give none. In mode 1 the result is
// always one row.
QList<GeneralDetailsRow> directorsDetailsRows(const CollectionItem &item, int mode)
{
    QList<GeneralDetailsRow> rows;
    for (const QVariantMap &entry : dictionaries(item.value(QStringLiteral("persons")))) {
        const auto name = text(entry.value(QStringLiteral("name")));
        if (!name || !isPersonOfType(entry, 2))
            continue;
        GeneralDetailsRow row(Field::director, *name);
        row.setData(*name);
        rows.append(row);
        // Editing shows the field once, not every director.
        if (mode == 1)
            break;
    }
    // Without any director the field would vanish from the editing list, so a placeholder row
    // stands in for it.
    if (mode == 1 && rows.isEmpty()) {
        GeneralDetailsRow row(Field::director);
        row.setPlaceholder(tr("(no data)"));
        rows.append(row);
    }
    return rows;
}

QList<GeneralDetailsRow> audiotracksDetailsRows(const CollectionItem &item)
{
    QList<GeneralDetailsRow> rows;
    for (const QVariantMap &entry : dictionaries(item.value(QStringLiteral("audiotracks")))) {
        const auto name = text(entry.value(QStringLiteral("name")));
        if (!name)
            continue;
        const QString channels = text(entry.value(QStringLiteral("channels"))).value_or(QString());
        const QString type = text(entry.value(QStringLiteral("type"))).value_or(QString());
        // Trimming removes the joining space when one part is missing: "5.1" with no type gives
        // "5.1", and with both missing the text is empty.
        GeneralDetailsRow row(Field::audiotrack, QString(channels + QLatin1Char(' ') + type).trimmed());
        row.setTitle(lookupName(*name));
        row.setIconName(name->toLower());
        rows.append(row);
    }
    return rows;
}

// Gives rows for the remotes that have no field of their own on the screen. The caller passes the
// types it already handles, so that no service appears twice.
QList<GeneralDetailsRow> additionalRemoteDetailsRows(const CollectionItem &item,
                                                     const QList<GeneralDataFieldType> &excluding)
{
    // Television-listing sites whose ids mean nothing to the user.
    static const QStringList skipped{QStringLiteral("zap2it"), QStringLiteral("tvdb"), QStringLiteral("tmdb"),
                                     QStringLiteral("tv.com")};
    QList<GeneralDetailsRow> rows;
    for (const QVariantMap &entry : dictionaries(item.value(QStringLiteral("remotes")))) {
        const auto name = nonEmptyText(entry.value(QStringLiteral("name")));
        const auto identifier = nonEmptyText(entry.value(QStringLiteral("id")));
        if (!name || !identifier)
            continue;
        const QString lower = name->toLower();
        // Both comparisons use the lower-cased name, so "TVDB" is skipped like "tvdb", and a type
        // in excluding has to equal the one built from the lower-case name.
        if (skipped.contains(lower) || excluding.contains(GeneralDataFieldType::remote(lower)))
            continue;
        GeneralDetailsRow row(GeneralDataFieldType::remote(lower));
        // The title keeps the stored spelling, while the field type above uses the lower-case
        // form.
        row.setTitle(*name);
        row.setData(*identifier);
        if (lower == QLatin1String("imdb"))
            row.setIconName(imdbIcon);
        else
            row.setText(*identifier);
        rows.append(row);
    }
    return rows;
}

} // namespace GeneralDetailsRows

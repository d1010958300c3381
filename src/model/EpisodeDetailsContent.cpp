/*
 * Turns one episode record into nested maps and lists that describe its details table. The static
 * method copies the record's data map, then goes through the sections one after another. Each
 * section that has something to show puts its rows under its own key in the content map and a
 * small descriptor into a separate order list. That list goes in last, under its own key, and is
 * what fixes the display sequence. The small helpers above the method translate labels, convert
 * times and decide whether a stored value counts as present.
 */
#include "model/EpisodeDetailsContent.h"

#include "model/CompletenessInfo.h"
#include "model/EpisodeItem.h"
#include "platform/foundation/Localization.h"
#include "settings/DateCustoms.h"
#include "settings/SettingsServices.h"


namespace {

constexpr qint64 kCompletenessNotComputed = -1;

// Looks a key up through the platform's localization. It is a free function because the class
// below is no QObject and so inherits no tr().
QString tr(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// Converts seconds since 1970, fractions included, to a UTC time: 1.5 becomes 1500 ms. A value
// that is no number converts to 0 and would give the start of 1970, so callers check isPresent
// first.
QDateTime dateOf(const QVariant &seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds.toDouble() * 1000.0), Qt::UTC);
}

// Tells a missing or null entry from a stored one. Zero and the empty string count as present.
bool isPresent(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

// Gives the text only when the variant really holds a string. Numbers are not converted and come
// back as an empty result, and an empty string passes through, so callers still test isEmpty().
QString nonEmptyText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Builds one descriptor for the order list. With a null header the localized key is left out
// altogether, which is how a section without a heading is expressed.
QVariantMap section(const QString &name, const QString &header = {})
{
    QVariantMap entry{{FVCollectionItemDetailsSectionNameKey, name}};
    if (!header.isNull())
        entry.insert(FVCollectionItemDetailsLocalizedSectionNameKey, header);
    return entry;
}

} // namespace

// Emits sections in a fixed sequence: completeness, country and language, personal data, details,
// details in the data country, description, guest actors, report. Country and language is the only
// one added without a condition, so the result has at least that section. Moving a block moves its
// section in the table.
QVariantMap EpisodeDetailsContent::generateDetailsTableContentWithPersonal(
    EpisodeItem &episode, bool personal, bool collapsed, bool allowSelectPersonal, bool allowSelectPersons,
    bool allowSelectConnectedItems, bool showOnDiscConnectedDiscMovieAndSerieItems, const QSizeF &titleLabelSize,
    const QFont &titleLabelFont)
{
    Q_UNUSED(collapsed);
    Q_UNUSED(allowSelectConnectedItems);
    Q_UNUSED(showOnDiscConnectedDiscMovieAndSerieItems);
    Q_UNUSED(titleLabelSize);
    Q_UNUSED(titleLabelFont);

    // One copy serves all direct reads below, while completeness, language code and the English
    // check ask the episode itself.
    const QVariantMap data = episode.data();
    QVariantMap content;
    // QVariantMap sorts by key and forgets insertion order, so the display order has to be kept in
    // a list. Each insert into content needs a matching append here.
    QVariantList order;

    // Completeness: absent reads 0, so only a never-computed -1 hides it.
    if (data.value(QStringLiteral("completeness")).toLongLong() != kCompletenessNotComputed) {
        // The stored number only decides whether the section appears. The row itself is generated
        // afresh from the episode.
        content.insert(FVCollectionItemDetailsCompletenessSectionName,
                       QVariantList{QVariant::fromValue(episode.generateCompletenessInfo())});
        order.append(section(FVCollectionItemDetailsCompletenessSectionName, tr("Completeness")));
    }

    // Country and language.
    const QString countryName = nonEmptyText(data.value(QStringLiteral("country_country_name")));
    // The title is translated, and is used again in the heading of the country details further
    // down.
    const QString countryTitle = countryName.isEmpty() ? tr("Release Country")
                                                       : platform::localized(countryName, QStringLiteral("Database"));
    // Derived from the stored name, not the translated title, so the icon name stays the same in
    // every interface language: "Germany" gives "germany".
    const QString countryIcon = countryName.isEmpty() ? QStringLiteral("release country") : countryName.toLower();
    const QVariantMap language = SettingsServices::current().languageForCode(episode.serviceLanguageCode());
    // The row is shown even when the settings know no localized name for the language; it then has
    // a label but no title value.
    QVariantMap languageRow{{FVCollectionItemDetailsRowKeyDetailValue, tr("Language")}};
    if (language.value(QStringLiteral("name_localized")).isValid())
        languageRow.insert(FVCollectionItemDetailsRowKeyTitleValue, language.value(QStringLiteral("name_localized")));
    QVariantMap countryRow{{FVCollectionItemDetailsRowKeyTitleValue, countryTitle},
                           {FVCollectionItemDetailsRowKeyImageName, countryIcon},
                           {FVCollectionItemDetailsRowKeyDetailValue, tr("Country")}};
    // Without a country the row names what it would hold: drawn grey, never as if it were the value.
    if (countryName.isEmpty())
        countryRow.insert(FVCollectionItemDetailsRowKeyIsGray, true);
    content.insert(FVCollectionItemDetailsSettingsSectionName, QVariantList{countryRow, languageRow});
    order.append(section(FVCollectionItemDetailsSettingsSectionName, tr("Country And Language")));

    // Personal data: the rating.
    if (personal) {
        // The row exists without a stored rating too, so that one can be entered. The custom cell
        // selector is set regardless of allowSelectPersonal, which governs only the action.
        QVariantMap rating{{FVCollectionItemDetailsRowKeyDetailValue, tr("Rating")},
                           {FVCollectionItemDetailsRowKeyCustomCellSelector,
                            QStringLiteral("setRating:forSubcellWithIndex:")}};
        if (allowSelectPersonal)
            rating.insert(FVCollectionItemDetailsRowKeyAction, QStringLiteral("changeRatingInPersonalDataDidPress:"));
        const QVariant stored = data.value(QStringLiteral("_rating"));
        if (isPresent(stored)) {
            // The title is rounded to one decimal while the custom cell gets the stored value
            // unrounded: 7.46 is shown as "7.5" but handed on as 7.46. A stored 0 shows as "0.0".
            rating.insert(FVCollectionItemDetailsRowKeyTitleValue, QString::asprintf("%.1f", stored.toDouble()));
            rating.insert(FVCollectionItemDetailsRowKeyValueForCustomCellSelector, stored);
        }
        content.insert(FVCollectionItemDetailsPersonalDataSectionName, QVariantList{rating});
        order.append(section(FVCollectionItemDetailsPersonalDataSectionName, tr("Personal Data")));
    }

    // General details: dates and the ids on other services (directors join later).
    QVariantList mainRows;
    if (isPresent(data.value(QStringLiteral("first_aired"))))
        mainRows.append(QVariantMap{
            {FVCollectionItemDetailsRowKeyDetailValue, tr("First Aired")},
            {FVCollectionItemDetailsRowKeyTitleValue,
             DateCustoms::stringWithDateMediumFormat(dateOf(data.value(QStringLiteral("first_aired"))))}});
    if (isPresent(data.value(QStringLiteral("first_aired_country"))))
        mainRows.append(QVariantMap{{FVCollectionItemDetailsRowKeyDetailValue, tr("F. A. Country")},
                                    {FVCollectionItemDetailsRowKeyTitleValue,
                                     data.value(QStringLiteral("first_aired_country")).toString()}});
    // Compared with the lower-cased service name, so entries must be written in lower case here to
    // match.
    static const QStringList skippedRemotes{QStringLiteral("tv.com"), QStringLiteral("zap2it"), QStringLiteral("tvdb")};
    for (const QVariant &remote : data.value(QStringLiteral("remotes")).toList()) {
        const QVariantMap entry = remote.toMap();
        const QString name = nonEmptyText(entry.value(QStringLiteral("name")));
        // An id stored as a number yields empty text, and the entry is then skipped like one
        // without an id.
        const QString id = nonEmptyText(entry.value(QStringLiteral("id")));
        if (name.isEmpty() || id.isEmpty() || skippedRemotes.contains(name.toLower()))
            continue;
        QVariantMap row{{FVCollectionItemDetailsRowKeyDetailValue, name}, {FVCollectionItemDetailsRowKeyTitleValue, id}};
        // Only this exact spelling gets the open action and the editing cell; other services get a
        // plain name and id row.
        if (name == QLatin1String("IMDB")) {
            row.insert(FVCollectionItemDetailsRowKeyAction, QStringLiteral("openOnIMDBDidPress:"));
            row.insert(FVCollectionItemDetailsRowKeyCustomCellSelector, QStringLiteral("setIMDBId:forSubcellWithIndex:"));
            row.insert(FVCollectionItemDetailsRowKeyValueForCustomCellSelector, id);
        }
        mainRows.append(row);
    }

    // Persons: directors go to the general details, guest actors to their own section.
    QVariantList directorRows;
    QVariantList actorRows;
    for (const QVariant &person : data.value(QStringLiteral("persons")).toList()) {
        const QVariantMap entry = person.toMap();
        const QVariant name = entry.value(QStringLiteral("name"));
        if (!isPresent(name))
            continue;
        QVariantMap row{{FVCollectionItemDetailsRowKeyTitleValue, name.toString()}};
        if (allowSelectPersons)
            row.insert(FVCollectionItemDetailsRowKeyAction, QStringLiteral("openPersonDidPress:"));
        // Only types 2 and 1 are kept. A missing type reads as 0, so that person appears nowhere.
        const qint64 type = entry.value(QStringLiteral("type")).toLongLong();
        if (type == 2) {
            row.insert(FVCollectionItemDetailsRowKeyDetailValue, tr("Director"));
            directorRows.append(row);
        } else if (type == 1) {
            const QVariant role = entry.value(QStringLiteral("role"));
            // The placeholder is filled after translation, so every translation of this text has
            // to keep "%@". The role "Nurse" gives "as Nurse" in English. Without a role the row
            // has no detail value.
            if (isPresent(role))
                row.insert(FVCollectionItemDetailsRowKeyDetailValue, tr("as %@").replace(QStringLiteral("%@"), role.toString()));
            row.insert(FVCollectionItemDetailsRowKeyLayoutType, 2);
            actorRows.append(row);
        }
    }
    // An episode with directors but no dates or ids still shows its directors in the details.
    mainRows += directorRows;
    // Taken after the directors are appended, and read again below to decide on the report row.
    const bool hasMain = !mainRows.isEmpty();
    if (hasMain) {
        content.insert(FVCollectionItemDetailsMainDataSectionName, mainRows);
        order.append(section(FVCollectionItemDetailsMainDataSectionName, tr("Details")));
    }

    // Details in the data country.
    const QVariant countryFirstAired = data.value(QStringLiteral("country_first_aired"));
    const bool hasCountry = isPresent(countryFirstAired);
    if (hasCountry) {
        content.insert(FVCollectionItemDetailsCountryDataSectionName,
                       QVariantList{QVariantMap{
                           {FVCollectionItemDetailsRowKeyDetailValue, tr("First Aired")},
                           {FVCollectionItemDetailsRowKeyTitleValue,
                            DateCustoms::stringWithDateMediumFormat(dateOf(countryFirstAired))}}});
        // Both arguments go into one arg() call, so a percent sign inside the first text is not
        // mistaken for the second placeholder. For Germany the English heading reads "Details
        // (Germany)".
        order.append(section(FVCollectionItemDetailsCountryDataSectionName,
                             QStringLiteral("%1 (%2)").arg(tr("Details"), countryTitle)));
    }

    // Description.
    const QVariant description = data.value(QStringLiteral("description"));
    if (isPresent(description)) {
        // The grey flag is stored as true or false here, whereas the country row carries it only
        // when true.
        content.insert(FVCollectionItemDetailsDescriptionSectionName,
                       QVariantList{QVariantMap{
                           {FVCollectionItemDetailsRowKeyKey, QStringLiteral("description")},
                           {FVCollectionItemDetailsRowKeyTitleValue, description.toString()},
                           {FVCollectionItemDetailsRowKeyAction, QStringLiteral("openDescriptionDidPress:")},
                           {FVCollectionItemDetailsRowKeyLayoutType, 3},
                           {FVCollectionItemDetailsRowKeyIsGray, episode.isFieldEnglish(QStringLiteral("description"))}}});
        order.append(section(FVCollectionItemDetailsDescriptionSectionName, tr("Description")));
    }

    // The rows were gathered before the details section, but are added only here so that the
    // actors follow the description.
    if (!actorRows.isEmpty()) {
        content.insert(FVCollectionItemDetailsActorsSectionName, actorRows);
        order.append(section(FVCollectionItemDetailsActorsSectionName, tr("Guest Actors")));
    }

    // Offered only when one of the two details sections is shown. A description or guest actors
    // alone do not bring it up.
    if (hasMain || hasCountry) {
        content.insert(FVCollectionItemDetailsReportIncorrectDataSectionName,
                       QVariantList{QVariantMap{{FVCollectionItemDetailsRowKeyTitleValue, tr("Report Incorrect Data")},
                                                {FVCollectionItemDetailsRowKeyAction,
                                                 QStringLiteral("reportIncorrectDataDidPress:")},
                                                {FVCollectionItemDetailsRowKeyLayoutType, 4}}});
        order.append(section(FVCollectionItemDetailsReportIncorrectDataSectionName));
    }

    // Shares the map with the sections, so code that walks all keys of the content must tell this
    // list from section rows.
    content.insert(FVCollectionItemDetailsSectionsOrderKey, order);
    return content;
}

// Keyed decoding of field types and the details rows of the movie fields that need more than a
// plain read of one data key.
#include "model/GeneralDataFieldType.h"

#include "model/CollectionItem.h"
#include "model/DetailsRow.h"
#include "platform/foundation/Localization.h"
#include "settings/NumberFormats.h"

namespace {

using Row = DetailsRow<GeneralDataFieldType>;

const QString decodingDomain = QStringLiteral("Decoding");
// KeyNotFound stands for an absent key, DataCorrupted for a key whose value is of the wrong type
// or unknown.
enum DecodingError : qint64 { DataCorrupted = 1, KeyNotFound = 2 };

// Checks the held type, not convertibility: a number would pass canConvert but is not text here.
bool holdsText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// The text "name" of each dictionary of the list under `key`; none when it is no list of
// dictionaries.
QStringList entryNames(const QVariantMap &data, const QString &key)
{
    const QVariant value = data.value(key);
    // Tests for the exact list type. A QStringList, which toList() would convert, therefore yields
    // no names.
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList names;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant name = entry.toMap().value(QStringLiteral("name"));
        // Entries without a textual name are left out without a trace, so the result may be
        // shorter than the list. Order and duplicates are kept.
        if (holdsText(name))
            names.append(name.toString());
    }
    return names;
}

// Makes one row per name, so a movie without usable entries gets an empty list and no placeholder
// row.
QList<Row> namedRows(const CollectionItem &movie, const QString &key, GeneralDataFieldType::Base base)
{
    QList<Row> rows;
    for (const QString &name : entryNames(movie.data(), key)) {
        Row row(base, platform::localized(name, QStringLiteral("Database")));
        // The icon comes from the untranslated name, so it does not vary with the interface
        // language.
        row.setIconName(name.toLower());
        rows.append(row);
    }
    return rows;
}

} // namespace

// The strict counterpart of fromRawValue: the same dictionary, but each failure returns an error
// that says which key is at fault. The checks run from absent to wrong type to unknown, so the
// error code tells these apart.
platform::Result<GeneralDataFieldType> GeneralDataFieldType::decode(const QVariantMap &container)
{
    const QVariant typeKey = container.value(QStringLiteral("typeKey"));
    if (!typeKey.isValid())
        return platform::Error(decodingDomain, KeyNotFound, QStringLiteral("No value for key \"typeKey\""));
    // A value that is no text joins the unknown names and is reported as corrupted, not as
    // missing.
    const auto base = holdsText(typeKey) ? baseFromName(typeKey.toString()) : std::nullopt;
    if (!base)
        return platform::Error(decodingDomain, DataCorrupted,
                               QStringLiteral("Unknown field type \"%1\"").arg(typeKey.toString()));
    // Returns before the associated value is read, so a stray one on another case causes no error.
    if (*base != Base::remote)
        return GeneralDataFieldType(*base);
    const QVariant name = container.value(QStringLiteral("associatedValueKey"));
    if (!name.isValid())
        return platform::Error(decodingDomain, KeyNotFound, QStringLiteral("No value for key \"associatedValueKey\""));
    if (!holdsText(name))
        return platform::Error(decodingDomain, DataCorrupted, QStringLiteral("The remote field's name is no text"));
    return remote(name.toString());
}

QList<Row> GeneralDataFieldType::productionCountriesDetailsRow(const CollectionItem &movie)
{
    return namedRows(movie, QStringLiteral("production_countries"), Base::productionCountry);
}

QList<Row> GeneralDataFieldType::spokenLanguagesDetailsRow(const CollectionItem &movie)
{
    return namedRows(movie, QStringLiteral("spoken_languages"), Base::spokenLanguage);
}

// Joins all companies into a single row, unlike countries and languages, which get a row each. The
// row is returned without text when there are no names.
Row GeneralDataFieldType::productionCompaniesDetailsRow(const CollectionItem &movie)
{
    Row row(Base::productionCompanies);
    const QStringList names = entryNames(movie.data(), QStringLiteral("production_companies"));
    if (!names.isEmpty())
        row.setText(names.join(QStringLiteral(", ")));
    // Exactly one name selects the singular; none takes the plural, as do two or more.
    row.setTitle(platform::localized(names.size() == 1 ? QStringLiteral("Prod. Company") : QStringLiteral("Prod. Companies")));
    return row;
}

// Returns a row without text when there is no usable rating, so callers receive a row in either
// case.
Row GeneralDataFieldType::countryParentalRatingDetailsRow(const CollectionItem &movie)
{
    Row row(Base::countryParentalRating);
    const QVariantMap data = movie.data();
    const QVariant rating = data.value(QStringLiteral("country_parental_rating"));
    bool isNumber = false;
    const qint64 level = rating.toLongLong(&isNumber);
    // Text is refused even if it spells a number: "12" would convert, but only a value stored as a
    // number counts. A level of -1 is treated like an absent rating.
    if (!rating.isValid() || holdsText(rating) || !isNumber || level == -1)
        return row;
    const QVariant country = data.value(QStringLiteral("country_country_name"));
    // A missing or non-text country is passed on as an empty string. The level is still formatted.
    QString text = NumberFormats::parentalRatingForCountry(level, holdsText(country) ? country.toString() : QString(), false);
    // The description is shown only when it comes from the same data (neutral or country) as the
    // rating.
    const QVariant description = data.value(QStringLiteral("country_parental_description"));
    // Both flags must agree, whether both true or both false. If the formatted rating were "PG-13"
    // and the description "Violence", the row would read "PG-13 (Violence)"; with differing flags
    // it stays "PG-13".
    if (holdsText(description)
        && movie.isFieldNeutral(QStringLiteral("country_parental_rating"))
            == movie.isFieldNeutral(QStringLiteral("country_parental_description")))
        text += QStringLiteral(" (") + description.toString() + QLatin1Char(')');
    row.setText(text);
    return row;
}

Row GeneralDataFieldType::countryWebsiteDetailsRow(const CollectionItem &movie)
{
    Row row(Base::countryWebsite);
    const QVariant website = movie.data().value(QStringLiteral("country_website"));
    if (holdsText(website)) {
        row.setText(website.toString());
        // The address is set as the row's data besides its visible text. Without a textual website
        // the row has neither.
        row.setData(website);
    }
    return row;
}

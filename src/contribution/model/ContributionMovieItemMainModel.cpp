/*
 * Supplies the movie's answers for a contribution row: the keys its editor fills, the screen that
 * opens, the choices, the input fields and the help text. The answers come from switches on
 * modelType() and from one static table that the base class reads through editors(), so a new kind
 * has to be entered in each place that applies to it. Choices are fetched from ContributionLookups
 * on each call. countryLabel and languageLabel fill the help texts here, and the code that builds
 * the table puts the same labels into its row titles.
 */
#include "contribution/model/ContributionMovieItemMainModel.h"

#include "contribution/model/ContributionHelpTexts.h"
#include "contribution/model/ContributionLookups.h"
#include "contribution/model/ContributionTexts.h"
#include "model/MovieItem.h"
#include "platform/foundation/Localization.h"

#include <QHash>
#include <QMetaType>
#include <QVariantMap>
#include <QtGlobal>

namespace {

using Type = ContributionMainModelType;

// The order of the keys matters: the title row fills "title" and then "sort_title", and
// inputTextDataTypes and inputTextPlaceholders answer two entries in that same order.
const ContributionEditors &movieEditors()
{
    // Built on the first call and kept until the program ends, so the pointer that editors()
    // returns stays valid.
    static const ContributionEditors editors = {
        {Type::status, {{"status"}, "ContributionSelectionViewControllerSegueIdentifier", "Status"}},
        {Type::budget, {{"budget"}, "ContributionInputTextViewControllerSegueIdentifier", "Budget"}},
        {Type::revenue, {{"revenue"}, "ContributionInputTextViewControllerSegueIdentifier", "Revenue"}},
        {Type::originalTitle, {{"original_title"}, "ContributionInputTextViewControllerSegueIdentifier", "Orig. Title"}},
        {Type::productionCompanies,
         {{"production_companies"}, "ContributionSelectionViewControllerSegueIdentifier", "Prod. Companies"}},
        {Type::productionCountries,
         {{"production_countries"}, "ContributionSelectionViewControllerSegueIdentifier", "Production Countries"}},
        {Type::spokenLanguages, {{"spoken_languages"}, "ContributionSelectionViewControllerSegueIdentifier", "Spoken Languages"}},
        {Type::website, {{"country_website"}, "ContributionInputTextViewControllerSegueIdentifier", "Web Site"}},
        {Type::title, {{"title", "sort_title"}, "ContributionInputTextViewControllerSegueIdentifier", "Title"}},
        {Type::tagLine, {{"tagline"}, "ContributionInputTextViewControllerSegueIdentifier", "Tagline"}},
        {Type::youtubeTrailerId,
         {{"youtube_trailer_id"}, "ContributionInputTextViewControllerSegueIdentifier", "Youtube Trailer ID"}},
        {Type::descriptionMovieItem,
         {{"description", "description_source"}, "ContributionDescriptionMovieItemViewControllerSegueIdentifier", "Description"}},
        {Type::runningTime, {{"running_time"}, "ContributionInputTextViewControllerSegueIdentifier", "Run. Time"}},
        {Type::productionYear, {{"production_year"}, "ContributionInputTextViewControllerSegueIdentifier", "Production Year"}},
        {Type::genres, {{"genres"}, "ContributionSelectionViewControllerSegueIdentifier", "Genres"}},
        {Type::parentalRating,
         {{"country_parental_rating", "country_parental_description"}, "ContributionParentalRatingViewControllerSegueIdentifier",
          "Par. Rating"}},
        {Type::releaseDate, {{"country_release_date"}, "ContributionSingleDateViewControllerSegueIdentifier", "Release Date"}},
    };
    return editors;
}

using ContributionTexts::localized;

using ContributionTexts::isText;

// The statuses are offered only when every entry is a map of texts.
bool isListOfTextMaps(const QVariantList &entries)
{
    for (const QVariant &entry : entries) {
        if (entry.typeId() != QMetaType::QVariantMap)
            return false;
        // The loop visits the map's values, not its keys, and includes values that no row would
        // use.
        for (const QVariant &value : entry.toMap())
            if (!isText(value))
                return false;
    }
    return true;
}

} // namespace

const ContributionEditors *ContributionMovieItemMainModel::editors() const
{
    // Posters and backdrops are opened by the selection screen, never through a segue.
    return &movieEditors();
}

ContributionSelectRowModels ContributionMovieItemMainModel::selectionValues() const
{
    const ContributionLookups &lookups = ContributionLookups::shared();
    const QString name = QStringLiteral("name");
    switch (modelType()) {
    case Type::status: {
        const QVariantList statuses = lookups.getAllStatuses();
        // The statuses stand or fall together: one entry with a value that is not a text empties
        // the whole choice, where rowModelsFromEntries alone would drop at most that entry. An
        // empty list passes the test and simply gives no rows.
        return isListOfTextMaps(statuses) ? rowModelsFromEntries(statuses, name, false) : ContributionSelectRowModels();
    }
    case Type::productionCompanies: return rowModelsFromEntries(lookups.getAllProductionCompanies(), name, false);
    // Countries are the one list here that asks for icons, so a country without an icon name is
    // not offered.
    case Type::productionCountries: return rowModelsFromEntries(lookups.getAllCountries(), name, true);
    // A spoken language is stored by its code, not by its name.
    case Type::spokenLanguages: return rowModelsFromEntries(lookups.getAllLanguagesWithCodes(), QStringLiteral("code"), false);
    case Type::genres: return rowModelsFromEntries(lookups.getAllGenres(), name, false);
    // Kinds edited as text or on a screen of their own have no choices here; those of the parental
    // rating come from parentalRatingRowModels.
    default: return {};
    }
}

bool ContributionMovieItemMainModel::isMultiselection() const
{
    // These are the kinds whose record value is a list, which the table builder tests with
    // isFilledList. The status is a single value, so it falls to the default.
    switch (modelType()) {
    case Type::productionCompanies:
    case Type::productionCountries:
    case Type::spokenLanguages:
    case Type::genres:
        return true;
    default:
        return false;
    }
}

bool ContributionMovieItemMainModel::isTopInputViewHidden() const
{
    // Production companies are the one kind for which a value outside the catalogue can be typed
    // in. The text rows answer true as well, but the answer concerns only the choice editor.
    return modelType() != Type::productionCompanies;
}

QList<InputTextDataType> ContributionMovieItemMainModel::inputTextDataTypes() const
{
    switch (modelType()) {
    // One type for each data key: the title and the sort title.
    case Type::title: return {InputTextDataType::string, InputTextDataType::string};
    case Type::budget:
    case Type::revenue:
    case Type::runningTime:
    case Type::productionYear:
        return {InputTextDataType::number};
    default:
        return {InputTextDataType::string};
    }
}

QList<std::optional<QString>> ContributionMovieItemMainModel::inputTextPlaceholders() const
{
    if (modelType() == Type::title)
        return {localized("Title"), localized("Sort Title")};
    // This is a list holding one empty placeholder, not an empty list, so it still has one entry
    // for the row's single text field.
    return {std::nullopt};
}

QString ContributionMovieItemMainModel::countryLabel(const CollectionItem &collectionItem)
{
    const QVariant country = collectionItem.value(QStringLiteral("country_country_name"));
    if (isText(country))
        return platform::localized(country.toString(), QStringLiteral("Database"));
    return localized("Release Country");
}

QString ContributionMovieItemMainModel::languageLabel(const CollectionItem &collectionItem)
{
    const QString code = collectionItem.serviceLanguageCode();
    const QVariant name = ContributionLookups::shared().languageForCode(code).value(QStringLiteral("name_localized"));
    // languageForCode has a fallback of its own, so the bare code appears only when the entry it
    // returns has no text name.
    return isText(name) ? name.toString() : code;
}

std::optional<QString> ContributionMovieItemMainModel::generateHelpTextForCollectionItem(
    const CollectionItem &collectionItem) const
{
    // The check comes before the text lookup, so a record of the wrong type stops the program even
    // for a kind that has no help text.
    if (!dynamic_cast<const MovieItem *>(&collectionItem))
        qFatal("ContributionMovieItemMainModel - generateHelpTextForCollectionItem(_:): wrong collectionItem type.");
    const std::optional<QString> text = ContributionHelpTexts::movieItem(modelType());
    if (!text)
        return std::nullopt;
    // The text is translated while its placeholders are still open and filled afterwards; a text
    // with a country already in it would no longer match its translation key.
    const QString format = platform::localized(*text);
    // The number of arguments belongs to the kind's text: two for the website, tagline and
    // description, one for the rating, release date, title and trailer. A help text that gains or
    // loses a placeholder needs its case changed too.
    switch (modelType()) {
    case Type::website: {
        const QString country = countryLabel(collectionItem);
        return platform::withArguments(format, {country, country});
    }
    case Type::parentalRating:
    case Type::releaseDate:
        return platform::withArguments(format, {countryLabel(collectionItem)});
    case Type::title:
    case Type::youtubeTrailerId:
        return platform::withArguments(format, {languageLabel(collectionItem)});
    case Type::tagLine:
    case Type::descriptionMovieItem: {
        const QString language = languageLabel(collectionItem);
        return platform::withArguments(format, {language, language});
    }
    default:
        // These texts skip withArguments, so a placeholder added to one of them would not be
        // filled.
        return format;
    }
}

ContributionSelectRowModels ContributionMovieItemMainModel::descriptionSourceRowModels()
{
    // The title is translated for display, while the value is a fixed word written into the record
    // and must stay the same in every language: choosing "Studio website" stores "Studio".
    return {
        ContributionRowModel::make(localized("Blu-ray, DVD or HD DVD cover"), QStringLiteral("Cover")),
        // The site's name reads the same in every language.
        ContributionRowModel::make(QStringLiteral("IMDB"), QStringLiteral("IMDB")),
        ContributionRowModel::make(localized("Manual text entry"), QStringLiteral("Manual")),
        ContributionRowModel::make(localized("The Movie DB"), QStringLiteral("MovieDB")),
        ContributionRowModel::make(localized("Studio website"), QStringLiteral("Studio")),
        ContributionRowModel::make(localized("Wikipedia"), QStringLiteral("Wikipedia")),
        ContributionRowModel::make(localized("Translation of existing English"), QStringLiteral("Translation")),
    };
}

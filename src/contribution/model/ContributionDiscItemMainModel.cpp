/*
 * Describes, for each kind of disc field a user can contribute, how its editor screen behaves.
 * Every answer depends on the model type: a static table gives the record keys, the screen to open
 * and its title, and the methods beside it add the list to choose from, the checkbox text, the
 * input type and the help text. Lists come from the shared lookups and also need the disc format
 * in the case of region codes. A new type has to be added to the table and to each switch or
 * comparison whose default does not suit it.
 */
#include "contribution/model/ContributionDiscItemMainModel.h"

#include "contribution/model/ContributionHelpTexts.h"
#include "contribution/model/ContributionLookups.h"
#include "contribution/model/ContributionTexts.h"
#include "platform/foundation/Localization.h"

#include <QHash>

namespace {

using Type = ContributionMainModelType;

// Each entry holds the record keys the editor works on, the identifier of its screen and an
// untranslated title. Types with two keys keep a second value beside the main one, such as
// "slip_cover" with "cover_type". The covers entry has neither keys nor a title, so code that
// reads the table must cope with an empty key list and a null title.
const ContributionEditors &discEditors()
{
    // Built on the first call and kept until the program ends, so the address that editors()
    // returns stays valid and all models share one table.
    static const ContributionEditors editors = {
        {Type::edition, {{"edition"}, "ContributionInputTextViewControllerSegueIdentifier", "Edition"}},
        {Type::coverType, {{"cover_type", "slip_cover"}, "ContributionSelectionWithCheckboxViewControllerSegueIdentifier", "Cover Type"}},
        {Type::mediaType, {{"media_type"}, "ContributionSelectionViewControllerSegueIdentifier", "Media Type"}},
        {Type::digitalCopy, {{"digital_copies"}, "ContributionSelectionDigitalCopyViewControllerSegueIdentifier", "Digital Copies"}},
        {Type::regionCode, {{"region_codes"}, "ContributionSelectionRegionCodeViewControllerSegueIdentifier", "Region Codes"}},
        {Type::highDynamicRange,
         {{"high_dynamic_ranges"}, "ContributionSelectionHighDynamicRangeViewControllerSegueIdentifier", "HDR"}},
        {Type::bluRay3D, {{"is3D"}, "ContributionCheckboxViewControllerSegueIdentifier", "Blu-ray 3D"}},
        {Type::studio, {{"studios"}, "ContributionSelectionViewControllerSegueIdentifier", "Studio"}},
        {Type::videoStandard,
         {{"video_standard", "mastered_in_4K"}, "ContributionSelectionWithCheckboxViewControllerSegueIdentifier", "Video Std."}},
        {Type::covers, {{}, "ContributionCoversViewControllerSegueIdentifier", nullptr}},
        {Type::aspectRatio, {{"aspect_ratio"}, "ContributionSelectionViewControllerSegueIdentifier", "Aspect Ratio"}},
        {Type::descriptionDiscItem, {{"description"}, "ContributionDescriptionDiscItemViewControllerSegueIdentifier", "Description"}},
        {Type::audioTrack, {{"audiotracks"}, "ContributionAudiotracksViewControllerSegueIdentifier", "Audio Tracks"}},
        {Type::subtitle, {{"subtitles", "is_no_subtitles"}, "ContributionSubtitlesViewControllerSegueIdentifier", "Subtitles"}},
        {Type::extraFeatures,
         {{"extra_features", "is_no_extra"}, "ContributionInputTextWithCheckboxViewControllerSegueIdentifier", "Extra Features"}},
        {Type::discs, {{"discs"}, "ContributionDiscsViewControllerSegueIdentifier", "Discs"}},
        {Type::connectTVEpisodes, {{"disc_item_episodes"}, "ContributionAddTVEpisodesViewControllerSegueIdentifier", "TV Episodes"}},
        {Type::connectedTVSeries,
         {{"serie_item_id_on_server"}, "ContributionTVSeriesSearchViewControllerSegueIdentifier", "Connect TV Series"}},
        {Type::childMovieItems,
         {{"disc_item_child_movie_items"}, "ContributionChildMoviesViewControllerSegueIdentifier", "Movies"}},
        {Type::runningTime, {{"running_time"}, "ContributionInputTextViewControllerSegueIdentifier", "Run. Time"}},
        {Type::productionYear, {{"production_year"}, "ContributionInputTextViewControllerSegueIdentifier", "Production Year"}},
        {Type::genres, {{"genres"}, "ContributionSelectionViewControllerSegueIdentifier", "Genres"}},
        {Type::parentalRating,
         {{"parental_rating", "parental_description"}, "ContributionParentalRatingViewControllerSegueIdentifier", "Par. Rating"}},
        {Type::releaseDate, {{"release_date"}, "ContributionSingleDateViewControllerSegueIdentifier", "Release Date"}},
    };
    return editors;
}

using ContributionTexts::localized;

} // namespace

// Never null, and not owned by the caller.
const ContributionEditors *ContributionDiscItemMainModel::editors() const
{
    return &discEditors();
}

// Rows are labelled by the "name" of each lookup entry. Ten types have a list; types edited in
// another way, such as the edition or the running time, fall to the default and get an empty one.
ContributionSelectRowModels ContributionDiscItemMainModel::selectionValues() const
{
    const ContributionLookups &lookups = ContributionLookups::shared();
    const QString name = QStringLiteral("name");
    switch (modelType()) {
    case Type::coverType: return rowModelsFromEntries(lookups.getAllCoverTypes(), name, false);
    case Type::mediaType: return rowModelsFromEntries(lookups.getAllMediaTypes(), name, false);
    case Type::digitalCopy: return rowModelsFromEntries(lookups.getAllDigitalCopies(), name, false);
    case Type::regionCode:
        // Region codes belong to a disc format: without one there is nothing to offer.
        if (!discItemType())
            return {};
        // The dereference relies on the check above, as the disc format is optional.
        return rowModelsFromEntries(lookups.getAllRegionCodesForDiscItemType(*discItemType()), name, false);
    case Type::highDynamicRange: return rowModelsFromEntries(lookups.getAllHighDynamicRanges(), name, false);
    case Type::studio: return rowModelsFromEntries(lookups.getAllStudios(), name, false);
    case Type::videoStandard: return rowModelsFromEntries(lookups.getAllVideoStandarts(), name, false);
    case Type::aspectRatio: return rowModelsFromEntries(lookups.getAllAspectRatios(), name, false);
    // The one list that passes true as the last argument; keep that difference when adding or
    // merging cases.
    case Type::subtitle: return rowModelsFromEntries(lookups.getAllLanguagesWithCodes(), name, true);
    case Type::genres: return rowModelsFromEntries(lookups.getAllGenres(), name, false);
    default: return {};
    }
}

// The six types here also have a list in selectionValues, and their record keys are plurals, such
// as "genres" and "region_codes". The remaining four lists, cover type, media type, video standard
// and aspect ratio, allow a single choice.
bool ContributionDiscItemMainModel::isMultiselection() const
{
    switch (modelType()) {
    case Type::digitalCopy:
    case Type::regionCode:
    case Type::highDynamicRange:
    case Type::studio:
    case Type::subtitle:
    case Type::genres:
        return true;
    default:
        return false;
    }
}

std::optional<QString> ContributionDiscItemMainModel::screenTitle() const
{
    // The product name reads the same in every language.
    if (modelType() == Type::bluRay3D)
        return QStringLiteral("Blu-ray 3D");
    // The other types take their title from the table, so a change to the "Blu-ray 3D" title there
    // does not alter what this method returns.
    return editorScreenTitle(discEditors());
}

// Visible for the studio and the aspect ratio alone. Both comparisons must hold for it to be
// hidden; joined with "or" they would be true for every type, since no type equals both.
bool ContributionDiscItemMainModel::isTopInputViewHidden() const
{
    return modelType() != Type::studio && modelType() != Type::aspectRatio;
}

// The three types with a text are those whose screen identifier contains "WithCheckbox", and each
// has a second record key in the table: "slip_cover", "mastered_in_4K" and "is_no_extra". A type
// moved to such a screen needs a case here too.
std::optional<QString> ContributionDiscItemMainModel::checkboxTitle() const
{
    switch (modelType()) {
    case Type::coverType: return localized("Slip Cover");
    case Type::videoStandard: return localized("Mastered in 4K");
    case Type::extraFeatures: return localized("The title does not contain any extra material");
    default: return std::nullopt;
    }
}

// One entry, matching the single entry of inputTextPlaceholders. Only the running time and the
// production year ask for a number; all other types report text, even those without a text field.
QList<InputTextDataType> ContributionDiscItemMainModel::inputTextDataTypes() const
{
    const bool number = modelType() == Type::runningTime || modelType() == Type::productionYear;
    return {number ? InputTextDataType::number : InputTextDataType::string};
}

QList<std::optional<QString>> ContributionDiscItemMainModel::inputTextPlaceholders() const
{
    if (modelType() == Type::productionYear)
        return {localized("Production Year")};
    // This is a list with one empty entry, not an empty list, so its length stays equal to that of
    // the input types. The running time, for example, is a number field without a placeholder.
    return {std::nullopt};
}

// The item is not used: the help text depends on the type alone. The text is translated here, and
// a type without help stays without a value instead of giving an empty text.
std::optional<QString> ContributionDiscItemMainModel::generateHelpTextForCollectionItem(const CollectionItem &) const
{
    const std::optional<QString> text = ContributionHelpTexts::discItem(modelType());
    return text ? std::optional<QString>(platform::localized(*text)) : std::nullopt;
}

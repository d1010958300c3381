// The help texts of the contribution rows, in English: each is also its key in the string table.
#include "contribution/model/ContributionHelpTexts.h"

namespace ContributionHelpTexts {

// Picks the text by the row kind alone, whatever the state of the title being edited. The whole
// literal, line breaks and quote marks included, serves as the key, so changing one character here
// needs the same change in the string table. Five kinds (runningTime, productionYear, genres,
// parentalRating, releaseDate) have a different text in movieItem(), so the caller must pick the
// function that fits the item.
std::optional<QString> discItem(ContributionMainModelType type)
{
    using Type = ContributionMainModelType;
    // Each case returns, so their order has no effect and nothing falls through to the next one.
    switch (type) {
    case Type::edition:
        return QStringLiteral(
            "Edition contains the edition of the title, to be able to distinguish different releases of the same film, such as 'Widescreen Edition', 'Full-Screen Edition', 'Unrated' and similar. The edition of the film, if any, is typically printed on the front of the cover. If no edition is printed on the cover, then do not enter any information in this field.\n\nPlease do not enter in information about disc types, case types, formats and similar.");
    // Names the 'Slip Cover' checkbox by its label. The label is plain text inside the literal, so
    // renaming the checkbox means changing this key too.
    case Type::coverType:
        return QStringLiteral(
            "Cover Type identifies the type of cover the title came in. If the title holds two covers, an outer and an inner, also known as a slip cover, the inner cover type must be selected, and the checkbox 'Slip Cover' checked.\n\nPlease see the 'How-To' section on our website for images and detailed information on how to identify different cover types. If you are unsure of the cover type, please do not add one.");
    // The text settles overlaps by putting the series form first: a documentary series counts as
    // TV Series, while a documentary film counts as Documentary and not as Movie.
    case Type::mediaType:
        return QStringLiteral(
            "Media Type describes the general content of the title: Movie, TV Series, Documentary, Music, or Other. Keep in mind the following when contributing Media Type:\n\nThe content of a TV series does not in any way effect its Media Type; it should in all cases be TV series. For example, do not classify a documentary format TV series as Documentary.\n\nMusic is typically for concerts and music videos. It is not for movies or TV series that could be described as musicals or have music as a central theme.\n\nMovie type should not include documentary films.\n\nIf you are unsure which Media Type to use, please avoid adding it.");
    case Type::digitalCopy:
        return QStringLiteral(
            "Digital Copy defines which type(s) of digital copies the title holds. The primary source of information is the cover, but if digital copies are included, which are not mentioned on the cover, they may be checked as well.\n\nSee the 'How-To' section on our website for help on identifying the different digital copy types.\n\nNotice that this information relates only to which types of digital copies the studio have included with the release, and not which other formats you may have the title in.");
    // The disc wins over the cover when the two differ. With several versions of a movie the
    // primary title decides, and without a primary one the first disc added does. The
    // highDynamicRange and videoStandard texts repeat this fallback, so a change of the rule
    // touches three keys.
    case Type::regionCode:
        return QStringLiteral(
            "Region Code defines the region codes used on the title. The primary source of information is the cover, but if a title have different region codes than listed on the cover, the actual region codes on the disc should be specified.\n\nIn case a title contains multiple versions of a movie, where the Region Codes differs, the Region Codes should be provided from what is being considered the primary title in the release, or, in situations when no part of the release can be seen as primary, it should be specified from the first disc added to the profile.");
    case Type::highDynamicRange:
        return QStringLiteral(
            "HDR defines the HDR types supported on the title. The primary source of information is the cover, but if a title have different HDR support than listed on the cover, the actual HDR support on the disc should be specified.\n\nIn case a title contains multiple versions of a movie, where the HDR support differs, the HDR support should be provided from what is being considered the primary title in the release, or, in situations when no part of the release can be seen as primary, it should be specified from the first disc added to the profile.");
    // The inner quotes are escaped for C++ only; the key holds plain quote marks without
    // backslashes.
    case Type::bluRay3D:
        return QStringLiteral(
            "This option identifies a title using the \"Multiview Video Coding\" format for 3D video on a Blu-ray disc. Such discs are usually labeled as \"Blu-ray 3D\" and identify the video format in specifications as \"MVC\".\n\n3D titles using other stereoscopic formats, such as anaglyph 3D, should not be marked as Blu-ray 3D.");
    // The order is part of the value. The productionCompanies text in movieItem() has the first
    // two steps without the distributor, so the two lists must be kept in line by hand.
    case Type::studio:
        return QStringLiteral(
            "Studios refer to the studios which released the movie in theaters, the production companies which actually made the film, and the distributing studio of the disc release, and must be added in that order:\n\n1. Studio behind the theatrical release.\n2. Production company or companies.\n3. Disc distribution company.\n\nIt is required to minimum specify the studios mentioned on the back cover on the title.");
    // Unlike regionCode, the back cover comes first here, and the player is a source only when the
    // cover gives no format.
    case Type::videoStandard:
        return QStringLiteral(
            "Format, also referred to as Video Format specifies the format of the video on the disc, as specified on the back cover. If the Video Format is not specified on the back cover, you may only contribute the Video Format if you can confirm the format from other sources, such as the movie player.\n\nIn case a title contains multiple versions of a movie, where the Video Format differs, the Video Format should be provided from what is being considered the primary title in the release, or, in situations when no part of the release can be seen as primary, it should be specified from the first disc added to the profile.");
    // The \n\n pairs split the text into five paragraphs and belong to the key, as do the curly
    // quotes around the stamp example.
    case Type::covers:
        return QStringLiteral(
            "Covers contributed are required to match the title exactly, meaning that the barcode on the back cover must specifically be the same as the barcode of the profile, and must specifically be scanned covers, or studio material, and not camera photos.\n\nContributed covers must not contained text, stamps, watermarks or anything else that is not part of the original cover scan, such as “Copyrighted Material” stamps, store logos or similar.\n\nOnly covers specifically from the original material are allowed, however improving scanned colors, and removing scanning artifacts is allowed. If you do not have the actual title in hand with the exact cover you are contributing, confirming that the covers are not custom made, do not contribute the covers.\n\nEdition or media banners that are part of the actual cover art should not be removed from the contributed image.\n\nPlease see the 'How-To' section on our website for detailed information on contribution of covers.");
    // The quotes around How-To are curly here, while other texts use straight single ones. They
    // are different characters, so evening them out changes the key.
    case Type::aspectRatio:
        return QStringLiteral(
            "Aspect Ratio refers to the aspect ratio of the movie on the specific disc release. Be aware that the Aspect Ratio often is specific to the disc release, and different editions exists with different Aspect Ratios. Please use the back cover as the primary source for the correct Aspect Ratio. See the contribution guide on our website, in the “How-To” section for details.");
    // Disc and movie descriptions are separate kinds, unlike runningTime or genres, which both
    // functions answer. The text asks for '-' when the cover has no description, so a lone hyphen
    // can be a deliberate value and does not mean the same as an empty field.
    case Type::descriptionDiscItem:
        return QStringLiteral(
            "Description contains the description found on the title cover, and must be written exactly as it is written on the title cover, and in the same language as it is written on the title cover. In sitautions where multiple languages of the same description is written on the cover, you may contribute only the one that applies to the spoken language in the country of the profile. You may never write descriptions in other languages than one that exists on the cover, or from other sources than the cover, and you may never include text that is not on the cover.\n\nCapitalization must be kept as it is on the cover, and special letters, such as ©, ®, and similar must be typed in too. In situations where the full description is written in capitalized letters, capitalization should not be kept, and standard writing capitalization rules should be used.\n\nDo not contribute tag-lines, reviews, extra features or similar, unless it is a direct part of the description. If there is no description on the cover, the replacement character '-' must be contributed as description.\n\nPlease see the 'How-To' section on our website for detailed information on contribution of descriptions.");
    // The cover sets the minimum, not the limit: with three tracks on the cover and a fourth found
    // on the disc, all four may be entered, while entering two would be invalid.
    case Type::audioTrack:
        return QStringLiteral(
            "Audio Tracks defines the audio tracks present on release, and if a title contains multiple versions of a movie, the audio tracks of what is considered the primary release should be contributed. Audio tracks should not be contributed on titles that are considered to be a box set parent title.\n\nThe audio tracks will typically be listed on the back of the cover, and the contribution must include at minimum all audio tracks listed on the cover to be valid. Be aware that sometimes, a release can contain audio tracks not mentioned on the cover art, in which case these are valid to include.\n\nPlease see the 'How-To' section on our website for detailed information on contributing audio tracks.");
    // Quotes the label of the option for a title without subtitles, so the label and this key have
    // to change together. Burned-in captions do not count, because they cannot be activated from
    // the disc menu.
    case Type::subtitle:
        return QStringLiteral(
            "Subtitles defines the subtitles on the main movie, and subtitles on extra material should not be listed. If a title contains multiple versions of a movie, the subtitles of what is considered the primary release should be contributed. Subtitles should not be contributed on titles that are considered to be a box set parent title.\n\nThe subtitles will typically be listed on the back of the cover, and the contribution must include at minimum all subtitles listed on the cover to be valid. Be aware that sometimes, a release can contain subtitles not mentioned on the cover art, in which case these are valid to include.\n\nOnly subtitles that can be activated from the disc menu should be entered. Any subtitle or caption that is burned into the film or only enabled by the television set are not to be included.\n\nIn the case of a disc not containing any subtitles in the main feature, you may select \"The title does not contain any subtitles.\"\n\nPlease see the 'How-To' section on our website for detailed information on contributing subtitles.");
    // Quotes the label of a box as well, here in curly quotes. Unlike audioTrack, only what the
    // cover mentions may be entered, so a feature found on the disc alone is left out.
    case Type::extraFeatures:
        return QStringLiteral(
            "Extra material contains the description of extra material found on the title cover, and and must be written exactly as it is written on the title cover, and in the same language as it is written on the title cover. In situations where multiple languages of the same extra material is written on the cover, you may contribute only the one that applies to the spoken language in the country of the profile. Do not contribute information about extra features that is not mentioned on the cover.\n\nIf no description of extra material is present on the title cover, only in this case you may click the box “The title does not contain any extra material” to be able to complete the title.\n\nItems such as 'Interactive Menus' may be included as an extra feature.");
    // A name printed on the disc does not rule out "Disc 1" or "Main Feature", and localized forms
    // are accepted too. A disc name is therefore no reliable sign of the disc's position or
    // content.
    case Type::discs:
        return QStringLiteral(
            "Discs must be contributed as the exact number of discs in the release, contributing only one disc of a multiple disc release is not valid. For a single disc release, the name of the disc must be either \"Disc 1\" or \"Main Feature\" or the localized equivalent in the language of the country specified on the profile, unless a specific disc name is specified on the disc itself, in which case all three options are valid.\n\nSince a single version of a disc is often released in many countries, the disc name specified on the disc itself may not follow the language of the country specified on the profile. In that situation, it is allowed to specify the disc name as the localized equivalent of the name specified on the disc.\n\nFor multiple disc releases, the rules for single disc releases applies, except that the discs must primarily be named with the name specified on the discs, or, if not specified on the discs be named \"Disc 1\", \"Disc 2\", \"Disc 3\" and so forth - again, specifying the localized equivalent of these is allowed.\n\nDiscs which contains only a digital copy or bonus materials should be marked as such.\n\nDisc Ids requires a disc drive and can therefore only be contributed from our Windows or Mac applications.");
    // Easily confused with connectedTVSeries: this kind is about the episodes, that one about the
    // series. The wording presumes that a series is already connected, and the episodes count for
    // the whole release, not per disc.
    case Type::connectTVEpisodes:
        return QStringLiteral(
            "Please select the episodes of the TV Series the disc title is connected to, which is contained on the disc title.\n\nYou should select all episodes contained on the entire disc title release, no matter which disc the episodes are listed on.");
    // Comes before connectTVEpisodes in use: the series is connected first, then its episodes can
    // be marked. Two functions of the program are named by label in the text, so renaming either
    // affects this key.
    case Type::connectedTVSeries:
        return QStringLiteral(
            "Connect the disc title profile to the TV Series for which the title contains episodes by searching for and selecting the TV Series.\n\nOnly connect to a TV Series you are certain is the correct one. If the TV Series does not exist, you may use the \"Report Missing Title\" functionality on the add titles screen to report it missing.\n\nHaving connected the TV Series, you can use \"TV Episodes\" option to mark which episodes of the TV Series that is contained on the disc title.");
    case Type::childMovieItems:
        return QStringLiteral(
            "If this title is a box set containing multiple movies, you can select the movies contained in the box, as an alternative to creating a full box set with disc title based child titles. Please add all the movies contained disc title release.");
    // Means the length on this disc release, not that of the theatrical original as in
    // movieItem(). Half minutes round up: 95 min 29 s gives 95, and 95 min 30 s gives 96.
    case Type::runningTime:
        return QStringLiteral(
            "Running Time contains the length in minutes of the main movie of the disc release, without extra material, intros or similar. Generally, the length of the title can be found on the cover, and this is the main source, unless you can find a significant difference in actual running time of the movie only as displayed by the player, in which case the actual running time of the movie is the one to use. Running time must be rounded to nearest full minute, 30 second and above rounds up.");
    // The year belongs to the film and not to the disc: a film from 1982 whose director's cut
    // appears in 1992 keeps 1982.
    case Type::productionYear:
        return QStringLiteral(
            "Production Year contains the year the film originally was released to theatres. This original release year is to be used also on new creations of the film, such as directors cut or similar, meaning that new creations do not give the title a new Production Year.");
    // Unlike the movieItem() text, this one names the title cover as a source and points to
    // categories for personal preferences. Its apostrophe is a curly one and part of the key.
    case Type::genres:
        return QStringLiteral(
            "Genres are for some titles listed on the title cover, but in other situations Genres come down to the individual user’s interpretation. It is recommended to use IMDb as source for Genres, if the genres are not listed on the title cover, or on a studio website, and you are unsure of which Genres to add.\n\nNotice! Please use categories for personal preferences, as specified genres applies to all users having the profile.");
    // With several versions the strictest rating applies, and the text ranks Unrated above PG-13,
    // so a disc holding both is Unrated. There is no %@ place here, unlike in the movieItem()
    // text, so no country has to be filled in.
    case Type::parentalRating:
        return QStringLiteral(
            "Parental Rating contains the rating of the disc release in the country the title was released for. The Parental Rating can be found on the cover if the release is rated. If the release is not rated, use the setting “Unrated”. The available rating values follow the country of the title. If a rating is not available that matches the release, please avoid adding a parental rating.\n\nIn case a title contains multiple versions of a movie, where the Parental Rating differs, the Parental Rating should be provided from the version with the strictest rating. For example, if a title contains a PG-13 and an Unrated version, the Parental Rating must be 'Unrated'.");
    // The barcode decides: a re-release under the same barcode keeps the first date. An unknown
    // date is left empty, so an empty field is a valid outcome.
    case Type::releaseDate:
        return QStringLiteral(
            "Release Date contains the specific date on where the disc title was first released within the country of origin.\n\nPlease notice the following things when contributing release dates:\n\nRelease Date is precise specified information, meaning that if you do not know the specific release date, you should leave the field empty.\n\nIf a title goes out of print, and is later re-released, the Release Date should contain the date of the original release, as long as the title is still having the same barcode.");
    // With a default label the compiler's usual switch warning stays silent, so a new kind without
    // a case simply has no help text. Movie-only kinds end here as well: discItem(Type::status)
    // gives nullopt.
    default:
        return std::nullopt;
    }
}

// Works like discItem(), but seven of its nineteen texts hold %@ places that must be filled before
// display. QString::arg() replaces numbered places such as %1 and leaves %@ alone, so a plain text
// replacement is needed. It has to follow the string table lookup, because the key contains the
// unfilled places. In website, parentalRating and releaseDate they stand for a country, in the
// other four for a language.
std::optional<QString> movieItem(ContributionMainModelType type)
{
    using Type = ContributionMainModelType;
    switch (type) {
    // The six stage names are fixed words in the literal, not read from the list of statuses, so a
    // stage added to that list does not appear here by itself.
    case Type::status:
        return QStringLiteral(
            "Lists the status of the film: Rumored, Cancelled, Planned, In Production, Post Production, Released. The status of a film will change until it reaches status released, and you can therefore contribute a new status until then, even when another status exists.");
    // The $ is literal text, not a placeholder. Only the second word differs from the revenue
    // text, yet these are two keys and each needs its own translation.
    case Type::budget:
        return QStringLiteral(
            "Reported budget, if known, as full $ (USD) amount. If the value is not known, or not confirmed, please do not contribute a value for it.");
    // A full amount means that 2.5 million dollars is entered as 2500000, not as 2.5; the same
    // holds for budget.
    case Type::revenue:
        return QStringLiteral(
            "Reported revenue, if known, as full $ (USD) amount. If the value is not known, or not confirmed, please do not contribute a value for it.");
    case Type::originalTitle:
        return QStringLiteral(
            "The original title is the title of the movie from the country of origin.");
    // Order matters as in the studio text of discItem(), but the source is the film's credits
    // instead of the back cover, and a partial list counts as invalid.
    case Type::productionCompanies:
        return QStringLiteral(
            "Production Companies refer to the studios which released the movie in theaters, and the production companies which actually made the film, and must be added in that order:\n\n1. Studio behind the theatrical release\n2. Production company or companies\n\nIt is required to at least specify the studios mentioned in the Credits of the title, contributing only some of the studios listed of the title will be considered an invalid contribution.");
    // The studios' origin counts, not the place of filming: a film shot in Spain by a French
    // studio is listed under France.
    case Type::productionCountries:
        return QStringLiteral(
            "Production countries are the country of origin of the production studios involved in making the movie.");
    // Dubbing adds nothing: an English film also sold in German and French still lists English
    // alone.
    case Type::spokenLanguages:
        return QStringLiteral(
            "Spoken languages as found in the original version of the film from the country of origin. Do not include languages of alternate versions. For example, a movie produced in the United States and spoken in English, will only list English as spoken languages, even if the film is available dubbed to additional languages for international markets.");
    // Both %@ places take the country, so the replacement has to cover every occurrence; filling
    // just the first would leave a raw %@ at the end of the text.
    case Type::website:
        return QStringLiteral(
            "The website is the primary official web site of the movie for the country specified on the profile page (%@). Official web sites are generally operated by the production studio or distributor of the movie. The web site address is often provided in marketing materials, including trailers and poster art. Do not add unofficial web sites, and do not add websites intended for other countries than %@.");
    // One %@ place, for the language. Two blanks follow the sentence that holds it and are part of
    // the key, so trimming them makes a different key.
    case Type::title:
        return QStringLiteral(
            "The Title specifies the title for the movie specifically in the language specified on the profile page (%@).  The title can typically be found on the official website for the movie. If an official title is not available for the language, it should not be contributed. You may not create localized titles based on own preferences or original titles.\n\nThe Sort Title equals the title, with exceptions of leading words, such as “The” in English, “Die”, “Das” and “Der” in Germany, and similar, where the leading word must be placed behind the title. An example would be the English Sort Title, “Simpsons, The”, and the German Sort Title “Simpsons, Die”.");
    // Both %@ places take the language: the first limits what may be entered, the second names the
    // target when the English tag line is translated.
    case Type::tagLine:
        return QStringLiteral(
            "A Tag Line is a phrase used in advertisements for the movie, often found in trailers, poster art and official web sites. The Tag Line must specifically be entered in the language specified on the profile page (%@), and in any other situation, it should not be contributed. If available, the English Tag Line is included, allowing you to simply translate the existing text to %@.");
    // The value is the ID alone, eleven characters in the sample, and not the whole address. The
    // single %@ takes the language, which the trailer may meet by audio or by subtitles.
    case Type::youtubeTrailerId:
        return QStringLiteral(
            "The Youtube Trailer ID is the part of the trailer's YouTube address that follows 'v=': for the address https://www.youtube.com/watch?v=a1B2c3D4e5F the ID is 'a1B2c3D4e5F'. The trailer must be in the language specified on the profile page (%@), by its audio or by its subtitles, and in any other situation, it should not be contributed.");
    // Uses the language twice, like tagLine. In contrast to descriptionDiscItem, a translation of
    // an existing description is accepted, and a source must be given with it. The accepted
    // sources are spelled out in the literal, so adding one changes the key.
    case Type::descriptionMovieItem:
        return QStringLiteral(
            "The Description specifies a description for the movie in the specific language specified on the profile page (%@), and in any other situation, it should not be contributed. The description can often be found on the movie's official website, which is the preferred source for descriptions. A description may be specified as a direct translation from an already existing description in another language. If available, the English Description is included, allowing you to simply translate the existing text to %@.\n\nWhen writing a description, Description Source must provided, and must come from one of these: Blu-ray, 4K Ultra HD, DVD or HD DVD cover; Manual text entry; Studio web site; or Wikipedia. Descriptions sourced from copyrighted web sites including IMDb and The Movie DB are not accepted.");
    // The centimetres follow from the inches at 2.54 each: 27 gives 68.58 and 40 gives 101.60. The
    // size check that the text mentions is not done here, so a change of its limits has to be
    // carried over by hand.
    case Type::poster:
        return QStringLiteral(
            "Movie Posters is the original movie poster(s) of a movie, or a reproduction of it. The movie posters should be theater posters only - even if a movie does not have a poster contributed, you still may not contribute a poster that is not a theater poster, such as a DVD cover.\n\nThe default one-sheet movie poster is currently 27\" x 40\" (68.58 x 101.60 cm), where it prior to 1983 was 27\" x 41\", or some recreations where ranging from 39.5\" to 40.5\" with a 27\" width. While there are different movie poster types than the one-sheet movie poster, these are not allowed into the system. The system will check that your contributed poster meets or nearly meets the various sizes.");
    // All three sizes share the 16 to 9 shape: 3840 / 2160, 1920 / 1080 and 1280 / 720 each give
    // about 1.78. The serieItem() text opens with the same paragraph under its own key, so a new
    // size has to be added to both.
    case Type::backdrop:
        return QStringLiteral(
            "Backdrops must be added specifically in 4K (3840x2160 pixels), 1080P (1920x1080 pixels) or 720P (1280x720 pixels), and content may not be stretched or upscaled to meet these sizes.\n\nThe backdrops may not contain text on the artwork, unless the text itself makes the artwork, or in situations where the text is part of a screencap from a movie. This means that there may not be artist names, copyrights texts, or movie titles on the backdrop.");
    // The version shown in theaters counts, so one film may rightly have two lengths, such as 117
    // here and 121 for an extended version on disc.
    case Type::runningTime:
        return QStringLiteral(
            "Running time is the length of movie, rounded to the nearest whole minute. Running time does not include any extra material such as trailers, that may appear before the movie starts or after the end credits. The running time is from the original version shown in theaters.");
    // Close to the opening of the disc text but not the same key: this one spells "theaters", the
    // other "theatres".
    case Type::productionYear:
        return QStringLiteral(
            "Production Year contains the year the film originally was released to theaters.");
    case Type::genres:
        return QStringLiteral(
            "Genres classify the film in to one or more general themes, such as western, romance, and comedy. Genres are in some cases specifically mentioned by the studio in advertisements and home video releases, but in other situations may come down to user's own interpretation. It is recommended to use IMDb as source for Genres, if you are unsure of which Genres to add.");
    // The %@ takes the country, since the rating levels depend on it. The text promises a standard
    // set of levels for a country whose own are not known, and asks for a Rating Cause only where
    // the authority gives one.
    case Type::parentalRating:
        return QStringLiteral(
            "Parental Rating contains the rating of the Movie in the country currently selected on the profile page (%@). The Parental Rating can be found on the Movie Posters at the Local Cinema or Local Advertisement for the Movie. If the Parental Rating levels are not known by the application for the country the Movie was released for, a standard set of levels will be used.\n\nIf provided, the Rating Cause must also be specified. Rating Cause is the reason(s) for the Parental Rating, for countries where such details are provided by the ratings authority.");
    // Falls back in order: the theatrical release in the country, then the first retail sale or
    // broadcast there, then no date at all. The %@ takes that country.
    case Type::releaseDate:
        return QStringLiteral(
            "Release date is the original theatrical release date specifically in the country currently selected on the profile page (%@). If the movie was not released theatrically for the selected country, release date is the date it was first available at retail (direct-to-video) or aired on television. If the movie have not yet been made available in the country, or the release date of the specific country is not known, it should not be specified.");
    // Disc-only kinds such as edition end here, and so does descriptionDiscItem, as the movie text
    // belongs to descriptionMovieItem.
    default:
        return std::nullopt;
    }
}

// Has texts for two kinds and does not fall back to movieItem(): serieItem(Type::genres) gives
// nullopt although movieItem(Type::genres) gives a text. An empty result is therefore a normal
// answer here, not an error. Neither text has a %@ place to fill.
std::optional<QString> serieItem(ContributionMainModelType type)
{
    using Type = ContributionMainModelType;
    switch (type) {
    // Looser than the movie text in one point: custom artwork is accepted, while a disc cover
    // stays excluded. The sizes repeat those of the movie poster and have to be kept in line with
    // them by hand.
    case Type::poster:
        return QStringLiteral(
            "TV Series Posters is officially supplied poster(s) of a TV Series, or a reproduction of it. The TV Series posters can also be custom artwork, as official TV Series posters does not always exist - notice that even if a TV Series does not have a poster contributed, you still may not contribute a cover from a disc title release, such as a DVD cover.\n\nThe default one-sheet TV Series should be the same as a movie poster, which is currently 27\" x 40\" (68.58 x 101.60 cm), where it prior to 1983 was 27\" x 41\", or some recreations where ranging from 39.5\" to 40.5\" with a 27\" width. While there are different poster types than the one-sheet poster, these are not allowed into the system. The system will check that your contributed poster meets or nearly meets the various sizes.");
    // Differs from the movie text in its last sentence, which rules out titles although existing
    // partner content has them. Backdrops already present are thus no guide to what may be added.
    case Type::backdrop:
        return QStringLiteral(
            "Backdrops must be added specifically in 4K (3840x2160 pixels), 1080P (1920x1080 pixels) or 720P (1280x720 pixels), and content may not be stretched or upscaled to meet these sizes.\n\nThe backdrops may not contain text on the artwork, unless the text itself makes the artwork, or in situations where the text is part of a screencap from a TV Series. This means that there may not be artist names, copyrights text, or titles on the backdrop, despite the fact that existing content from partner sources does contain this.");
    default:
        return std::nullopt;
    }
}

} // namespace ContributionHelpTexts

/*
 * Scores how complete a record's data is, with one weighted list of checks per record kind. Each
 * function copies the record's stored values into a Checker, which adds the points of a passing
 * check to the percentage and files the localized label of a failing one as global, country,
 * language or improvable. The weights of each kind add up to 100, the value CompletenessInfo takes
 * as complete, so changing one weight means balancing it with another. While a PercentageOnly
 * object is alive on the thread, labels are neither translated nor collected, but the points stay
 * the same.
 */
#include "model/CompletenessRules.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"

namespace {

// Kept per thread, so a guard on one thread does not drop the labels of checks running on another.
thread_local bool percentageOnly = false;

enum class List { Global, Country, Language, Improvable };

// Runs checks in order: a passing check adds its points, a failing one lists its label.
class Checker {
public:
    // Works on its own copy of the values, so marks set on the record during the checks do not
    // change what later checks read.
    explicit Checker(const QVariantMap &data) : d(data) {}

    void check(bool passes, qint64 points, const char *label, List list = List::Global)
    {
        if (passes)
            info.completenessValue += points;
        else
            add(label, list);
    }
    // Leaves the points alone, so the rules also call it directly for hints that cost nothing,
    // such as "HDR".
    void add(const char *label, List list)
    {
        if (percentageOnly)
            return;
        const QString text = platform::localized(QString::fromLatin1(label));
        switch (list) {
        case List::Global: info.globalMissingFields.append(text); break;
        case List::Country: info.countrySpecificMissingFields.append(text); break;
        case List::Language: info.languageSpecificMissingFields.append(text); break;
        case List::Improvable: info.improvableFields.append(text); break;
        }
    }
    // Asks only whether there is a valid value: an empty string or a 0 counts as present. Where
    // empty text or an empty list means missing, nonEmpty() is the right test.
    bool present(const char *key) const { return d.value(QString::fromLatin1(key)).isValid(); }
    bool flag(const char *key) const { return d.value(QString::fromLatin1(key)).toBool(); }
    // An absent or non-numeric value reads as 0, so a check that accepts 0 must also ask
    // present().
    qint64 integer(const char *key) const { return d.value(QString::fromLatin1(key)).toLongLong(); }
    bool nonEmpty(const char *key) const
    {
        const QVariant v = d.value(QString::fromLatin1(key));
        if (!v.isValid())
            return false;
        if (v.typeId() == QMetaType::QVariantList)
            return !v.toList().isEmpty();
        if (v.typeId() == QMetaType::QString)
            return !v.toString().isEmpty();
        // For the remaining types, a QStringList is judged by its entries and a number by its
        // text, so 0 becomes "0" and counts as filled.
        return v.canConvert<QVariantList>() ? !v.toList().isEmpty() : !v.toString().isEmpty();
    }
    // A person credited with this type; `numeric` false also accepts persons without a number.
    bool hasPersonOfType(qint64 type) const
    {
        for (const QVariant &p : d.value(QStringLiteral("persons")).toList()) {
            bool ok = false;
            const qint64 t = p.toMap().value(QStringLiteral("type")).toLongLong(&ok);
            // Without ok, a person whose type is missing or not a number would be taken for type
            // 0.
            if (ok && t == type)
                return true;
        }
        return false;
    }
    // The tiers add up: with 7 actors at 5 points a tier, the first two pass for 10 points and
    // "Actors (11->)" is listed. A waived record gets all three.
    void actors(bool waived, qint64 points)
    {
        const qint64 count = integer("actors_count");
        check(waived || count >= 1, points, "Actors (1-5)");
        check(waived || count >= 6, points, "Actors (6-10)");
        check(waived || count >= 11, points, "Actors (11->)");
    }

    const QVariantMap d;
    CompletenessInfo info;
};

// The reference cover is 127.5 mm x 184 mm at 300 dpi (1506 x 2173 px); 98 % of it is enough.
constexpr qint64 kCoverWidthThreshold = qint64(1506 * 0.98);
// The conversion cuts the fraction, giving 1475 and 2129. forDisc compares with >, so 1476 px wide
// or 2130 px high is the least that passes.
constexpr qint64 kCoverHeightThreshold = qint64(2173 * 0.98);

} // namespace

// The disc is not const because the function also marks which covers could be better. Box sets are
// granted the points of checks such as aspect ratio, genres and audio tracks outright.
CompletenessInfo CompletenessRules::forDisc(DiscItem &disc)
{
    Checker c(disc.data());
    const bool boxSet = c.flag("is_box_set_on_server");
    c.check(c.present("country_name"), 1, "Country");
    c.check(c.present("barcode"), 1, "Barcode");
    c.check(c.nonEmpty("disc_item_types"), 1, "Type");
    c.check(c.present("title"), 1, "Title");
    c.check(c.present("original_title"), 1, "Original Title");
    c.check(c.present("aspect_ratio") || boxSet, 2, "Aspect Ratio");
    c.check(c.present("video_standard") || boxSet, 2, "Format");
    c.check(c.present("description"), 15, "Description");
    c.check(c.present("production_year") || boxSet, 2, "Production Year");
    c.check(c.present("release_date"), 2, "Disc Release");
    c.check(c.integer("running_time") >= 1, 2, "Running Time");
    c.check(c.present("cover_type"), 2, "Cover Type");
    const qint64 frontW = c.integer("max_cover_width_front"), frontH = c.integer("max_cover_height_front");
    const qint64 backW = c.integer("max_cover_width_back"), backH = c.integer("max_cover_height_back");
    // One non-zero dimension is enough to count as a cover, so a height of 0 can still reach the
    // area check below.
    const bool front = frontW != 0 || frontH != 0;
    const bool back = backW != 0 || backH != 0;
    c.check(front, 5, "Front cover");
    c.check(back, 5, "Back cover");
    // A stored -1 counts as no rating. present() is needed as well, since an absent rating reads
    // as 0 and would pass.
    c.check((c.present("parental_rating") && c.integer("parental_rating") != -1) || boxSet, 5, "Parental Rating");

    const QVariantList discs = c.d.value(QStringLiteral("discs")).toList();
    // One disc without its id loses the points for the whole title. Digital copies need no id,
    // other discs need side A, and a double-sided disc needs side B too.
    const bool discLacksId = std::any_of(discs.begin(), discs.end(), [](const QVariant &v) {
        const QVariantMap m = v.toMap();
        if (m.value(QStringLiteral("digital_copy")).toBool())
            return false;
        return !m.value(QStringLiteral("disc_id_side_a")).isValid()
            || (m.value(QStringLiteral("double_sided")).toBool() && !m.value(QStringLiteral("disc_id_side_b")).isValid());
    });
    // any_of is false for an empty list, which would earn the 10 points, so a title without discs
    // is handled apart: "Discs" is listed and nothing is added.
    if (discs.isEmpty())
        c.add("Discs", List::Global);
    else
        c.check(!discLacksId, 10, "Disc Id(s)");

    c.check(c.nonEmpty("genres") || boxSet, 5, "Genres");
    c.check(c.nonEmpty("audiotracks") || boxSet, 5, "Audio Tracks");
    c.check(c.nonEmpty("subtitles") || boxSet || c.flag("is_no_subtitles"), 5, "Subtitles");
    c.check(!disc.productionCompanies().isEmpty() || boxSet, 2, "Studios");
    c.check(c.present("extra_features") || c.flag("is_no_extra"), 5, "Extra Materials");
    const bool personsWaived = c.flag("is_persons_inherited") || boxSet || c.flag("is_data_personalized");
    // is_persons_complete waives only the actor tiers; the next two checks still look for a person
    // of type 3 and one of type 2.
    c.actors(personsWaived || c.flag("is_persons_complete"), 1);
    c.check(personsWaived || c.hasPersonOfType(3), 1, "Writer");
    c.check(personsWaived || c.hasPersonOfType(2), 1, "Director");
    // Worth 0 points: a missing id is listed, yet the disc can still reach 100.
    c.check(c.present("imdb_id") || c.flag("is_no_imdb_id"), 0, "IMDB Id");
    c.check(c.nonEmpty("digital_copies") || boxSet, 2, "Digital Copy");
    c.check(c.nonEmpty("region_codes") || boxSet, 2, "Region Code");
    const QString mediaType = disc.mediaType();
    c.check(!mediaType.isEmpty(), 2, "Media Type");
    const int discType = disc.discType();
    // True only for disc type 4 without a high dynamic range entry; other disc types are not asked
    // for one.
    if (!(c.nonEmpty("high_dynamic_ranges") || discType != 4))
        c.add("HDR", List::Improvable);
    const bool isSeries = mediaType == QLatin1String("TV Series");
    const bool hasSeriesId = c.present("serie_item_id_on_server");
    if (isSeries && !hasSeriesId)
        c.add("TV Series Mapping", List::Improvable);
    // Waits for the series id, so at most one of the two mapping hints appears.
    if (isSeries && hasSeriesId && !c.nonEmpty("disc_item_episodes"))
        c.add("TV Episode Mapping", List::Improvable);

    if (!c.flag("is_covers_personalized")) {
        if (discType >= 2 && discType <= 4) {
            // Width over height must lie strictly between 0.83 and 0.88: 1280 x 1500 gives 0.853
            // and passes, 1500 x 2170 gives 0.691 and does not. A height of 0 gives the ratio 0
            // instead of a division by zero.
            auto areaOk = [](qint64 w, qint64 h) {
                const double ratio = h == 0 ? 0.0 : double(w) / double(h);
                return ratio > 0.83 && ratio < 0.88;
            };
            if (front && !areaOk(frontW, frontH))
                c.add("Front Cover Area", List::Improvable);
            if (back && !areaOk(backW, backH))
                c.add("Back Cover Area", List::Improvable);
        }
        if (front) {
            // Either dimension is enough: 1400 x 2200 passes on its height alone.
            if (frontW > kCoverWidthThreshold || frontH > kCoverHeightThreshold) {
                c.info.completenessValue += 5;
            } else {
                // Set under PercentageOnly too, which silences just the labels.
                disc.setCanImproveFrontCoverQuality(true);
                c.add("Front Cover Quality", List::Global);
            }
        }
        if (back) {
            if (backW > kCoverWidthThreshold || backH > kCoverHeightThreshold) {
                c.info.completenessValue += 5;
            } else {
                disc.setCanImproveBackCoverQuality(true);
                c.add("Back Cover Quality", List::Global);
            }
        }
    }
    return c.info;
}

// Global data brings 38 points, country data 12 and language data 50, so a movie without any of
// its language texts stops at 50.
CompletenessInfo CompletenessRules::forMovie(const MovieItem &movie)
{
    Checker c(movie.data());
    c.check(c.present("production_year"), 2, "Production Year");
    c.actors(c.flag("is_persons_complete"), 5);
    c.check(c.hasPersonOfType(3), 2, "Writer");
    c.check(c.hasPersonOfType(2), 3, "Director");
    c.check(c.present("running_time"), 2, "Running Time");
    c.check(c.present("status"), 1, "Status");
    c.check(c.present("budget"), 1, "Budget");
    c.check(c.present("revenue"), 1, "Revenue");
    c.check(c.nonEmpty("genres"), 3, "Genres");
    c.check(!movie.productionCompanies().isEmpty(), 2, "Studios");
    c.check(c.nonEmpty("original_title"), 2, "Original Title");
    c.check(c.nonEmpty("production_countries"), 2, "Country");
    c.check(c.nonEmpty("spoken_languages"), 2, "Spoken Languages");
    // A negative rating counts as missing, and present() keeps an absent one, which reads as 0,
    // from passing.
    c.check(c.present("country_parental_rating") && c.integer("country_parental_rating") >= 0, 8,
            "Parental Rating", List::Country);
    c.check(c.nonEmpty("country_website"), 2, "Website", List::Country);
    c.check(c.present("country_release_date"), 2, "Release Date", List::Country);
    c.check(c.nonEmpty("title"), 10, "Title", List::Language);
    c.check(c.nonEmpty("sort_title"), 5, "Sort Title", List::Language);
    c.check(c.nonEmpty("youtube_trailer_id"), 10, "Youtube Trailer ID", List::Language);
    c.check(c.nonEmpty("tagline"), 5, "Tag Line", List::Language);
    c.check(c.nonEmpty("description"), 20, "Description", List::Language);
    return c.info;
}

CompletenessInfo CompletenessRules::forSerie(const SerieItem &serie)
{
    Checker c(serie.data());
    const bool originCountry = c.nonEmpty("country_name");
    bool originListed = false;
    // Three checks share the label "Original Country", which is listed once however many of them
    // fail. With a country_name but neither first_aired nor status, 4 points are lost and one
    // label is added; without a country_name all 6 points are lost, even if the details are
    // stored.
    auto origin = [&](bool passes) {
        if (passes)
            c.info.completenessValue += 2;
        else if (!originListed) {
            c.add("Original Country", List::Global);
            originListed = true;
        }
    };
    c.check(c.present("country_name"), 2, "Country");
    c.actors(false, 5);
    origin(originCountry && c.present("first_aired"));
    origin(originCountry && c.present("network"));
    c.check(c.present("running_time"), 2, "Running Time");
    c.check(c.nonEmpty("genres"), 5, "Genres");
    origin(originCountry && c.present("status"));
    c.check(c.nonEmpty("country_network"), 2, "Network", List::Country);
    c.check(c.present("country_air_time"), 2, "Air Time", List::Country);
    c.check(c.present("country_first_aired"), 2, "First Aired", List::Country);
    const qint64 airDay = c.integer("country_air_day");
    // Accepts 0 to 7; presence is tested separately because an absent day would read as 0.
    c.check(c.present("country_air_day") && airDay >= 0 && airDay <= 7, 2, "Air Day", List::Country);
    c.check(c.present("country_running_time"), 2, "Running Time", List::Country);
    c.check(c.present("country_status"), 2, "Status", List::Country);
    c.check(c.present("country_parental_rating") && c.integer("country_parental_rating") >= 0, 8,
            "Parental Rating", List::Country);
    c.check(c.nonEmpty("title"), 10, "Title", List::Language);
    c.check(c.nonEmpty("sort_title"), 5, "Sort Title", List::Language);
    c.check(c.nonEmpty("description"), 35, "Description", List::Language);
    return c.info;
}

CompletenessInfo CompletenessRules::forEpisode(const EpisodeItem &episode)
{
    Checker c(episode.data());
    // A single actor earns all 15 points; the three tiers of actors() are not used for episodes.
    c.check(c.integer("actors_count") >= 1, 15, "Actors (%)");
    bool crew = false;
    for (const QVariant &p : c.d.value(QStringLiteral("persons")).toList()) {
        bool ok = false;
        const qint64 type = p.toMap().value(QStringLiteral("type")).toLongLong(&ok);
        // Anyone whose type is neither 0 nor 1 passes, including a person without a readable type,
        // whom hasPersonOfType() would skip.
        if (!ok || (type != 0 && type != 1)) {
            crew = true;
            break;
        }
    }
    c.check(crew, 15, "Director");
    c.check(c.present("season_number"), 5, "Season Number");
    c.check(c.present("episode_number"), 5, "Episode Number");
    c.check(c.present("country_first_aired"), 5, "First Aired", List::Country);
    c.check(c.nonEmpty("title"), 10, "Title", List::Language);
    c.check(c.nonEmpty("sort_title"), 5, "Sort Title", List::Language);
    c.check(c.nonEmpty("description"), 40, "Description", List::Language);
    return c.info;
}

// Remembers the state it found, so guards can be nested. It must be destroyed on the thread that
// created it, since the flag belongs to that thread.
CompletenessRules::PercentageOnly::PercentageOnly() : m_previous(percentageOnly)
{
    percentageOnly = true;
}

CompletenessRules::PercentageOnly::~PercentageOnly()
{
    // Restores instead of clearing, so the end of an inner guard leaves an outer one in force.
    percentageOnly = m_previous;
}

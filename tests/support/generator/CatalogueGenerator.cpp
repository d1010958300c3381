/*
 * Builds catalogue data from plain index numbers, either as items saved to the database or as the
 * XML text of a collection reply, and offers small helpers for benchmarks. saveGeneratedCatalogue
 * drives generatedDisc and connectedTitle in batches, one transaction per batch. The two agree on
 * the id "C<index>" and on odd numbers being series, which is what links a disc to its title. A
 * TemporaryDataRoot has to exist before the shared database is used, or the records go to whatever
 * data root is set.
 */
#include "generator/CatalogueGenerator.h"

#include "database/Transaction.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace catalogue_generator {

namespace {
const char *const genreNames[] = {"Action", "Crime", "Drama", "Comedy", "Thriller", "Horror", "Western"};

} // namespace

// The values set here are fixed or follow from index alone, so a repeated run gets the same disc.
// Index 6 gives "D6" linked to movie "C6", index 9 gives "D9" linked to series "C9", and index 7
// has no link.
std::shared_ptr<DiscItem> generatedDisc(int index)
{
    const QString id = QStringLiteral("D%1").arg(index);
    auto disc = DiscItem::discTitleWithServiceId(id);
    // d is a copy: nothing added below reaches the disc until setData at the end.
    QVariantMap d = disc->data();
    // The remainders keep the values in range: years 1950 to 2019, running times 90 to 149,
    // ratings 5.0 to 9.9. The barcode needs the LL constant because 13 digits do not fit in 32
    // bits.
    d.insert({{"title", QStringLiteral("Title %1").arg(index)}, {"description", QStringLiteral("Story number %1").arg(index)},
              {"production_year", qint64(1950 + index % 70)}, {"running_time", qint64(90 + index % 60)},
              {"rating", 5.0 + (index % 50) / 10.0}, {"disc_item_type_name", "Blu-ray"}, {"media_type", "Movie"},
              {"group_name", "Owned"}, {"group_name_internal", "Owned"}, {"barcode", QString::number(4000000000000LL + index)},
              {"_collection_num", qint64(index)}, {"_notes", "shelf"}, {"_purchase_price", 9.99}});
    // The parity test must match the one in connectedTitle, or the id would name an item of the
    // other kind.
    if (index % 3 == 0)
        d.insert(index % 2 ? "serie_item_id_on_server" : "movie_item_id_on_server", QStringLiteral("C%1").arg(index));

    // Five steps through seven names never repeat a genre within a disc: index 5 gives Horror,
    // Western, Action, Crime, Drama.
    QVariantList genres;
    for (int g = 0; g < 5; ++g)
        genres.append(QVariantMap{{"name", genreNames[(index + g) % 7]}});
    d.insert("genres", genres);
    // Moving on by 7 for 15 credits makes neighbours share people: disc 0 has persons 0 to 14,
    // disc 1 has 7 to 21. The numbers wrap at 3000, so larger catalogues reuse the same people.
    // The first 12 credits have type 1 and a role, the last 3 type 2 and an empty one.
    QVariantList persons;
    for (int p = 0; p < 15; ++p)
        persons.append(QVariantMap{{"name", QStringLiteral("Person %1").arg((index * 7 + p) % 3000)},
                                   {"type", qint64(p < 12 ? 1 : 2)}, {"role", p < 12 ? QStringLiteral("Role %1").arg(p) : QString()}});
    d.insert("persons", persons);
    // The dates of one disc are a second apart and those of the next disc start 100 later, so no
    // two events share a date.
    QVariantList watched;
    for (int w = 0; w < 3; ++w)
        watched.append(QVariantMap{{"date", qint64(1500000000 + index * 100 + w)}, {"name", "Ann"}, {"how", "TV"},
                                   {"notes", ""}, {"before", qint64(0)}});
    d.insert("watched_events", watched);
    d.insert("audiotracks", QVariantList{QVariantMap{{"name", "English"}, {"type", "DTS"}, {"channels", "5.1"}},
                                         QVariantMap{{"name", "German"}, {"type", "Dolby Digital"}, {"channels", "2.0"}}});
    d.insert("subtitles", QVariantList{QVariantMap{{"name", "English"}}, QVariantMap{{"name", "Danish"}}});
    disc->setData(d);
    return disc;
}

// Odd indexes give a series, even ones a movie. Any index is accepted, but saveGeneratedCatalogue
// asks only for multiples of 3.
CollectionItemPtr connectedTitle(int index)
{
    const QString id = QStringLiteral("C%1").arg(index);
    if (index % 2) {
        auto serie = SerieItem::serieWithServiceId(id);
        serie->setData({{"id_on_server", id}, {"title", QStringLiteral("Series %1").arg(index)},
                        {"group_name", "Owned"}, {"group_name_internal", "Owned"}});
        return serie;
    }
    auto movie = MovieItem::movieItemWithServiceId(id);
    movie->setData({{"id_on_server", id}, {"title", QStringLiteral("Movie %1").arg(index)}, {"_type", "Blu-ray"}});
    return movie;
}

QByteArray collectionListReply(int count)
{
    // Collected apart because the reply groups its elements by kind, while the numbers run on
    // across the kinds: a count of 4 gives d0 and d3, s1, m2.
    QByteArray titles, series, movies;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 3) {
        case 0:
            titles += "<Title ID=\"d" + n + "\" CollectionNumber=\"" + n
                      + "\" DataChanged=\"3/4/2021 5:05:09 PM\" CoversChanged=\"3/4/2021 5:05:09 PM\""
                        " PersonalDataChanged=\"3/4/2021 5:05:09 PM\" WorkAsTVSeries=\"False\""
                        " type=\"Blu-ray\" country=\"Germany\" barcode=\"4010232012345\" title=\"Disc title "
                      + n + "\" edition=\"Steelbook\" year=\"2001\" releasedate=\"03-04-2021\""
                            " imdb=\"tt0100000\" parentalRating=\"12\" thumbnail=\"https://img/t" + n
                      + ".jpg\" bigthumbnail=\"https://img/b" + n + ".jpg\"/>\n";
            break;
        case 1:
            // Series and movies write PersonalDatachanged with a small c, disc titles
            // PersonalDataChanged. XML names are case-sensitive, so a parser sees two different
            // attributes.
            series += "<Serie ID=\"s" + n + "\" CollectionNumber=\"" + n
                      + "\" LanguageCode=\"de\" Country=\"Germany\" GlobalDataChanged=\"3/4/2021 5:05:09 PM\""
                        " LanguageSpecifiedDataChanged=\"3/4/2021 5:05:09 PM\" EnglishPartDataChanged=\"3/4/2021 5:05:09 PM\""
                        " CountrySpecificDataChanged=\"3/4/2021 5:05:09 PM\" PersonalDatachanged=\"3/4/2021 5:05:09 PM\""
                        " NumberOfEpisodesInCollection=\"12\" OnlyDiscConnected=\"False\" Name=\"Series "
                      + n + "\" Year=\"2005\"><Posters><Poster ThumbFile=\"https://img/st" + n
                      + ".jpg\" File=\"https://img/s" + n + ".jpg\"/></Posters></Serie>\n";
            break;
        default:
            movies += "<Movie ID=\"m" + n + "\" CollectionNumber=\"" + n
                      + "\" LanguageCode=\"en\" Country=\"Neutral\" GlobalDataChanged=\"3/4/2021 5:05:09 PM\""
                        " LanguageSpecifiedDataChanged=\"3/4/2021 5:05:09 PM\" PersonalDatachanged=\"3/4/2021 5:05:09 PM\""
                        " OnlyDiscConnected=\"False\" Title=\"Movie " + n
                      + "\" Year=\"1999\" IMDB=\"tt0133093\" releasedate=\"03-04-2021\" thumbnail=\"https://img/mt"
                      + n + ".jpg\" bigthumbnail=\"https://img/m" + n + ".jpg\"/>\n";
            break;
        }
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Response status=\"success\"><Titles>" + titles
           + "</Titles><Series>" + series + "</Series><Movies>" + movies + "</Movies></Response>";
}

// A count of 1200 with batches of 500 commits 0 to 499, 500 to 999 and 1000 to 1199. The batch
// must be positive, since the loop advances by it. Batches committed before a failure stay in the
// database.
bool saveGeneratedCatalogue(int count, int batch)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    for (int first = 0; first < count; first += batch) {
        Transaction transaction(db);
        // A constructor cannot return its failure, so the begin is checked through status().
        if (!transaction.status().ok()) {
            std::fprintf(stderr, "could not begin a transaction\n");
            return false;
        }
        for (int i = first; i < std::min(count, first + batch); ++i) {
            // Both saves pass false while the batch's own transaction is open. The connected title
            // goes in before the disc that names it.
            if (i % 3 == 0 && !connectedTitle(i)->saveToDatabaseUsingTransaction(false).ok()) {
                std::fprintf(stderr, "saving the connected title of %d failed\n", i);
                return false;
            }
            if (!generatedDisc(i)->saveToDatabaseUsingTransaction(false).ok()) {
                std::fprintf(stderr, "saving title %d failed\n", i);
                return false;
            }
        }
        if (!transaction.commit().ok()) {
            std::fprintf(stderr, "commit failed\n");
            return false;
        }
    }
    return true;
}

// Needs at least one run, because the median and the maximum are read from the list of times. With
// an even number of runs the median is the upper of the middle two: the third shortest of four.
void measure(const char *label, int runs, const std::function<qint64()> &work)
{
    std::vector<double> times;
    qint64 result = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        result = work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-46s median %7.2f ms  max %7.2f ms  (%lld)\n", label, times[times.size() / 2], times.back(),
                static_cast<long long>(result));
}

int countArgument(int argc, char *argv[], int fallback)
{
    // atoi gives 0 for text that is no number, so "abc" and "-5" both become 1. The fallback is
    // returned unclamped.
    return argc > 1 ? std::max(1, atoi(argv[1])) : fallback;
}

TemporaryDataRoot::TemporaryDataRoot()
{
    // The directory already exists here, as members are built before the constructor body.
    // QTemporaryDir deletes it on destruction, so the object must outlive all use of the data in
    // it.
    qputenv("FILVANO_TESTING", "1");
    platform::Paths::setDataRoot(m_root.path());
    platform::SettingsStore::resetStandard();
}

} // namespace catalogue_generator

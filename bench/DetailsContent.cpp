// Regenerates the details content of a large disc title and of a stored series, as the details
// screen does at every load and edit, and prints the figures. Run by hand:
//   build/bench/bench_DetailsContent [runs]
#include "database/CatalogueProcessSettings.h"
#include "details/DetailsContentProvider.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>

namespace {

// Builds one record of the kind the lists below hold. `more` is taken by value, so the caller's
// map stays as it was; a "name" already in it would be replaced, since insert overwrites an
// existing key.
QVariantMap named(const QString &name, QVariantMap more = {})
{
    more.insert(QStringLiteral("name"), name);
    return more;
}

std::shared_ptr<DiscItem> largeDiscTitle()
{
    QVariantList persons;
    // Every tenth person gets type 2 and the others type 1: 0, 10, ... 140 make 15 of type 2,
    // which leaves 135 of type 1.
    for (int i = 0; i < 150; ++i)
        persons.append(named(QStringLiteral("Person %1").arg(i),
                             {{QStringLiteral("type"), qint64(i % 10 == 0 ? 2 : 1)},
                              {QStringLiteral("role"), QStringLiteral("Role %1").arg(i)}}));
    QVariantList tracks;
    for (int i = 0; i < 30; ++i)
        tracks.append(named(QStringLiteral("Language %1").arg(i),
                            {{QStringLiteral("channels"), QStringLiteral("5.1")}, {QStringLiteral("type"), QStringLiteral("DTS")}}));
    QVariantList remotes;
    // The first entry is named "IMDb" and the rest "Site 1" to "Site 39", so the list mixes one
    // differently named remote with 39 uniform ones.
    for (int i = 0; i < 40; ++i)
        remotes.append(named(i == 0 ? QStringLiteral("IMDb") : QStringLiteral("Site %1").arg(i),
                             {{QStringLiteral("id"), QStringLiteral("id%1").arg(i)}}));
    auto disc = DiscItem::create();
    // This title stays in memory: main measures it without saving it, unlike the series. The lists
    // built above go in as nested values next to the plain fields.
    disc->setData({
        {QStringLiteral("id_on_server"), QStringLiteral("D1")},
        {QStringLiteral("original_title"), QStringLiteral("Heat")},
        {QStringLiteral("title"), QStringLiteral("Heat")},
        {QStringLiteral("country_name"), QStringLiteral("USA")},
        {QStringLiteral("genres"), QVariantList{named(QStringLiteral("Crime")), named(QStringLiteral("Thriller"))}},
        {QStringLiteral("disc_item_types"), QVariantList{named(QStringLiteral("Blu-ray"))}},
        {QStringLiteral("digital_copies"), QVariantList{named(QStringLiteral("iTunes"))}},
        {QStringLiteral("running_time"), qint64(170)},
        {QStringLiteral("release_date"), qint64(1614859200)},
        {QStringLiteral("parental_rating"), qint64(16)},
        {QStringLiteral("discs"), QVariantList{named(QStringLiteral("Disc 1"))}},
        {QStringLiteral("imdb_id"), QStringLiteral("tt0113277")},
        {QStringLiteral("persons"), persons},
        {QStringLiteral("audiotracks"), tracks},
        {QStringLiteral("remotes"), remotes},
        {QStringLiteral("subtitles"), QVariantList{named(QStringLiteral("English")), named(QStringLiteral("German"))}},
        {QStringLiteral("description"), QStringLiteral("A group of professional bank robbers ...")},
        {QStringLiteral("_purchase_price"), 12.5},
        {QStringLiteral("_purchase_date"), qint64(1614859200)},
        {QStringLiteral("_rating"), 8.0},
    });
    return disc;
}

std::shared_ptr<SerieItem> storedSeries()
{
    CollectionItemList episodes;
    // 25 episodes make a season: i = 0 is season 1 episode 1, i = 24 is season 1 episode 25, i =
    // 25 starts season 2, and i = 499 is season 20 episode 25. Every third one, from i = 0 to 498,
    // is marked as in the collection, 167 in all.
    for (int i = 0; i < 500; ++i) {
        auto episode = EpisodeItem::create();
        episode->setData({{QStringLiteral("id_on_server"), QStringLiteral("E%1").arg(i)},
                          {QStringLiteral("serie_item_id_on_server"), QStringLiteral("S1")},
                          {QStringLiteral("season_number"), qint64(1 + i / 25)},
                          {QStringLiteral("episode_number"), qint64(1 + i % 25)},
                          {QStringLiteral("_is_in_collection"), qint64(i % 3 == 0 ? 1 : 0)}});
        episodes.append(episode);
    }
    auto serie = SerieItem::create();
    // The id must equal the "serie_item_id_on_server" given to each episode above, as that is the
    // value by which the episodes name their series.
    serie->setData({{QStringLiteral("id_on_server"), QStringLiteral("S1")},
                    {QStringLiteral("title"), QStringLiteral("Long Runner")},
                    {QStringLiteral("status"), QStringLiteral("Continuing")},
                    {QStringLiteral("air_time"), qint64(75600)},
                    {QStringLiteral("country_air_day"), qint64(3)},
                    {QStringLiteral("country_running_time"), qint64(42)},
                    {QStringLiteral("neutral_fields"), QStringLiteral("country_running_time")},
                    {QStringLiteral("episode_items"), recordListValue(episodes)}});
    return serie;
}

// One provider serves both modes and all runs, and the item is set once outside the timed code.
// What is timed is therefore regenerating content on a provider that already has its item, not
// setting it up.
void measureModes(const char *name, const CollectionItemPtr &item, int runs)
{
    DetailsContentProvider provider;
    provider.setItem(item);
    for (int mode : {0, 1}) {
        const QByteArray label = QByteArray(name) + ", mode " + QByteArray::number(mode);
        // `label` has to be a named variable: constData points into its buffer, which must live
        // until measure returns. The row count over all sections is part of the timed code and is
        // its result.
        catalogue_generator::measure(label.constData(), runs, [&] {
            provider.generateDetailsTableContentWithMode(mode, false, false);
            qint64 rows = 0;
            for (const DetailsSectionPtr &section : provider.detailsSections())
                rows += section->rows().size();
            return rows;
        });
    }
}

} // namespace

// The disc title is measured before anything is saved. The series follows after its save, so its
// content is generated for a record that exists in the database.
int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    // A fixed default locale keeps text formatted through QLocale the same on every machine,
    // whatever its regional settings.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const int runs = catalogue_generator::countArgument(argc, argv, 200);
    catalogue_generator::TemporaryDataRoot root;

    measureModes("disc title: 150 persons, 30 audio tracks, 40 remotes", largeDiscTitle(), runs);
    auto serie = storedSeries();
    if (!serie->saveToDatabase().ok()) {
        std::fprintf(stderr, "storing the series failed\n");
        return 1;
    }
    // Checked apart from the save's own result, so that the figures labelled "stored series" are
    // not printed for a record the database does not report as present.
    if (!serie->isInDatabase()) {
        std::fprintf(stderr, "the series is not stored\n");
        return 1;
    }
    measureModes("stored series of 500 episodes", serie, runs);
    // measureModes keeps its provider to itself, so a new one is needed here. The row is requested
    // by field type and index 0; when the result is null the line is left out and the run still
    // ends with 0.
    DetailsContentProvider provider;
    provider.setItem(serie);
    if (const DetailsSectionRowPtr episodesRow = provider.detailsRow(GeneralDataFieldType::Base::connectedEpisodes, 0))
        std::printf("series episodes row:  %s\n", qPrintable(episodesRow->shownText()));
    return 0;
}

/*
 * Times two routes from a collection list reply to its parsed items, one through an XMLDocument
 * tree and one straight from the bytes, and separately the filling of a single disc title. Both
 * routes are functions of the same signature, so each benchmark template takes either as its
 * parameter and the figures differ only by the route. Replies are generated before the timed loops
 * and stay out of the figures. The warm benchmarks let the library choose the number of passes,
 * while the first-parse ones are held to one.
 */
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "service/MainXMLParser.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the reply for one title around a variable number of persons. The person types cycle
// through 1 to 9: person 0 gets 1, person 8 gets 9 and person 9 gets 1 again. The ActorCount
// attribute is fixed text and stays 40 whatever count is passed.
QByteArray discLoadReply(int persons)
{
    QByteArray people;
    for (int i = 0; i < persons; ++i)
        people += "<Person Type=\"" + QByteArray::number(1 + i % 9) + "\"><Name>Person " + QByteArray::number(i)
                  + "</Name><Role>Role " + QByteArray::number(i) + "</Role></Person>";
    return R"(<?xml version="1.0" encoding="utf-8"?><Response status="success"><Title BluRay3D="False">
<ID>1001</ID><TVSeriesID WorkAsTVSeries="False"></TVSeriesID><MovieID>88</MovieID><LocalTitle>Film</LocalTitle>
<OriginalTitle>Film</OriginalTitle><SortTitle>Film</SortTitle><Country>Germany</Country><Barcode>4010232012345</Barcode>
<RunningTime>120</RunningTime><ProductionYear>2001</ProductionYear><Description>Text</Description>
<ReleaseDate>03-04-2021</ReleaseDate><ParentalRating TV="False" Adult="False"><Value>12</Value><Description>FSK 12</Description></ParentalRating>
<AspectRatio>2.35:1</AspectRatio><VideoStandard>PAL</VideoStandard><CoverType SlipCover="False">Keep case</CoverType>
<IMDB>tt0133093</IMDB><Rating Decimal="7.5"/><DataChanged>3/4/2021 5:05:09 PM</DataChanged>
<CoversChanged>3/4/2021 5:05:09 PM</CoversChanged><Edition>Special</Edition><MediaType>Blu-ray</MediaType>
<Type>Blu-ray</Type><Types><Type>Blu-ray</Type></Types><Genres><Genre>Drama</Genre><Genre>Action</Genre></Genres>
<Persons Inherited="False" ActorsComplete="True" ActorCount="40">)"
           + people + R"(</Persons>
<AudioTracks><AudioTrack Language="English" Type="DTS" Channels="5.1"/><AudioTrack Language="German" Type="DTS" Channels="5.1"/></AudioTracks>
<Subtitles NotPresent="False"><Subtitle Language="English"/><Subtitle Language="German"/></Subtitles>
<Discs><Disc BonusDisc="False" DigitalCopy="False"><Name>Feature</Name><DoubleSided>False</DoubleSided></Disc></Discs>
<Studios><Studio>Studio</Studio></Studios><RegionCodes><RegionCode>B</RegionCode></RegionCodes>
<Covers><Front Width="1400" Height="2000" Thumb="t" BigThumb="b" Medium="m">f</Front><Back Width="1400" Height="2000">b</Back></Covers>
</Title><PersonalData CollectionNumber="1" Group="owned" Added="3/4/2021 5:05:09 PM" Online="True" Rating="8"
 PurchasePrice="19.99" PurchaseCurrency="EUR" Categories="A|B"><DataChanged>3/4/2021 5:05:09 PM</DataChanged>
<WatchedEvents><WatchedEvent Date="3/4/2021 5:05:09 PM" Name="Me"/></WatchedEvents></PersonalData></Response>)";
}

void parseByTree(const QByteArray &reply)
{
    // The result is unwrapped without a check, so the reply must be well formed. The document is
    // destroyed when the function returns, which puts the tree's teardown inside the measured time
    // too.
    auto document = XMLDocument::fromData(reply);
    const QVariantMap lists = MainXMLParser::parseCollectionItems(document.value());
    // Marks the result as used, so that the compiler cannot drop the parse.
    benchmark::DoNotOptimize(lists);
}

void parseByStream(const QByteArray &reply)
{
    const auto lists = MainXMLParser::parseCollectionItemsFromData(reply);
    benchmark::DoNotOptimize(lists);
}

template <void (*parse)(const QByteArray &)> void BM_ParseCollectionList(benchmark::State &state)
{
    const QByteArray reply = catalogue_generator::collectionListReply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        parse(reply);
    // Lets the library report titles per second: 3 passes over 10,000 titles count as 30,000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseCollectionList<parseByTree>)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCollectionList<parseByStream>)->Arg(10000)->Unit(benchmark::kMillisecond);

// The parse a user meets: the first in the process, with nothing warmed up. Only meaningful
// alone, one process per run:
//   bench_ParseCollectionList --benchmark_filter='FirstParse.*Stream'
template <void (*parse)(const QByteArray &)> void BM_FirstParseCollectionList(benchmark::State &state)
{
    const QByteArray reply = catalogue_generator::collectionListReply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        parse(reply);
}
// Without the fixed single pass the library would repeat the loop to reach its minimum time and
// average warm parses into the figure.
BENCHMARK(BM_FirstParseCollectionList<parseByTree>)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstParseCollectionList<parseByStream>)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FillDiscTitle(benchmark::State &state)
{
    const QByteArray reply = discLoadReply(static_cast<int>(state.range(0)));
    // One item serves all passes, so from the second pass on the fill meets values left by the one
    // before. Its id is the one in the reply.
    auto item = DiscItem::discTitleWithServiceId("1001");
    for (auto _ : state) {
        // Parsed anew in each pass, so the figure covers building the tree as well as filling the
        // item.
        auto document = XMLDocument::fromData(reply);
        benchmark::DoNotOptimize(document.value().fillDiscTitle(*item, true, true, true));
    }
}
BENCHMARK(BM_FillDiscTitle)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace

// The macro defines main, which must be a global function, so it stays outside the unnamed
// namespace.
BENCHMARK_MAIN();

/*
 * Tests the releases screen from the user's action to the request and back to the rows. Most tests
 * show the screen, choose or type something, wait for the loads, and compare the parameters the
 * fake service received with the list. Country, disc type and view type live in the shared
 * UserDefaultsManager, so a value set there before a load shapes that load. startedLoads and
 * appliedLoads are counted apart because an overtaken load starts without ever reaching the list.
 * Tests that change the locale, the time zone or the cast provider put it back at their end.
 */
#include "ReleasesFixture.h"
#include "JpegBytes.h"
#include "LayoutCheck.h"
#include "TintedPixels.h"

#include "database/CatalogueLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/views/IndexPath.h"
#include "releases-ui/ReleasesDropdownMenuModel.h"
#include "ui/services/DetailsPlayMenu.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextField.h"
#include "cast/FVChromecastsManager.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMarginsF>
#include <QRectF>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// One flat colour is enough: the tests only need a real JPEG that differs from the placeholder.
QByteArray coverBytes(const QColor &color)
{
    return plainJpeg(QSize(94, 120), color);
}

// The first load asks for the week of the clock's day; around New Year the strip names the
// week before by its week-based year.
TEST_F(ReleasesTest, FirstLoadSendsTheWeekOfToday)
{
    struct Case {
        QDate today;
        const char *from, *to, *previousEntry;
    };
    // 30 December 2020 lies in the week from Sunday 27 December to Saturday 2 January. That week
    // holds 1 January, so it is week 1 of 2021, and the entry before it is week 52 of 2020,
    // written with its year. In the plain case the same entry reads "Last Week".
    for (const Case &c : {Case{QDate(2021, 1, 13), "2021-01-10", "2021-01-16", "Last Week"},
                          Case{QDate(2020, 12, 30), "2020-12-27", "2021-01-02", "Week 52, 2020"}}) {
        SCOPED_TRACE(c.from);
        // The clock must be set before the screen is shown, since the first load takes its week
        // from it.
        setToday(c.today);
        Releases *releases = showReleases();
        ASSERT_TRUE(releases);
        EXPECT_EQ(sent("datefrom"), QLatin1String(c.from));
        EXPECT_EQ(sent("dateto"), QLatin1String(c.to));
        EXPECT_EQ(sent("results"), QStringLiteral("500"));
        // The locale is en_US: its territory is the stored country.
        EXPECT_EQ(sent("country"), QStringLiteral("United States"));
        // The strip is addressed relative to stripCurrentIndex, which stands for the clock's week;
        // one index is one week.
        EXPECT_EQ(releases->stripTextForIndex(Releases::stripCurrentIndex - 1), QLatin1String(c.previousEntry));
        EXPECT_EQ(releases->stripTextForIndex(Releases::stripCurrentIndex), QStringLiteral("This Week"));
        EXPECT_EQ(releases->infinityScrollView()->currentViewIndex(), Releases::stripCurrentIndex);
    }
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("ListDiscTitlesByPeriod")).query.value(QStringLiteral("type")), QString());
}

TEST_F(ReleasesTest, RowsShowDateCountryAndYear)
{
    Releases *releases = showReleases();
    // Beta Road has no year, so its last label ends with the country and has no trailing comma.
    EXPECT_EQ(rows(releases), (QStringList{QStringLiteral("Alpha Harbour | January 12, 2021 | United States, 2020"),
                                           QStringLiteral("Beta Road | January 14, 2021 | United States")}));
    // The week after, and the week numbers of the strip.
    releases->scrollViewDidSelectViewWithIndex(releases->infinityScrollView(), Releases::stripCurrentIndex + 1);
    // Two in total: the load on showing and the one for the next week.
    waitForLoads(releases, 2);
    EXPECT_EQ(sent("datefrom"), QStringLiteral("2021-01-17"));
    EXPECT_EQ(rows(releases).size(), 2);
    EXPECT_EQ(releases->stripTextForIndex(Releases::stripCurrentIndex + 1), QStringLiteral("Next Week"));
    // 13 January is in week 3, so one step on is week 4, shown as "Next Week", and two steps on is
    // the first entry named by its number, week 5.
    EXPECT_EQ(releases->stripTextForIndex(Releases::stripCurrentIndex + 2), QStringLiteral("Week 5"));
    // Selecting the shown week again loads nothing.
    releases->scrollViewDidSelectViewWithIndex(releases->infinityScrollView(), Releases::stripCurrentIndex + 1);
    // Started loads are counted here, as a needless request would show in them even before its
    // result was applied.
    EXPECT_EQ(releases->startedLoads(), 2);
}

// The week follows the device's time zone: 20:00 UTC on a Saturday is already Sunday in Auckland.
TEST_F(ReleasesTest, TodayIsTheDeviceTimeZonesDay)
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Pacific/Auckland");
    // Auckland is 13 hours ahead of UTC in January, so this instant is 09:00 on Sunday 10 January
    // there. Taken as a UTC day it would still be Saturday the 9th, and the week would begin on 3
    // January.
    const QDateTime instant(QDate(2021, 1, 9), QTime(20, 0), QTimeZone::utc());
    // The clock hands out a UTC time on purpose: the screen itself has to turn it into the
    // device's day.
    Releases::setClock([instant] { return instant; });
    showReleases();
    EXPECT_EQ(sent("datefrom"), QStringLiteral("2021-01-10"));
    // A null value means TZ was not set at all, so it is removed again rather than left as an
    // empty variable.
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
}

TEST_F(ReleasesTest, InitialCountryFollowsTheLocale)
{
    struct Case {
        const char *locale, *country;
    };
    const QVariantList countries = VOVovazuduZeridav::sharedManager().lookups().getAllCountries();
    ASSERT_FALSE(countries.isEmpty());
    // No display name matches "Deutschland" in the English table: the first country.
    const QString first = countries.first().toMap().value(QStringLiteral("name")).toString();
    // A null country stands for the first entry of the table, the fallback when the locale's own
    // name for its territory is not found there.
    for (const Case &c : {Case{"en_GB", "United Kingdom"}, Case{"en_US", "United States"}, Case{"de_DE", nullptr}}) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // Clears the stored choice, as the default is only worked out when there is none.
        UserDefaultsManager::sharedManager().setReleasesCountryInfo({});
        // Making the controller is enough to store the default; no screen has to be shown.
        Releases releases;
        EXPECT_EQ(UserDefaultsManager::sharedManager().releasesCountryInfo().value(QStringLiteral("name")).toString(),
                  c.country ? QString::fromLatin1(c.country) : first);
    }
    // The default locale belongs to the whole process, and other tests expect the United States
    // that en_US gives.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// Under a C locale the list's first country (Argentina) was stored, and the week was empty.
TEST_F(ReleasesTest, WithoutADeviceRegionTheDataCountryIsTheDefault)
{
    struct Case {
        const char *locale, *dataCountry, *expected;
    };
    const QString first = VOVovazuduZeridav::sharedManager().lookups().getAllCountries().first().toMap().value(QStringLiteral("name")).toString();
    // The order of preference is the device's region, then the data country, then the table's
    // first entry. en_GB wins over Germany, the C locale has no region and lets Germany through,
    // and Atlantis is not in the table, so it ends at the first entry.
    for (const Case &c : {Case{"C", "Germany", "Germany"}, Case{"en_GB", "Germany", "United Kingdom"}, Case{"C", "", nullptr},
                          Case{"C", "Atlantis", nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.dataCountry);
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        UserDefaultsManager::sharedManager().setSettingsCountry({{QStringLiteral("name"), QString::fromLatin1(c.dataCountry)}});
        UserDefaultsManager::sharedManager().setReleasesCountryInfo({});
        Releases releases;
        EXPECT_EQ(UserDefaultsManager::sharedManager().releasesCountryInfo().value(QStringLiteral("name")).toString(),
                  c.expected ? QString::fromLatin1(c.expected) : first);
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    UserDefaultsManager::sharedManager().setSettingsCountry({});
}

// The disc type is chosen from the drop-down menu's chooser; a chosen type tints the button.
TEST_F(ReleasesTest, DiscTypeChoiceSendsTypeAndTintsTheMenuButton)
{
    Releases *releases = showReleases();
    const QColor green = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainGreenColor);
    const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
    EXPECT_EQ(releases->actionBBI()->tintColor(), tint);
    struct Case {
        int row;
        const char *type;
        QColor color;
        QStringList titles;
    };
    // The load on showing is the first; each choice adds one, so the rounds wait for totals of 2,
    // 3 and 4.
    int loads = 1;
    // The unrestricted choice comes last, so the button has to turn back from green to the normal
    // tint and both titles have to return.
    for (const Case &c : {Case{2, "Blu-ray", green, {QStringLiteral("Alpha Harbour")}},
                          Case{1, "DVD", green, {QStringLiteral("Beta Road")}},
                          Case{0, "", tint, {QStringLiteral("Alpha Harbour"), QStringLiteral("Beta Road")}}}) {
        SCOPED_TRACE(c.type);
        Chooser *chooser = openMenuChooser(releases, ReleasesDropdownMenuModel::rowDiscType);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->title(), QStringLiteral("Disc Type"));
        ASSERT_TRUE(screen->tapRow(chooser->tableView(), 0, c.row));
        waitForLoads(releases, ++loads);
        EXPECT_EQ(sent("type"), QLatin1String(c.type));
        // For the unrestricted choice the value is empty, so this check is what shows that the
        // parameter was sent at all.
        EXPECT_TRUE(service->lastRequestOf(QStringLiteral("ListDiscTitlesByPeriod")).query.contains(QStringLiteral("type")));
        EXPECT_EQ(releases->actionBBI()->tintColor(), c.color);
        // One tap closes both the chooser and the drop-down menu, and the releases screen is on
        // top again.
        EXPECT_EQ(releases->navigationController()->topViewController(), releases);
        EXPECT_FALSE(releases->dropdownMenuViewController()->isShown());
        QStringList titles;
        for (const CollectionItemPtr &item : releases->filteredContent())
            titles << item->conclusiveTitle();
        EXPECT_EQ(titles, c.titles);
    }
}

// The disc-type chooser's format icons were drawn black, unseen on the dark theme.
TEST_F(ReleasesTest, TheDiscTypeIconsAreDrawnInTheThemesTint)
{
    Releases *releases = showReleases(Harness::Device::Phone, Harness::Theme::Black);
    Chooser *chooser = openMenuChooser(releases, ReleasesDropdownMenuModel::rowDiscType);
    ASSERT_TRUE(chooser);
    const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
    // Row 0 is the choice without a disc type; the format icons are in rows 1 to 3.
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        platform::TableViewCell *cell = Harness::cellAt(chooser->tableView(), 0, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->imageView()->tintColor(), tint);
        const TintedPixels drawn = countTintedPixels(cell->imageView()->grab().toImage(), tint);
        // Both checks are needed: an icon that was not drawn at all would also have no dark
        // pixels.
        EXPECT_GT(drawn.tinted, 0);
        EXPECT_EQ(drawn.dark, 0) << "no black shape";
    }
}

TEST_F(ReleasesTest, CountryChoiceReloads)
{
    Releases *releases = showReleases();
    releases->actionButtonDidPress();
    screen->settle();
    releases->menuRowSelected(ReleasesDropdownMenuModel::rowCountry);
    screen->settle();
    auto *chooser = dynamic_cast<Chooser *>(releases->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    const QVariantList countries = chooser->items();
    // The row is searched by name, so the test does not depend on the order of the country table.
    // If Germany is missing, -1 stops the test before a row is tapped.
    int germany = -1;
    for (int index = 0; index < countries.size(); ++index)
        if (countries.at(index).toMap().value(QStringLiteral("name")) == QStringLiteral("Germany"))
            germany = index;
    ASSERT_GE(germany, 0);
    ASSERT_TRUE(screen->tapRow(chooser->tableView(), 0, germany));
    waitForLoads(releases, 2);
    EXPECT_EQ(sent("country"), QStringLiteral("Germany"));
    // The old rows must be gone, not just joined by the German title.
    EXPECT_EQ(rows(releases), QStringList{QStringLiteral("Gamma Fields | January 13, 2021 | Germany, 2019")});
}

// The filter works on the loaded rows, survives a change of week and goes with Cancel.
TEST_F(ReleasesTest, SearchFiltersLoadedRows)
{
    Releases *releases = showReleases();
    releases->searchButtonDidPress();
    screen->settle();
    EXPECT_TRUE(releases->isSearchBarActive());
    // While the search is open the bar has none of its usual buttons; Cancel brings them back, as
    // checked below.
    EXPECT_TRUE(releases->navigationItem()->rightBarButtonItems().isEmpty());
    EXPECT_TRUE(releases->navigationItem()->leftBarButtonItems().isEmpty());
    // Typed in capitals to show that the filter ignores case: it still finds "Alpha Harbour".
    screen->type(releases->searchBar()->textField()->editor(), QStringLiteral("ALPHA"));
    screen->settle();
    EXPECT_EQ(releases->filteredContent().size(), 1);
    const int requests = service->commandLog().count(QStringLiteral("ListDiscTitlesByPeriod"));
    EXPECT_EQ(requests, 1); // typing never asks the service

    releases->scrollViewDidSelectViewWithIndex(releases->infinityScrollView(), Releases::stripCurrentIndex + 1);
    waitForLoads(releases, 2);
    // The next week has two titles, and the filter typed before is applied to them without typing
    // again, which leaves "Echo Alpha".
    ASSERT_EQ(releases->filteredContent().size(), 1);
    EXPECT_EQ(releases->filteredContent().first()->conclusiveTitle(), QStringLiteral("Echo Alpha"));

    releases->searchBarCancelButtonDidPress();
    screen->settle();
    // Cancel drops the filter but stays on the chosen week, so both of its titles show.
    EXPECT_EQ(releases->filteredContent().size(), 2);
    EXPECT_EQ(releases->navigationItem()->title(), QStringLiteral("Releases"));
    EXPECT_EQ(releases->navigationItem()->rightBarButtonItems().size(), 2);
    EXPECT_EQ(releases->navigationItem()->leftBarButtonItems().size(), 1);

    // A filter of spaces keeps just the titles with that run of spaces.
    const CollectionItemList loaded = *releases->content();
    // The filter is not trimmed: two spaces match the one title with a double space in it. An
    // empty filter and no filter both keep the whole list.
    EXPECT_EQ(ListScreenFrame::generateFilteredContentWithSearchFilter(loaded, QStringLiteral("  ")).size(), 1);
    EXPECT_EQ(ListScreenFrame::generateFilteredContentWithSearchFilter(loaded, QString()).size(), 2);
    EXPECT_EQ(ListScreenFrame::generateFilteredContentWithSearchFilter(loaded, std::nullopt).size(), 2);
}

// The search field opened in the narrow room the bar's buttons had left, and kept it once
// they were gone: it spans the bar, its Cancel button inside.
TEST_F(ReleasesTest, TheSearchFieldSpansTheNavigationBar)
{
    for (auto device : {Harness::Device::Phone, Harness::Device::Tablet}) {
        SCOPED_TRACE(device == Harness::Device::Tablet ? "tablet" : "phone");
        Releases *releases = showReleases(device);
        releases->searchButtonDidPress();
        screen->settle();
        ASSERT_TRUE(releases->searchBar());
        const platform::NavigationBar *bar = releases->navigationController()->navigationBar();
        // Converted into the bar's coordinates, so that the width and the containment are measured
        // in one system.
        const QRectF field = releases->searchBar()->convertRectTo(releases->searchBar()->bounds(), bar);
        // Leaves 32 points in all for margins: in a bar 400 wide the field must be at least 368
        // wide.
        EXPECT_GE(field.width(), bar->bounds().width() - 32);
        EXPECT_TRUE(bar->bounds().contains(field));
        EXPECT_TRUE(filvano::test::layoutIsSound(screen->window()));
        // Closed within the round, so the next device starts without the open search.
        screen->close();
    }
}

// The search field was white on the dark theme: it takes the theme's text-field colour.
TEST_F(ReleasesTest, TheSearchFieldIsDarkOnTheDarkTheme)
{
    Releases *releases = showReleases(Harness::Device::Phone, Harness::Theme::Black);
    releases->searchButtonDidPress();
    screen->settle();
    ASSERT_TRUE(releases->searchBar());
    const QImage field = releases->searchBar()->textField()->grab().toImage();
    ASSERT_FALSE(field.isNull());
    // One pixel from the middle stands for the field's background. Lightness runs from 0 to 255,
    // so a white field would give 255 and fail clearly.
    const QColor middle = field.pixelColor(field.width() / 2, field.height() / 2);
    EXPECT_LT(middle.lightness(), 80) << middle.name().toStdString();
}

// Of two loads started together, only the second one's rows appear.
TEST_F(ReleasesTest, NewerLoadOvertakesOlder)
{
    Releases *releases = showReleases();
    UserDefaultsManager::sharedManager().setReleasesDiscType(1);
    // Not awaited, so the next load is started while this one may still be under way.
    releases->loadContent();
    UserDefaultsManager::sharedManager().setReleasesDiscType(3);
    releases->loadContent();
    waitForLoads(releases, 2);
    // Gives a late result of the overtaken load a last chance to arrive before the counts are
    // checked.
    platform::EventSimulator::drainMainQueue();
    // Three were started: the one on showing and the two above. Only the first and the last were
    // applied, so the totals are 3 and 2.
    EXPECT_EQ(releases->startedLoads(), 3);
    EXPECT_EQ(releases->appliedLoads(), 2);
    ASSERT_EQ(releases->filteredContent().size(), 1);
    EXPECT_EQ(releases->filteredContent().first()->conclusiveTitle(), QStringLiteral("Alpha Harbour"));
}

TEST_F(ReleasesTest, FailedLoadShowsNoRows)
{
    // Must be in place before the screen is shown, since showing it already sends the request.
    service->setStatusOverride(QStringLiteral("ListDiscTitlesByPeriod"), QStringLiteral("failed"),
                               QStringLiteral("Service unavailable"));
    Releases *releases = showReleases();
    // A failed load counts as applied too. Without that, waitForLoads would run into its timeout
    // after each error.
    EXPECT_EQ(releases->appliedLoads(), 1);
    // The content is set but empty, which differs from the state with no content at all.
    EXPECT_TRUE(releases->content().has_value());
    EXPECT_EQ(releases->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ReleasesTest, ViewTypeZeroShowsSmallRowsAndTheButtonStoresBig)
{
    UserDefaultsManager::sharedManager().setReleasesCollectionViewType(0);
    Releases *releases = showReleases(Harness::Device::Tablet);
    EXPECT_FALSE(releases->isBigList());
    // The tablet has a third button, the one that switches the row size; a phone has two.
    EXPECT_EQ(releases->navigationItem()->rightBarButtonItems().size(), 3);
    EXPECT_EQ(releases->heightForRowAtIndexPath(releases->tableView(), platform::IndexPath(0, 0)),
              FVMoviesTableViewCell::cellHeight);
    releases->collectionViewTypeBarButtonDidPress();
    // Starting from 0, the button stores 1 for big rows and then 2, not 0 again. Code that reads
    // the setting has to expect all three values.
    EXPECT_EQ(UserDefaultsManager::sharedManager().releasesCollectionViewType(), 1);
    EXPECT_EQ(releases->heightForRowAtIndexPath(releases->tableView(), platform::IndexPath(0, 0)),
              FVMoviesTableViewCell::doubleSizeCellHeight);
    releases->collectionViewTypeBarButtonDidPress();
    EXPECT_EQ(UserDefaultsManager::sharedManager().releasesCollectionViewType(), 2);
}

// The mini-bar shows while something is cast and the cast control is not on screen; showing it
// twice moves the list once.
TEST_F(ReleasesTest, CastBarFollowsTheCastState)
{
    Releases *releases = showReleases();
    DetailsCastState::State state{true, true, false};
    // The provider refers to the local state, so changing that variable later changes its answer.
    // It must be cleared before the test returns, or it would read a variable that is gone.
    DetailsCastState::setProvider([&state] { return state; });
    // The inset without the bar, kept as the base for both comparisons below.
    const double top = releases->tableView()->contentInset().top();
    auto &center = platform::NotificationCenter::defaultCenter();
    for (int times = 0; times < 2; ++times) {
        center.post(FVChromecastsManager::mediaInformationDidChangeNotification);
        screen->settle();
    }
    EXPECT_TRUE(releases->isChromecastBarShown());
    // The notification came twice, yet the inset grew by one bar height. Adding it on each
    // notification would push the list down further every time.
    EXPECT_EQ(releases->tableView()->contentInset().top(), top + ListScreenFrame::chromecastBarHeight);
    EXPECT_EQ(releases->chromecastBarContainer()->alpha(), 1);
    state.isChromecastControlVisible = true;
    center.post(FVChromecastsManager::controlVisibleDidChangeNotification);
    screen->settle();
    EXPECT_FALSE(releases->isChromecastBarShown());
    // Hiding takes off exactly what showing added, so the list is back at its first inset.
    EXPECT_EQ(releases->tableView()->contentInset().top(), top);
    DetailsCastState::setProvider({});
}

TEST_F(ReleasesTest, OnlyExactPansMayBegin)
{
    Releases *releases = showReleases();
    // A subclass would pass a dynamic_cast to the pan type; that it is refused shows that the
    // exact type is compared.
    class KindOfPan : public platform::PanGestureRecognizer {};
    KindOfPan subclass;
    platform::TapGestureRecognizer tap;
    EXPECT_FALSE(releases->gestureRecognizerShouldBegin(&subclass));
    EXPECT_FALSE(releases->gestureRecognizerShouldBegin(&tap));
    // A null recognizer must be answered with false and not followed.
    EXPECT_FALSE(releases->gestureRecognizerShouldBegin(nullptr));
}

// Covers are fetched for the rows that come into view, not for the whole list.
TEST_F(ReleasesTest, ThumbnailsLoadOnlyForShownRows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.xml"));
    {
        // The block closes the stream and the file, so the whole catalogue is on disk before the
        // service reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QTextStream out(&file);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?><Catalogue><Titles>";
        // Sixty titles are far more than one screen shows. Each has its own picture name, so a
        // request tells which row it was for.
        for (int index = 0; index < 60; ++index)
            out << QStringLiteral("<Title ID=\"T%1\" type=\"DVD\" country=\"United States\" title=\"Title %1\" year=\"2020\" "
                                  "releasedate=\"01-12-2021\" parentalRating=\"0\" WorkAsTVSeries=\"False\" "
                                  "thumbnail=\"{images}/t%1.jpg\"/>")
                       .arg(index);
        out << "</Titles></Catalogue>";
    }
    // Takes the place of the service from SetUp, so it has to run before the pictures are added
    // and the screen is shown.
    startService(path);
    const QByteArray bytes = coverBytes(Qt::darkCyan);
    for (int index = 0; index < 60; ++index)
        service->addImage(QStringLiteral("t%1.jpg").arg(index), bytes);
    // Counts picture requests by path, so the catalogue commands are left out and a picture
    // fetched twice counts twice.
    const auto fetched = [this] {
        int count = 0;
        for (const RecordedRequest &request : service->peer().requests())
            count += request.path.startsWith(QLatin1String("/images/t")) ? 1 : 0;
        return count;
    };

    Releases *releases = showReleases();
    ASSERT_EQ(releases->tableView()->numberOfRowsInSection(0), 60);
    // Waits on what the user sees, every shown row's cover in place: a request sent is not yet
    // an image set (waiting on the requests failed once in a whole-suite run).
    const auto coversShown = [releases] {
        const auto cells = releases->tableView()->visibleCells();
        for (platform::TableViewCell *cell : cells) {
            auto *row = dynamic_cast<FVMoviesTableViewCell *>(cell);
            // Image keys are equal only while the cell still shows the placeholder's own image, so
            // this notices the change without comparing pixels.
            if (!row || row->coverImageView()->image().image().cacheKey() == row->coverPlaceholder().image().cacheKey())
                return false;
        }
        // With no visible cells the loop finds nothing to object to, so an empty list must not
        // count as done.
        return !cells.isEmpty();
    };
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), coversShown));
    screen->settle();
    // At least one fetch for each visible row, but fewer than half of the 60. The upper limit
    // leaves room for rows fetched a little ahead.
    EXPECT_GE(fetched(), int(releases->tableView()->visibleCells().size()));
    EXPECT_LT(fetched(), 30);
    // The last rows' covers come when the list reaches them.
    Harness::cellAt(releases->tableView(), 0, 59);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
        for (const RecordedRequest &request : service->peer().requests())
            if (request.path == QLatin1String("/images/t59.jpg"))
                return true;
        return false;
    }));
}

TEST_F(ReleasesTest, Screenshots)
{
    // Both files of the first title share one colour and the second title has another, so the two
    // rows can be told apart in the pictures.
    for (const char *name : {"r1s.jpg", "r1b.jpg"})
        service->addImage(QLatin1String(name), coverBytes(QColor(200, 120, 40)));
    service->addImage(QStringLiteral("r2s.jpg"), coverBytes(QColor(60, 110, 170)));
    // Two devices and two themes give four pictures.
    for (const Harness::Device device : {Harness::Device::Phone, Harness::Device::Tablet})
        for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
            // Big rows on the tablet and small ones on the phone, set before the screen is shown
            // because it reads the setting then.
            UserDefaultsManager::sharedManager().setReleasesCollectionViewType(device == Harness::Device::Tablet ? 1 : 2);
            Releases *releases = showReleases(device, theme);
            ASSERT_TRUE(releases);
            ASSERT_EQ(releases->tableView()->numberOfRowsInSection(0), 2);
            // Waits for the second row's cover, as a picture taken too early would show the
            // placeholder.
            ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [releases] {
                auto *cell = dynamic_cast<FVMoviesTableViewCell *>(Harness::cellAt(releases->tableView(), 0, 1));
                // The placeholder shows until the cover itself arrives.
                return cell && cell->coverImageView()->image().image().cacheKey()
                                   != cell->coverPlaceholder().image().cacheKey();
            }));
            screen->settle();
            // Only the existence of the saved file is checked; its content is not compared with
            // anything.
            EXPECT_TRUE(QFileInfo::exists(screen->saveScreenshot(QStringLiteral("releases"))));
        }
}

} // namespace
} // namespace filvano::test

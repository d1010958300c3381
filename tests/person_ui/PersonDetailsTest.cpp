/*
 * Drives the person screen from a name to its finished content and checks the biography, the title
 * rows, the photo and the titles it opens. Most tests fill the catalogue, show the screen through
 * the fixture and compare what the cells display, some after making the fake service fail or
 * stall. The fixture's service, alerts and screen are shared state, so loops over cases reset the
 * parts that would carry over. The sample tests at the end check the demo data instead, through
 * the client's own request and photo code and by a search of the raw text.
 */
#include "PersonDetailsFixture.h"

#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/foundation/Log.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableViewCell.h"
#include "persons-ui/FVPersonsTableViewCell.h"
#include "persons-ui/PersonPhoto.h"
#include "service/APIRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The biography is the single row the tests look for at section 0, row 0. A cell of another class
// gives "no cell", which no expected text matches.
QString biographyText(PersonDetails *details)
{
    auto *cell = dynamic_cast<FVPersonsTableViewCell *>(ScreenHarness::cellAt(details->tableView(), 0, 0));
    return cell ? cell->mainLabel()->text() : QStringLiteral("no cell");
}

TEST_F(PersonDetailsTest, ShowsTheBiographyAndTheCollectionsTitlesSortedWithTheirRoles)
{
    insertCredits();
    // Log lines may arrive from other threads, so the list is guarded while the sink is installed.
    QMutex mutex;
    QStringList screens;
    platform::setLogSink([&](const QString &line) {
        QMutexLocker lock(&mutex);
        if (line.contains(QLatin1String("Screen.Open")))
            screens << line;
    });
    PersonDetails *details = showPerson(QStringLiteral("Ada Quill"));
    // The sink holds references to mutex and screens, so it has to be removed before they go out
    // of scope.
    platform::setLogSink({});

    EXPECT_EQ(service->lastRequestOf(QStringLiteral("LoadPersonByName")).query.value(QStringLiteral("personname")),
              QStringLiteral("Ada Quill"));
    EXPECT_EQ(details->nameLabel()->text(), QStringLiteral("Ada Quill"));
    EXPECT_EQ(details->title(), QStringLiteral("Details"));
    EXPECT_EQ(biographyText(details), QStringLiteral("Ada Quill began on the radio and never quite left it."));
    // By sort title, whatever their kind; a role first, then the kinds of credit.
    EXPECT_EQ(titleRows(details), (QStringList{
                                      QStringLiteral("Big | 1988 | Josh"),
                                      QStringLiteral("Fargo | FX | Writer, Producer"),
                                      QStringLiteral("Mail | 1998 | Joe, Director"),
                                      QStringLiteral("Wings | 1927 | Director"),
                                  }));
    // Fatal, because first() below needs an entry; it also shows that opening the screen is logged
    // once, not once per load.
    ASSERT_EQ(screens.size(), 1);
    EXPECT_TRUE(screens.first().contains(QLatin1String("personDetails"))) << screens.first().toStdString();
}

// The titles show whatever the service answers; the biography row says what became of it.
TEST_F(PersonDetailsTest, TheBiographyRowSaysWhyThereIsNoBiography)
{
    insertCredits();
    struct Case {
        const char *name;
        const char *person;
        // Empty means that the service answers normally and the text depends on the person alone.
        std::optional<FakeTitleService::CommandFault> fault;
        const char *biography;
    };
    // Any failed request gives the "could not be retrieved" text, while an answer without a
    // biography gives "not available". An unknown person counts as the second kind, not as an
    // error.
    const Case cases[] = {
        {"a failed status", "Ada Quill", FakeTitleService::CommandFault::FailedStatus, "(Biography could not be retrieved)"},
        {"a server error", "Ada Quill", FakeTitleService::CommandFault::ServerError, "(Biography could not be retrieved)"},
        {"a malformed reply", "Ada Quill", FakeTitleService::CommandFault::MalformedBody, "(Biography could not be retrieved)"},
        {"a person without one", "Dee Varga", std::nullopt, "(Biography not available)"},
        {"a person the service does not know", "Nobody Known", std::nullopt, "(Biography not available)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the malformed reply of the third case would still be in force for Dee Varga,
        // who needs a normal answer.
        service->clearOverrides();
        if (c.fault)
            service->setCommandFault(QStringLiteral("LoadPersonByName"), *c.fault);
        // Cleared for each case so that the check below blames the right one.
        alerts.clear();
        PersonDetails *details = showPerson(QString::fromLatin1(c.person));
        EXPECT_EQ(biographyText(details), QString::fromLatin1(c.biography));
        // The indicator has to stop also when the reply fails and no photo address ever arrives.
        EXPECT_FALSE(details->photoActivityIndicatorView()->isAnimating());
        // Silent: no alert.
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
        // The fault cases all ask for Ada Quill, who has four titles in the catalogue. The other
        // two persons have no credits there, so there is nothing to count.
        if (c.fault) {
            EXPECT_EQ(titleRows(details).size(), 4);
        }
    }
}

// The photo is redrawn to fit the header (screen scale 2 here) and its frame shrinks to it,
// centred. The first photo's address arrives already escaped ("ada%20quill.jpg"), the second's
// with a blank: both are fetched from the names the service gave.
TEST_F(PersonDetailsTest, ThePhotoIsFittedIntoTheHeader)
{
    // Set before a screen is shown, since the scale decides which size the photo is redrawn at;
    // TearDown puts the old one back.
    platform::Device::setScale(2);
    struct Case {
        const char *person;
        QSizeF points;
        double scale;
        QRectF frame;
    };
    // The header box is 100 by 150 points at (15, 15), and half of what a photo leaves free is
    // added to its origin. A 75 point wide photo leaves 25, so x is 15 + 12.5; one 120 points tall
    // leaves 30, so y is 15 + 15. Without a photo the frame stays the whole box. A scale of 0
    // marks that case in the table.
    const Case cases[] = {
        {"Ada Quill", {75, 150}, 2, {15 + 12.5, 15, 75, 150}},
        {"Cy Marsh", {80, 120}, 1, {15 + 10, 15 + 15, 80, 120}},
        {"Dee Varga", {100, 133}, 1, {15, 15 + 8.5, 100, 133}},
        {"Bo Renner", {}, 0, {15, 15, 100, 150}}, // no photo
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.person);
        PersonDetails *details = showPerson(QString::fromLatin1(c.person));
        const platform::Image photo = details->photoImageView()->image();
        EXPECT_EQ(photo.isNull(), c.scale == 0);
        if (!photo.isNull()) {
            EXPECT_EQ(photo.size(), c.points);
            EXPECT_DOUBLE_EQ(photo.scale(), c.scale);
        }
        EXPECT_EQ(details->photoImageView()->frame(), c.frame);
        EXPECT_FALSE(details->photoActivityIndicatorView()->isAnimating());
    }
    // The counts are kept under the decoded path, so the escaped and the blank form of the address
    // both show up with a blank. An address escaped twice would not be counted here.
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/ada quill.jpg")), 1);
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/cy marsh.jpg")), 1);
}

TEST_F(PersonDetailsTest, ANameIsLoadedOnceAndOnlyWhenTheViewIsThere)
{
    insertCredits();
    // Before the view loads the name waits for it.
    auto *details = new PersonDetails;
    details->setPersonName(QStringLiteral("Ada Quill"));
    // personName is an optional: it has no value until the view takes over the name that waits in
    // personToLoad.
    EXPECT_FALSE(details->personName());
    EXPECT_EQ(details->personToLoad(), QStringLiteral("Ada Quill"));
    EXPECT_EQ(details->startedLoads(), 0);
    // Showing the controller loads its view, and that is the moment the waiting name moves to
    // personName and its load starts.
    show(new FVBaseNavigationController(details));
    waitForContent(details);
    EXPECT_EQ(details->personName(), QStringLiteral("Ada Quill"));
    EXPECT_FALSE(details->personToLoad());
    EXPECT_EQ(details->startedLoads(), 1);

    // The same name again reloads nothing.
    const qsizetype requests = service->commandLog().count(QStringLiteral("LoadPersonByName"));
    details->setPersonName(QStringLiteral("Ada Quill"));
    // A reload might be queued instead of started at once, so the queue is run before the counters
    // are compared.
    platform::EventSimulator::drainMainQueue();
    EXPECT_EQ(details->startedLoads(), 1);
    // The service's own log is checked besides the screen's counter, so a request that bypassed
    // the counter would show too.
    EXPECT_EQ(service->commandLog().count(QStringLiteral("LoadPersonByName")), requests);

    // An empty name is kept but loads nothing.
    details->setPersonName(QString());
    platform::EventSimulator::drainMainQueue();
    // An optional without a value does not equal QString(), so this tells an empty name that was
    // set from no name at all.
    EXPECT_EQ(details->personName(), QString());
    EXPECT_EQ(details->startedLoads(), 1);

    // A person without titles in the collection: the biography alone.
    details->setPersonName(QStringLiteral("Bo Renner"));
    waitForContent(details);
    // The titles section is left out, not shown empty; titleRows in the fixture depends on the
    // same rule.
    EXPECT_EQ(details->tableView()->numberOfSections(), 1);
    EXPECT_EQ(biographyText(details), QStringLiteral("Bo Renner directs films about the sea."));
}

// A second name set while the first still loads: only the second person's content shows.
TEST_F(PersonDetailsTest, AnOvertakenLoadShowsNothing)
{
    insertCredits();
    // Cy Marsh loads completely first, which accounts for one LoadPersonByName in the log. He also
    // leaves a title and a photo on the screen, which the later loads have to clear.
    PersonDetails *details = showPerson(QStringLiteral("Cy Marsh"));
    // Longer than any wait in this test, so Ada Quill's reply is still held back when the next
    // name is set.
    service->stallCommand(QStringLiteral("LoadPersonByName"), std::chrono::seconds(30));
    details->setPersonName(QStringLiteral("Ada Quill"));
    // The second log entry proves that her request has reached the service. Without this wait, the
    // next name could replace hers before any load was under way, and nothing would be overtaken.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] {
        return service->commandLog().count(QStringLiteral("LoadPersonByName")) == 2;
    }));
    details->setPersonName(QStringLiteral("Bo Renner"));
    // Lifted before the wait for Bo Renner: a reply held for thirty seconds would outlast the
    // twenty that waitForContent allows.
    service->stallCommand(QStringLiteral("LoadPersonByName"), std::chrono::milliseconds(0));
    waitForContent(details);
    // No condition is given: the time is there to let a late result of the overtaken load show
    // itself.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(biographyText(details), QStringLiteral("Bo Renner directs films about the sea."));
    // Ada Quill has four titles and a photo and Bo Renner has neither, so anything found here
    // would come from an earlier person.
    EXPECT_TRUE(details->personCollectionItems().isEmpty());
    EXPECT_TRUE(details->photoImageView()->image().isNull());
}

TEST_F(PersonDetailsTest, TitlesOpenUnlessTheCallerForbidsIt)
{
    insertCredits();
    for (const bool forbidden : {true, false}) {
        SCOPED_TRACE(forbidden ? "forbidden" : "allowed");
        auto *details = new PersonDetails;
        // The flags are set before the view is shown, so the cells are made with them in force.
        details->setDontAllowOpenTitles(forbidden);
        details->setAllowSelectPersons(true);
        details->setPersonName(QStringLiteral("Ada Quill"));
        auto *navigation = new FVBaseNavigationController(details);
        show(navigation);
        waitForContent(details);
        // Titles are sorted, so the first row is "Big", the movie M1 that the opened screen is
        // checked for below.
        platform::TableViewCell *cell = ScreenHarness::cellAt(details->tableView(), 1, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->selectionStyle(), forbidden ? platform::TableViewCell::SelectionStyle::None
                                                    : platform::TableViewCell::SelectionStyle::Default);
        screen->tapRow(details->tableView(), 0, 0); // the biography does nothing
        EXPECT_EQ(navigation->topViewController(), details);
        screen->tapRow(details->tableView(), 1, 0);
        if (forbidden) {
            // The tap must have had no effect, so there is no opened title to examine in this
            // round.
            EXPECT_EQ(navigation->topViewController(), details);
            continue;
        }
        auto *title = dynamic_cast<FVCollectionItemDetailsViewController *>(navigation->topViewController());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->itemObj()->serviceId(), QStringLiteral("M1"));
        // The opened title forbids opening further titles although this person screen allowed it,
        // while the permission to select persons matches the one set above.
        EXPECT_TRUE(title->dontAllowOpenTitles());
        EXPECT_TRUE(title->allowSelectPersons());
    }
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

// The demo's sample: every person it describes is credited in it, and the service answers each
// one's biography and a photo that the client's policy lets it fetch and that decodes.
TEST_F(PersonDetailsTest, TheSamplesPersonsHaveBiographiesAndPhotos)
{
    // Replaces the fixture's service with one built on the demo data. The account is added and the
    // client connected again before the first request, because the new service starts without
    // either.
    service = std::make_unique<FakeTitleService>(QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                                                 + QStringLiteral("/../../tools/demo-service/sample-collection.xml"));
    service->addAccount(username, password);
    service->connectClient(std::chrono::seconds(5));
    // If the file cannot be opened the text is empty, and the search for each name then fails.
    const QByteArray sample = [] {
        QFile file(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service/sample-collection.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QList<FakeTitleService::Node> persons = service->persons();
    ASSERT_GE(persons.size(), 3);
    int photos = 0;
    for (const FakeTitleService::Node &person : persons) {
        const QString name = person.attribute(QStringLiteral("Name"));
        SCOPED_TRACE(name.toStdString());
        // The description carries the name as an attribute and a credit carries it as an element,
        // so finding the element shows that the person is credited and not merely described.
        EXPECT_TRUE(sample.contains(QStringLiteral("<Name>%1</Name>").arg(name).toUtf8()));
        // The request blocks until it is answered, so it runs through offMain.
        const auto reply = offMain([&] {
            return APIRequest::synchronousRequestWithCmd(QStringLiteral("LoadPersonByName"),
                                                         {{QStringLiteral("personname"), name}}, true);
        });
        ASSERT_TRUE(reply.ok()) << reply.error().toString().toStdString();
        const QVariantMap info = reply.value().toMap();
        EXPECT_FALSE(info.value(QStringLiteral("Biography")).toString().isEmpty());
        // A photo is optional for a single person; the count after the loop makes sure that enough
        // of them have one.
        if (!info.contains(QStringLiteral("Photo")))
            continue;
        ++photos;
        // Empty for an address the client refuses to fetch, which must not happen with the
        // sample's own.
        const std::optional<QUrl> url = PersonPhoto::photoURL(info.value(QStringLiteral("Photo")).toString());
        ASSERT_TRUE(url);
        const QImage photo = offMain([&] { return PersonPhoto::downloadPhoto(*url, 2); });
        EXPECT_FALSE(photo.isNull());
    }
    EXPECT_GE(photos, 3);
}

// The client keeps a credit's type only from 1 to 9: the sample's directors once came as 10 and
// were stored with none, so "Credited as: Director" listed nobody in the demo.
TEST(DemoSamplePersonsTest, EveryCreditOfTheSampleHasATypeTheClientKeeps)
{
    QFile file(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service/sample-collection.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sample = QString::fromUtf8(file.readAll());
    // "[^>]*" keeps the match inside one tag, and the closing quote makes the digits the whole
    // value, so a type of 10 is read as 10 and not as 1.
    static const QRegularExpression credit(QStringLiteral("<Person [^>]*Type=\"(\\d+)\""));
    int credits = 0;
    int directors = 0;
    for (auto it = credit.globalMatch(sample); it.hasNext(); ++credits) {
        // A number too large for an int converts to 0, which the range check rejects as well.
        const int type = it.next().captured(1).toInt();
        EXPECT_TRUE(type >= 1 && type <= 9) << type;
        directors += type == 2;
    }
    // A pattern that matched nothing would pass the loop without a single check, so minimum counts
    // are required.
    EXPECT_GT(credits, 100);
    EXPECT_GT(directors, 10);
}

} // namespace
} // namespace filvano::test

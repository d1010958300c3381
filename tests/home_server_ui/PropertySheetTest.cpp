/*
 * Checks how a property sheet for one job of a home server is built, from the row descriptions in
 * a resource to the rows and the picture on screen. rowOfType picks the description for a job type
 * out of browserRows; the tests then pass it to contentFromData together with made-up job data, or
 * to a real sheet that loads its data from the fixture's server. titles turns the resulting rows
 * into plain strings for comparison. The server counts the commands it receives, so the tests can
 * also tell whether a picture was asked for at all.
 */
#include "HomeServerUiFixture.h"

#include "platform/foundation/PropertyList.h"
#include "homeserver/WHSData.h"
#include "servers-ui/WHSPropertiesController.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

QVariantList browserRows()
{
    return platform::PropertyList::readResource(QStringLiteral("WHSSourceController")).value().toMap().value(QStringLiteral("items")).toList();
}

// Gives an empty map if no row fits. The check on "api-list" comes first because a row without
// "whs-type" reads as 0 and could otherwise pass for type 0.
QVariantMap rowOfType(int type)
{
    for (const QVariant &row : browserRows())
        if (row.toMap().value(QStringLiteral("type")) == QLatin1String("api-list")
            && row.toMap().value(QStringLiteral("whs-type")).toInt() == type)
            return row.toMap();
    return {};
}

// Keeps one entry per row, blank if the row has no title, so an index found in this list is also
// valid in the rows it came from.
QStringList titles(const QVariantList &rows)
{
    QStringList list;
    for (const QVariant &row : rows)
        list << row.toMap().value(QStringLiteral("title")).toString();
    return list;
}

} // namespace

class PropertySheetTest : public HomeServerUiTest {};

// The resource names the attributes the server sends: every property key of a list appears in
// the details of some job of that list.
TEST_F(PropertySheetTest, ResourceRowsAndKeysMatchTheServersReplies)
{
    const QVariantList rows = browserRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.last().toMap().value(QStringLiteral("type")).toString(), QStringLiteral("downloads"));
    // These names only label a failure; the request sent is worked out from the enum below.
    const QStringList lists{QStringLiteral("GetMovieDiscCopyList"), QStringLiteral("GetMusicDiscCopyList"),
                            QStringLiteral("GetMonitoringList"), QStringLiteral("GetVideoConverterList")};
    const ServerModelList at{ServerModel::create(server->address(), ServerModel::Internal)};
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(lists.at(type).toStdString());
        const QVariantMap row = rows.at(type).toMap();
        EXPECT_EQ(row.value(QStringLiteral("type")).toString(), QStringLiteral("api-list"));
        EXPECT_EQ(row.value(QStringLiteral("whs-type")).toInt(), type);
        // Collects the keys over all jobs of the list, because a single job may lack some of them.
        QSet<QString> sent;
        // Relies on the four list requests standing next to each other in the enum, in the order
        // of the job types: type 2 sends GetMovieDiscCopyList + 2, which must be the monitoring
        // list. The details request below needs the same order.
        const CommandOutcome list = run(WHSRequest::GetMovieDiscCopyList + type, {}, at);
        ASSERT_TRUE(list.result);
        for (const QVariant &job : list.result->toList()) {
            const CommandOutcome details = run(WHSRequest::MovieDiscCopierItemDetails + type,
                                               {{QStringLiteral("id"), job.toMap().value(QStringLiteral("ID"))}}, at);
            ASSERT_TRUE(details.result);
            for (const QString &key : details.result->toMap().keys())
                sent.insert(key);
        }
        for (const QVariant &property : row.value(QStringLiteral("properties")).toList())
            EXPECT_TRUE(sent.contains(property.toMap().value(QStringLiteral("key")).toString()))
                << property.toMap().value(QStringLiteral("key")).toString().toStdString();
    }
}

TEST_F(PropertySheetTest, RowsFollowTheJobsState)
{
    const QVariantMap movies = rowOfType(WHSData::MovieDiscCopies);
    // Status "1" makes this a running copy. The map has no "Label", although the description asks
    // for one, to show that a property without data gets no row.
    QVariantMap copying{{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("Title"), QStringLiteral("Kestrel Bay")},
                        {QStringLiteral("Status"), QStringLiteral("1")}, {QStringLiteral("Progress"), QStringLiteral("42")},
                        {QStringLiteral("Path"), QStringLiteral("\\\\HOMESERVER\\Movies")},
                        {QStringLiteral("Added"), QStringLiteral("12/17/2026 08:15:00 PM")}};
    QStringList shown = titles(WHSPropertiesController::contentFromData(copying, movies));
    EXPECT_TRUE(shown.contains(QStringLiteral("Progress")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Path"))) << "hidden while copying";
    EXPECT_FALSE(shown.contains(QStringLiteral("Label"))) << "the job has no label";

    // Only the status changes. The progress of 42 is still in the data, so its row can vanish only
    // because of the status.
    QVariantMap done = copying;
    done.insert(QStringLiteral("Status"), QStringLiteral("0"));
    const QVariantList rows = WHSPropertiesController::contentFromData(done, movies);
    shown = titles(rows);
    EXPECT_FALSE(shown.contains(QStringLiteral("Progress")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Path")));
    const QVariantMap status = rows.at(shown.indexOf(QStringLiteral("Status"))).toMap();
    EXPECT_EQ(status.value(QStringLiteral("value")).toString(), QStringLiteral("Done"));
    EXPECT_EQ(status.value(QStringLiteral("bullet")).toInt(), WHSData::BulletGreen);
    // Compares with "?" instead of a formatted date, so the test does not depend on how dates are
    // written. "?" is what an unreadable date gives, as the last check shows.
    EXPECT_NE(rows.at(shown.indexOf(QStringLiteral("Added"))).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("?"));

    // Swaps in two properties of its own: the first has a key and data but no title, the second
    // has a title but will get an unreadable date. Both rows must stay, with "?" in place of the
    // missing part.
    QVariantMap untitled = movies;
    untitled.insert(QStringLiteral("properties"),
                    QVariantList{QVariantMap{{QStringLiteral("key"), QStringLiteral("Title")}, {QStringLiteral("type"), QStringLiteral("text")}},
                                 QVariantMap{{QStringLiteral("key"), QStringLiteral("Added")}, {QStringLiteral("title"), QStringLiteral("Added")},
                                             {QStringLiteral("type"), QStringLiteral("date")}}});
    done.insert(QStringLiteral("Added"), QStringLiteral("not a date"));
    const QVariantList odd = WHSPropertiesController::contentFromData(done, untitled);
    ASSERT_EQ(odd.size(), 2);
    EXPECT_EQ(odd.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("?"));
    EXPECT_EQ(odd.at(1).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("?"));
}

TEST_F(PropertySheetTest, ThumbnailsOnlyForCopiesAndFoldersAndOnlyWhenTheyAreImages)
{
    // Has to come before the first sheet, which is given only a description and a job ID and no
    // server address.
    storeServers(ServerModel::create(server->address(), ServerModel::Internal), nullptr);
    const auto open = [this](int type, const QString &id) {
        auto *sheet = new WHSPropertiesController(rowOfType(type), {{QStringLiteral("ID"), id}});
        show(new FVBaseNavigationController(sheet));
        // EXPECT is needed here, since ASSERT returns without a value and this lambda returns a
        // pointer.
        EXPECT_TRUE(pumpUntilSettled([sheet] { return !sheet->content().isEmpty(); }));
        return sheet;
    };
    WHSPropertiesController *conversion = open(WHSData::VideoConversions, QStringLiteral("401"));
    EXPECT_EQ(server->commandCount(QStringLiteral("VideoConverterItemDetails")), 1);
    EXPECT_EQ(titles(conversion->content()).first(), QStringLiteral("Title"));
    // A request that should not come cannot be waited for, so the main queue runs for 200 ms to
    // let a late one show up.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_FALSE(server->commands().join(u' ').contains(QStringLiteral("Thumbnail")));
    EXPECT_FALSE(conversion->tableView()->tableHeaderView());

    // Set before the sheet opens, because opening it triggers the request.
    server->setThumbnail("not an image");
    WHSPropertiesController *folder = open(WHSData::MonitoredFolders, QStringLiteral("301"));
    ASSERT_TRUE(pumpUntil([this] { return server->commandCount(QStringLiteral("MonitoringItemThumbnail")) == 1; }));
    // The wait above ends when the request arrives; this gives the sheet time to handle the reply,
    // so a header wrongly made from it would be seen.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
    EXPECT_FALSE(folder->tableView()->tableHeaderView());

    server->setThumbnail(samplePng());
    WHSPropertiesController *copy = open(WHSData::MovieDiscCopies, QStringLiteral("102"));
    ASSERT_TRUE(pumpUntilSettled([copy] { return copy->tableView()->tableHeaderView() != nullptr; }));
    EXPECT_DOUBLE_EQ(copy->tableView()->tableHeaderView()->frame().height(), 10 + 160);
}

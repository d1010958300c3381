#include "record_ops/DemoSampleFixture.h"

#include "friends/FriendUser.h"
#include "friends/FriendsNetworkManager.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace filvano::test {
namespace {

class FriendCollectionDemoTest : public DemoSampleFixture {
protected:
    // The friend's whole collection by title, as the friend collection screen reads its pages.
    CollectionItemList collectionOf(const QString &username)
    {
        auto friendUser = std::make_shared<FriendUser>();
        friendUser->setUsername(username);
        std::optional<FriendCollectionResult> result;
        platform::Error error;
        FriendsNetworkManager::sharedManager().loadFriendCollectionForFriendUser(
            friendUser, QString(), QStringLiteral("title"), QStringLiteral("asc"), QString(), QString(), 1, 500,
            [&](const FriendCollectionResult &reply, const platform::Error &failure) {
                result = reply;
                error = failure;
            });
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return result.has_value(); }));
        EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
        return result ? result->items : CollectionItemList{};
    }
    // The name the service's load reply gives the title: a disc title's local title, a movie's
    // title in its language part.
    QString loadedTitle(const QString &id) const
    {
        const auto child = [](const FakeTitleService::Node *node, const char *name) -> const FakeTitleService::Node * {
            if (node)
                for (const FakeTitleService::Node &c : node->children)
                    if (c.name == QLatin1String(name))
                        return &c;
            return nullptr;
        };
        for (const FakeTitleService::Node &title : sample->discTitles())
            if (title.attribute(QStringLiteral("ID")) == id)
                if (const auto *name = child(child(&title, "Load"), "LocalTitle"))
                    return name->text;
        for (const FakeTitleService::Node &movie : sample->movies())
            if (movie.attribute(QStringLiteral("ID")) == id)
                if (const auto *name = child(child(child(&movie, "Load"), "LanguageSpecific"), "Title"))
                    return name->text;
        return {};
    }
};

// Each of a friend's titles in the demo comes with its cover and the date it was added, and its
// own load reply names it as the list did: jules' generated titles once said "Generated Title N"
// there, Mira's titles had no cover and her movie was missing.
TEST_F(FriendCollectionDemoTest, FriendTitlesMatchTheirLoadRepliesAndCarryCoversAndAddedDates)
{
    // As the demo service names the generated titles of jules.
    const QStringList generated = sample->addGeneratedDiscTitles(QStringLiteral("DJ"), 2);
    for (int index = 0; index < generated.size(); ++index) {
        const QString name = QStringLiteral("Amber %1").arg(index + 1);
        sample->renameDiscTitle(generated.at(index), name,
                                sample->addImage(generated.at(index).toLower() + QStringLiteral("s.jpg"), QByteArray("cover")));
        sample->addTitleFromAnotherDevice(QStringLiteral("jules"), generated.at(index));
    }

    for (const char *username : {"mira", "jules"}) {
        SCOPED_TRACE(username);
        const CollectionItemList items = collectionOf(QString::fromLatin1(username));
        QStringList ids;
        for (const CollectionItemPtr &item : items) {
            SCOPED_TRACE(item->serviceId().toStdString());
            ids << item->serviceId();
            EXPECT_FALSE(item->value(CollectionItem::keyForCoverSize(0, true)).toString().isEmpty()) << "no cover";
            EXPECT_GT(item->value(QStringLiteral("_added_date")).toDouble(), 0) << "no added date";

            EXPECT_EQ(loadedTitle(item->serviceId()).toStdString(), item->value(QStringLiteral("title")).toString().toStdString());
        }
        if (QLatin1String(username) == QLatin1String("mira"))
            EXPECT_TRUE(ids.contains(QStringLiteral("M201"))) << "her movie";
        else
            for (const QString &id : generated)
                EXPECT_TRUE(ids.contains(id)) << id.toStdString();
    }
}

} // namespace
} // namespace filvano::test

#include "DetailsActionsFixture.h"

#include "details/DetailsOpeners.h"
#include "model/DiscItem.h"
#include "platform/views/ViewController.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace filvano::test {
namespace {

// The openers on their own: the host records what the screen is asked to do.
class DetailsOpenersTest : public DetailsActionsTest {
protected:
    std::unique_ptr<DetailsOpeners> makeOpeners(const CollectionItemPtr &item)
    {
        DetailsOpeners::Host host;
        host.item = [item] { return item; };
        host.allowSelectConnectedItems = [this] { return allowConnected; };
        host.allowSelectPersons = [this] { return allowPersons; };
        host.dontAllowOpenTitles = [] { return false; };
        host.navigationController = [this] {
            calls << "navigation";
            return nullptr;
        };
        host.collectionView = [] { return nullptr; };
        host.removeCurrentSheets = [this] { calls << "remove sheets"; };
        host.setCurrentSheet = [this](FVActionSheetViewController *) { calls << "sheet"; };
        host.presentEditor = [this](platform::ViewController *, const QRectF &) { calls << "present"; };
        host.warnedAboutSeriesStructure = [this] {
            calls << "warned";
            return true;
        };
        return std::make_unique<DetailsOpeners>(&owner, std::move(host));
    }

    bool allowConnected = false;
    bool allowPersons = false;
    QStringList calls;
    platform::ViewController owner;
};

// A screen that may not open connected titles or persons opens none of them.
TEST_F(DetailsOpenersTest, WhatTheScreenMayNotOpenStaysClosed)
{
    auto openers = makeOpeners(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    openers->openConnectedTitlesWithMode(0);
    openers->openConnectedTitlesWithMode(1);
    openers->openConnectedTVSerie();
    openers->openConnectedMovieItem();
    openers->openEpisodes();
    openers->openPerson(QStringLiteral("Someone"));
    EXPECT_TRUE(calls.isEmpty());
}

// Only web pages open: a local file, a script or an address without a host opens nothing.
TEST_F(DetailsOpenersTest, OnlyWebPagesOpen)
{
    auto openers = makeOpeners(nullptr);
    for (const char *address : {"", "  ", "file:///etc/passwd", "javascript:alert(1)", "http://", "ftp://example.com"}) {
        SCOPED_TRACE(address);
        openers->openWebSite(QString::fromLatin1(address));
        EXPECT_FALSE(owner.presentedViewController());
    }
    openers->openIMDB({});
    EXPECT_FALSE(owner.presentedViewController());
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
} // namespace filvano::test

/*
 * Follows the path from the details screen's cover sheet to the image selection and checks that
 * the selection arrives with its images loaded. The fixture registers the artwork screens and
 * supplies the connected-titles list to the details screen. The test puts a backdrop on the
 * service, adds the movie to the collection, opens the details and picks the sheet's entry.
 */
#include "details_ui/DetailsActionsFixture.h"

#include "collection-ui/FVConnectedTitlesListTableViewController.h"
#include "artwork-ui/PostersScreens.h"
#include "artwork-ui/PostersSelectionViewController.h"
#include "model/MovieItem.h"
#include "service/APIRequest.h"

namespace filvano::test {

class DetailsOpeningTest : public DetailsActionsTest {
protected:
    void SetUp() override
    {
        DetailsActionsTest::SetUp();
        registerPostersScreens();
        // The lambda captures nothing, so the shared collaborators can hold it beyond the life of
        // this fixture.
        DetailsCollaborators::shared().connectedTitles = [](const CollectionItemPtr &item, int mode) -> platform::ViewController * {
            return new FVConnectedTitlesListTableViewController(item, mode);
        };
    }
};

// The details screen hands the values over after pushing the screen: the list still loads.
TEST_F(DetailsOpeningTest, SelectPosterFromTheCoverSheetOpensTheLoadedSelection)
{
    // One backdrop with the id B1 is offered, and that id is what the final check looks for. It
    // has to be on the service before the selection asks for its list.
    service->changeTitle(QStringLiteral("M7001"), [this](FakeTitleService::Node &title) {
        FakeTitleService::Node choices{QStringLiteral("ImageChoices"), {}, {}, {}};
        const QString file = service->imageUrl(QStringLiteral("m7001-choice.jpg"));
        choices.children.append(FakeTitleService::Node{
            QStringLiteral("Backdrop"),
            {{"id", "B1"}, {"File", file}, {"ThumbFile", file}, {"Hash", "b1"}, {"LanguageCode", "en"}, {"Rating", "5"}},
            {},
            {}});
        title.children.append(choices);
    });
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    auto *details = open(movie);
    // The first tap may only tell about the double tap.
    details->handleCoverTapAction();
    if (screen().overlayShows(QStringLiteral("Notice"))) {
        tapAlert(QStringLiteral("OK"));
        details->handleCoverTapAction();
    }
    ASSERT_TRUE(sheetEntries(details).contains(QStringLiteral("Select Backdrop")));
    choose(details, QStringLiteral("Select Backdrop"));
    auto *selection = dynamic_cast<PostersSelectionViewController *>(details->navigationController()->topViewController());
    ASSERT_TRUE(selection);
    // The reply is waited for in two steps: first the request queue, then the main queue until the
    // models are in. If they do not arrive within five seconds, the size assertion below reports
    // it.
    APIRequest::waitUntilQueueIsIdle();
    platform::DispatchQueue::drainMain(std::chrono::seconds(5), [selection] { return !selection->postersModels().isEmpty(); });
    EXPECT_EQ(selection->imageSelectionMode(), 1u);
    ASSERT_EQ(selection->postersModels().size(), 1);
    EXPECT_EQ(selection->postersModels().first().serviceID(), u"B1");
}

} // namespace filvano::test

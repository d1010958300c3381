// An added title as the demo posts it: the add flow asks the service, the settings say "Ask me",
// and the networks have no keys.
#include "SocialTestFixture.h"
#include "sync/SyncFixture.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "friends-ui/OAuthTwitterKit.h"
#include "model/DiscItem.h"
#include "ui/containers/UiPresenter.h"

namespace filvano::test {
namespace {

class NoOutput : public CollectionActionsInteractorOutput {
public:
    void addToCollectionDidStart(const QStringList &) override {}
    void addToCollectionDidFinish(const QStringList &) override {}
    void addToCollectionDidSucceed(const QStringList &) override {}
    void addToCollectionDidFail(const QStringList &, const platform::Error &) override {}
};

class AddFlowPostTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        SocialService::setPostObserver({});
        // What start-up installs where no keys are configured.
        FacebookPostingSession::install(nullptr);
        TwitterKit::install(std::make_shared<OAuthTwitterKit>());
        Presenter::Hooks hooks;
        hooks.alert = [this](const Presenter::Alert &alert) -> Presenter::Dismiss {
            alerts << alert.title + QLatin1Char('|') + alert.message;
            for (int index = 0; index < alert.actions.size(); ++index)
                if (alert.actions.at(index).title == answer)
                    platform::DispatchQueue::main().async(alert.actions.at(index).handler);
            return {};
        };
        Presenter::setHooks(hooks);
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { alerts << alert->title + QLatin1Char('|') + alert->message; });
        platform::SettingsStore::standard().setValue(SocialService::postTypeAddTitle, qint64(4));
        output = std::make_shared<NoOutput>();
        interactor = CollectionActionsInteractor::instantiate(output);
    }
    void TearDown() override
    {
        interactor.reset();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        // The interface shows alerts again, as TestMain set it for every test: cleared, the
        // next tests' alerts were only logged.
        UiPresenter::install();
        ErrorAlert::setPresenter({});
        TwitterKit::install(nullptr);
        FacebookService::setSessionHooks({});
        platform::SettingsStore::standard().removeValue(SocialService::postTypeAddTitle);
        SyncTest::TearDown();
    }

    void addOneTitle(const QString &id)
    {
        interactor->addCollectionItems({DiscItem::discTitleWithServiceId(id)});
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] { return !interactor->isAdding(); }));
        waitForIdle();
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [] { return SocialService::sharedPostQueue().isEmpty(); }));
    }

    std::shared_ptr<NoOutput> output;
    std::shared_ptr<CollectionActionsInteractor> interactor;
    QStringList alerts;
    QString answer;
};

// The question names the added title (the search result it was asked for has no title), and
// a chosen network without keys says what is missing.
TEST_F(AddFlowPostTest, AskMeShowsTheQuestionAndANetworkWithoutKeysPostsNothing)
{
    const struct {
        const char *id;
        const char *answer;
        const char *title;
        const char *says; // the second alert, title and message
    } cases[] = {
        {"D5001", "Cancel", "Harbour Lights: Season 1", nullptr},
        {"D5002", "Twitter", "Quiet Water", "Cannot connect to Twitter|Twitter is not configured for this installation."},
        {"D5103", "Facebook", "Harbour Trilogy: Part 2", "Cant't connect to Facebook|Facebook is not configured for this installation."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        alerts.clear();
        answer = QString::fromLatin1(c.answer);
        addOneTitle(QString::fromLatin1(c.id));
        ASSERT_FALSE(alerts.isEmpty());
        EXPECT_EQ(alerts[0].toStdString(), "Sharing|Post about adding " + std::string(c.title) + " on:");
        if (!c.says) {
            EXPECT_EQ(alerts.size(), 1);
            continue;
        }
        ASSERT_EQ(alerts.size(), 2) << alerts.join(';').toStdString();
        EXPECT_EQ(alerts[1].toStdString(), c.says);
    }
}

} // namespace
} // namespace filvano::test

#pragma once

#include "record_ops/RecordOpsFixture.h"
#include "support/ScriptedSocialKits.h"

#include "account/FacebookPostingSession.h"
#include "friends/FacebookService.h"
#include "friends/SocialConfiguration.h"
#include "friends/SocialService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"
#include "ui/containers/UiPresenter.h"

#include <QStringList>
#include <memory>

namespace filvano::test {

// A signed-in account on the fake title service, scripted Facebook and Twitter kits sharing
// one call log, and recorded alerts: "title|message" for each, questions answered by
// `answers` (action titles, in order; none left: the default action).
class SocialTest : public RecordOpsTest {
protected:
    void SetUp() override
    {
        RecordOpsTest::SetUp();
        SocialConfiguration::reset();
        SocialConfiguration::setValue(SocialConfiguration::Value::PhoneDownloadPage,
                                      QStringLiteral("https://download.example/phone"));
        SocialConfiguration::setValue(SocialConfiguration::Value::DefaultPicture,
                                      QStringLiteral("https://images.example/Movie.Icon.Default.png"));
        facebook = std::make_shared<ScriptedFacebookKit>();
        twitter = std::make_shared<ScriptedTwitterKit>();
        twitter->calls = facebook->calls;
        calls = facebook->calls;
        FacebookPostingSession::install(facebook);
        TwitterKit::install(twitter);
        Presenter::Hooks hooks;
        hooks.alert = [this](const Presenter::Alert &alert) -> Presenter::Dismiss {
            alerts << alert.title + QLatin1Char('|') + alert.message;
            QStringList titles;
            for (const auto &action : alert.actions)
                titles << action.title;
            alertActions << titles;
            int chosen = alert.defaultAction;
            if (!answers.isEmpty())
                chosen = int(titles.indexOf(answers.takeFirst()));
            if (chosen >= 0 && chosen < alert.actions.size() && alert.actions.at(chosen).handler)
                platform::DispatchQueue::main().async(alert.actions.at(chosen).handler);
            return {};
        };
        Presenter::setHooks(hooks);
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { alerts << alert->title + QLatin1Char('|') + alert->message; });
    }

    void TearDown() override
    {
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        // The interface shows alerts again, as TestMain set it for every test: cleared, the
        // next tests' alerts were only logged.
        UiPresenter::install();
        ErrorAlert::setPresenter({});
        FacebookPostingSession::install(nullptr);
        TwitterKit::install(nullptr);
        FacebookService::setSessionHooks({});
        SocialConfiguration::reset();
        platform::SettingsStore::standard().removeValue(SocialService::postTypeAddTitle);
        platform::SettingsStore::standard().removeValue(SocialService::postTypeWatchedTitle);
        RecordOpsTest::TearDown();
    }

    static void setSetting(const QString &postType, const QVariant &value)
    {
        platform::SettingsStore::standard().setValue(postType, value);
    }

    // Runs the main queue until every post asked for so far has ended.
    static bool settlePosts()
    {
        auto reached = std::make_shared<bool>(false);
        platform::DispatchQueue::main().async([reached] { *reached = true; });
        return platform::DispatchQueue::drainMain(std::chrono::seconds(10), [reached] {
            return *reached && SocialService::sharedPostQueue().isEmpty();
        });
    }

    std::shared_ptr<ScriptedFacebookKit> facebook;
    std::shared_ptr<ScriptedTwitterKit> twitter;
    std::shared_ptr<QStringList> calls;
    QStringList alerts;
    QList<QStringList> alertActions;
    QStringList answers;
};

} // namespace filvano::test

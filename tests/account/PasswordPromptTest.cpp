/*
 * Checks the prompt for a new password, which opens when the service rejects the stored one
 * because it was changed elsewhere. A command with stored credentials brings the rejection, the
 * shared request manager shows a prompt through the presenter, and the test presses a button by
 * calling the answer kept there. The new password is tried against the service first and replaces
 * the stored one only if it is accepted. Because prompts and replies come through queues, the
 * helpers wait and drain before a test looks at the result.
 */
#include "AccountTestFixture.h"

using namespace filvano::test;

namespace {

// Stands in for the alert: keeps each prompt with its answer, for the test to press.
class RecordingPromptPresenter : public PasswordPromptPresenter {
public:
    void showPrompt(const Prompt &prompt, Answer answer) override
    {
        prompts.append(prompt);
        pending = std::move(answer);
    }
    void showProgress(const QString &text) override { progress.append(text); }
    // An empty entry marks the removal, so one list shows both the texts and the order of showing
    // and removing.
    void removeProgress() override { progress.append(QString()); }

    void answer(Action action, const QString &password = {})
    {
        // The answer is taken out and pending cleared before the call, because the call may open
        // the next prompt and store a new answer there. Clearing it afterwards would lose that
        // one. It also means that a filled pending stands for a prompt still waiting.
        auto answerNow = std::move(pending);
        pending = nullptr;
        answerNow(action, prompts.last().username, password);
    }

    QList<Prompt> prompts;
    Answer pending;
    QStringList progress;
};

} // namespace

// alice is signed in with the password she had before changing it on another device.
class PasswordPromptTest : public AccountTest {
protected:
    // The service knows only newPassword, while the device has oldPassword stored. Each command
    // sent with stored credentials is therefore rejected until a retype succeeds.
    static inline const QString oldPassword = QStringLiteral("old-pass");
    static inline const QString newPassword = QStringLiteral("n3w+pass");

    void SetUp() override
    {
        AccountTest::SetUp();
        service->addAccount(QStringLiteral("alice"), newPassword);
        service->setPasswordChanged(QStringLiteral("alice"), true);
        settings().setUsername(QStringLiteral("alice"));
        settings().setPassword(oldPassword);
        settings().setLoginType(FVLoginTypeAccount);
        // The manager restores its user from the stored values when it is made, so this call has
        // to follow the three settings above.
        manager();
        presenter = std::make_shared<RecordingPromptPresenter>();
        prompts()->setPresenter(presenter);
    }
    static std::shared_ptr<FVPasswordRequestManager> prompts() { return FVPasswordRequestManager::sharedManager(); }

    // Sends a command with the stored credentials, as any signed-in screen would.
    void sendWithStoredCredentials(int times = 1)
    {
        std::atomic<int> done = 0;
        for (int i = 0; i < times; ++i)
            APIRequest::performRequestWithCmd(QStringLiteral("CheckCollectionSyncDate"), {}, true,
                                              [&done](const QVariant &, const platform::Error &) { ++done; });
        ASSERT_TRUE(waitFor([&] { return done == times; }));
        // A prompt may be queued only after the completions have run. The extra time lets it
        // appear, and would also bring out a second one that should not be there.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    }
    void answerAndWait(PasswordPromptPresenter::Action action, const QString &password)
    {
        presenter->answer(action, password);
        // The answer has cleared pending, so the wait ends either when the prompt is closed or
        // when a new one has taken its place after a wrong password.
        ASSERT_TRUE(waitFor([&] { return !prompts()->paswordRequestShown() || presenter->pending; }));
        // Requests that follow the answer are finished first, and then their results are delivered
        // on the main queue, so the checks see the final state.
        APIRequest::waitUntilQueueIsIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    }

    std::shared_ptr<RecordingPromptPresenter> presenter;
};

TEST_F(PasswordPromptTest, ARejectedPasswordOpensExactlyOnePromptAndAWrongRetypeIsNotStored)
{
    // Three commands are rejected with the same error, and together they may open only one prompt.
    sendWithStoredCredentials(3);
    ASSERT_EQ(presenter->prompts.size(), 1) << "a prompt is never stacked on another";
    EXPECT_TRUE(prompts()->paswordRequestShown());
    const auto &prompt = presenter->prompts.first();
    EXPECT_EQ(prompt.title, QStringLiteral("Filvano"));
    EXPECT_EQ(prompt.username, QStringLiteral("alice"));
    EXPECT_EQ(prompt.lostAccountTitle, QStringLiteral("Lost Account?"));
    EXPECT_TRUE(alerts().isEmpty()) << "error alerts stay away while the prompt is shown";

    answerAndWait(PasswordPromptPresenter::Action::OK, QStringLiteral("still-wrong"));
    EXPECT_EQ(presenter->prompts.size(), 2) << "a wrong password asks again";
    // The wrong retype was tried but not kept, so the keychain has the same password as before the
    // prompt.
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), oldPassword);

    answerAndWait(PasswordPromptPresenter::Action::OK, newPassword);
    EXPECT_EQ(presenter->prompts.size(), 2);
    EXPECT_FALSE(prompts()->paswordRequestShown());
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), newPassword);
    // The user held in memory must change along with the keychain, or it would keep the old
    // password until the manager is made again.
    EXPECT_EQ(manager().loggedInUser()->password(), newPassword);
    // Two attempts, each showing its text and removing it again, give four entries.
    EXPECT_EQ(presenter->progress, QStringList({QStringLiteral("Logging in..."), QString(),
                                                QStringLiteral("Logging in..."), QString()}));
    EXPECT_TRUE(alerts().isEmpty());
}

// The password used to be stored on any service error: a reply that did not accept it must
// keep the old password and show the error.
TEST_F(PasswordPromptTest, OtherRepliesShowTheErrorAndKeepTheOldPassword)
{
    sendWithStoredCredentials();
    ASSERT_EQ(presenter->prompts.size(), 1);
    // Set only after the prompt is open. Any earlier, the first command would have ended with this
    // status instead of the rejection that opens the prompt.
    service->setStatusOverride(QStringLiteral("CheckCollectionSyncDate"), QStringLiteral("failed"),
                               QStringLiteral("Service busy"));
    answerAndWait(PasswordPromptPresenter::Action::OK, newPassword);
    EXPECT_FALSE(prompts()->paswordRequestShown());
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), oldPassword);
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("Service busy")});

    // A dropped connection is reported the same way.
    service->clearOverrides();
    // The old password is still stored, so with the override gone the service rejects it again and
    // a second prompt opens.
    sendWithStoredCredentials();
    ASSERT_EQ(presenter->prompts.size(), 2);
    // The fault also has to wait for the prompt, since a dropped reply could not have carried the
    // rejection.
    service->peer().injectFault(Fault::DropBeforeResponse, 10);
    answerAndWait(PasswordPromptPresenter::Action::OK, newPassword);
    EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), oldPassword);
    // One alert from the busy service and one from the dropped connection.
    EXPECT_EQ(alerts().size(), 2);
}

TEST_F(PasswordPromptTest, CancelLostAccountAndAnEmptyPasswordEndThePromptWithoutSending)
{
    // All three rows answer with an empty password and must send nothing. Only the lost account
    // button opens the screen for it, so the count expected there is 1 and otherwise 0.
    const struct {
        PasswordPromptPresenter::Action action;
        int lostAccountShown;
    } cases[] = {
        {PasswordPromptPresenter::Action::Cancel, 0},
        {PasswordPromptPresenter::Action::OK, 0}, // with an empty password
        {PasswordPromptPresenter::Action::LostAccount, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.action));
        services->lostAccountShown = 0;
        sendWithStoredCredentials();
        ASSERT_TRUE(presenter->pending);
        // Counted after the command that opened the prompt, so a difference could only come from
        // the answer.
        const auto sent = service->commandLog().size();
        // The answer is pressed without the waiting helper, so the prompt has to be over by the
        // time this call returns.
        presenter->answer(c.action, QString());
        EXPECT_FALSE(prompts()->paswordRequestShown());
        EXPECT_EQ(service->commandLog().size(), sent);
        EXPECT_EQ(services->lostAccountShown, c.lostAccountShown);
        EXPECT_EQ(keychainValue(QStringLiteral("dFVPassword")), oldPassword);
    }
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(PasswordPromptTest, OnlyAChangedPasswordOfTheSignedInUserAsks)
{
    // Domain and code must both match. Code 2 in the same domain does not ask, and neither does
    // code 1 from the transport.
    const platform::Error changed(QStringLiteral("kFVAPIErrorDomain"), 1);
    const platform::Error failed(QStringLiteral("kFVAPIErrorDomain"), 2);
    EXPECT_TRUE(prompts()->needNewPasswordRequestForError(changed));
    EXPECT_FALSE(prompts()->needNewPasswordRequestForError(failed));
    EXPECT_FALSE(prompts()->needNewPasswordRequestForError(platform::Error(QStringLiteral("HTTPTransport"), 1)));

    // With nobody signed in there is no password to replace, so the error that asked a moment ago
    // no longer does.
    manager().logout();
    EXPECT_FALSE(prompts()->needNewPasswordRequestForError(changed));
    // Even a direct request is ignored after logout. The queue is drained first, so that a late
    // prompt would still be noticed.
    prompts()->requestNewPasswordWithTitle(QStringLiteral("Filvano"), QStringLiteral("again"), nullptr);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(presenter->prompts.isEmpty());
    EXPECT_FALSE(prompts()->paswordRequestShown());
}

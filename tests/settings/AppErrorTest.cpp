/*
 * Checks which texts an error turns into and when an alert is shown at all. The fixture installs a
 * presenter that appends each alert to a list, so the tests read titles, messages and buttons from
 * there or from the returned pointer. The presenter and the password prompt provider are set
 * through static calls on ErrorAlert and outlive a single test, so teardown clears both.
 */
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the service client's errors with their own texts.
class OwnTextsError : public AppErrorProtocol {
public:
    QString alertTitle() const override { return QStringLiteral("Error"); }
    QString alertMessage() const override { return QStringLiteral("Can't serialize response"); }
};

class ErrorAlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { shown << alert; });
    }
    void TearDown() override
    {
        // The presenter captures this fixture, and a provider may capture a test's locals by
        // reference. Left installed, they would be called after those objects are gone.
        ErrorAlert::setPresenter({});
        ErrorAlert::setPasswordRequestShownProvider({});
    }
    QList<ShownErrorAlertPtr> shown;
};

const platform::Error withSuggestion(QStringLiteral("Test"), 1, QStringLiteral("Sign-in failed"),
                                     QStringLiteral("Check your password"));
const platform::Error withoutSuggestion(QStringLiteral("Test"), 2, QStringLiteral("Sign-in failed"));

TEST_F(ErrorAlertTest, TitleAndMessageRules)
{
    // An empty title or message means the text is taken from the error. With a suggestion, the
    // description moves up to the title and the suggestion becomes the message; without one, the
    // title is "Error" and the description is the message. In the facebook row the nested body,
    // error, message text wins over both "desc" and "sugg".
    const struct {
        const char *name;
        platform::Error error;
        QString title, message;
        const char *expectedTitle, *expectedMessage;
    } cases[] = {
        {"suggestion", withSuggestion, {}, {}, "Sign-in failed", "Check your password"},
        {"no suggestion", withoutSuggestion, {}, {}, "Error", "Sign-in failed"},
        {"given title", withSuggestion, QStringLiteral("Mine"), {}, "Mine", "Check your password"},
        {"given both", withoutSuggestion, QStringLiteral("T"), QStringLiteral("M"), "T", "M"},
        {"facebook", platform::Error(QStringLiteral("FB"), 5, QStringLiteral("desc"), QStringLiteral("sugg"),
                                     {{ErrorAlert::facebookParsedResponseKey,
                                       QVariantMap{{QStringLiteral("body"),
                                                    QVariantMap{{QStringLiteral("error"),
                                                                 QVariantMap{{QStringLiteral("message"), QStringLiteral("Session expired")}}}}}}}}),
         {}, {}, "Error", "Session expired"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto alert = ErrorAlert::showInAlertViewWithTitle(c.error, c.title, c.message);
        // Asserted, not just expected, because the next lines dereference the alert.
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, QString::fromUtf8(c.expectedTitle));
        EXPECT_EQ(alert->message, QString::fromUtf8(c.expectedMessage));
        EXPECT_EQ(alert->buttonTitle, QStringLiteral("OK"));
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), alert);
    }
}

TEST_F(ErrorAlertTest, ButtonRunsTheCallback)
{
    int calls = 0;
    const auto alert = ErrorAlert::showInAlertViewWithTitle(withSuggestion, {}, {}, QStringLiteral("Close"), [&] { ++calls; });
    EXPECT_EQ(alert->buttonTitle, QStringLiteral("Close"));
    // The callback has run by the time pressButton returns, so the count can be read at once.
    alert->pressButton();
    EXPECT_EQ(calls, 1);
}

TEST_F(ErrorAlertTest, NothingIsShownDuringThePasswordPrompt)
{
    bool promptShown = true;
    // The provider reads promptShown by reference, so changing the variable below is enough to end
    // the prompt.
    ErrorAlert::setPasswordRequestShownProvider([&] { return promptShown; });
    int calls = 0;
    EXPECT_FALSE(ErrorAlert::showInAlertView(withSuggestion));
    EXPECT_FALSE(ErrorAlert::showInAlertViewWithTitle(withSuggestion, {}, {}, {}, [&] { ++calls; }));
    ErrorAlert::showErrorAlert(AppError(withSuggestion));
    EXPECT_TRUE(shown.isEmpty());
    // A suppressed alert drops its callback too; it is not run in place of the button press.
    EXPECT_EQ(calls, 0);
    promptShown = false;
    EXPECT_TRUE(ErrorAlert::showInAlertView(withSuggestion));
}

TEST_F(ErrorAlertTest, AppErrorTexts)
{
    const AppError wrapped(std::make_shared<OwnTextsError>());
    EXPECT_EQ(AppError::alertTitle(wrapped), QStringLiteral("Error"));
    EXPECT_EQ(AppError::alertMessage(wrapped), QStringLiteral("Can't serialize response"));
    // The platform form carries the own texts through the alert routine.
    EXPECT_EQ(AppError::alertMessage(wrapped.error()), QStringLiteral("Can't serialize response"));

    EXPECT_EQ(AppError(withSuggestion).alertTitle(), QStringLiteral("Sign-in failed"));
    EXPECT_EQ(AppError(withSuggestion).alertMessage(), QStringLiteral("Check your password"));
    EXPECT_EQ(AppError(withoutSuggestion).alertMessage(), QStringLiteral("Sign-in failed"));
    // An error with neither description nor suggestion still gets a title.
    EXPECT_EQ(AppError::alertTitle(platform::Error(QStringLiteral("X"), 1)), QStringLiteral("Error"));

    ErrorAlert::showErrorAlert(wrapped);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->message, QStringLiteral("Can't serialize response"));
    // The list keeps the earlier alert, so this one lands at index 1.
    ErrorAlert::showErrorAlert(withoutSuggestion);
    EXPECT_EQ(shown[1]->title, QStringLiteral("Error"));
}

} // namespace

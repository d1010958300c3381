/*
 * Tests the two forms that report a missing movie or series, from the check on typed text to the
 * report the service receives. Text goes in through the field's editor, so it passes the same
 * check that the table test calls directly. Sending goes through the bar button in most steps and
 * ends in an alert, either naming the first missing value or thanking the user. The movie form is
 * filled in step by step, and the series form shows that a failed send can be repeated.
 */
#include "TitleSearchFixture.h"

#include "adding/FVReportMissMovieViewController.h"
#include "adding/FVReportMissTvSeriesViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Form = FVReportMissElementViewController;

// The check is given the text as it would stand after the edit, not the typed letter. An empty
// year passes, since otherwise the field could not be cleared. The title's limit lies between 50
// and 51 characters.
TEST(ReportFormInput, TheResultingTextIsChecked)
{
    const QString fifty(50, QLatin1Char('a'));
    const std::tuple<QString, QString, bool> table[] = {
        {Form::yearRow, QStringLiteral("1999"), true},  {Form::yearRow, QStringLiteral("19991"), false},
        {Form::yearRow, QStringLiteral("19a"), false},  {Form::yearRow, QString(), true},
        {Form::yearRow, QStringLiteral("١٩٩٩"), false}, // digits of another script
        {Form::titleRow, fifty, true},                  {Form::titleRow, fifty + QLatin1Char('b'), false},
        {Form::websiteRow, fifty + QLatin1Char('b'), false},
    };
    for (const auto &[row, text, accepted] : table) {
        SCOPED_TRACE(qPrintable(row + QLatin1Char(' ') + text));
        EXPECT_EQ(Form::acceptsText(row, text), accepted);
    }
}

class ReportFormsTest : public TitleSearchTest {
protected:
    // Pushed over another screen, as the search pushes it.
    template <typename Screen>
    Screen *openForm()
    {
        // A plain screen goes in first and the form is pushed over it, so there is a screen to
        // return to when the form leaves.
        present(new FVBaseViewController);
        auto *form = new Screen;
        dynamic_cast<platform::NavigationController *>(root->presentedViewController())->pushViewController(form, false);
        harness->settle();
        return form;
    }
    void type(Form *form, const QString &row, const QString &text)
    {
        // Typing adds to what the field already holds, which the year steps below rely on.
        platform::TextField *field = form->textField(row);
        field->becomeFirstResponder();
        harness->type(field->editor(), text);
    }
    // Sends and waits for the alert that says `answer`, then closes it.
    void send(Form *form, const QString &answer)
    {
        // An ASSERT that fails here ends only this helper. Its message lists the alerts shown and
        // the commands sent, which tells a wrong alert from a missing answer.
        form->navigationItem()->rightBarButtonItem()->trigger();
        harness->settle();
        ASSERT_TRUE(waitFor([&] { return alertTexts().contains(answer); }))
            << qPrintable(answer + QStringLiteral(" | shown: ") + alertTexts().join(QStringLiteral(" / "))
                          + QStringLiteral(" | sent: ") + service->commandLog().join(QStringLiteral(",")));
        harness->tap(alertButton(QStringLiteral("OK")));
        harness->settle();
    }
};

TEST_F(ReportFormsTest, MovieYearNeedsFourDigitsAndTheReportCarriesTheFormsValues)
{
    // The form has no step for the country in this test: the report's "Neutral" comes from this
    // setting.
    settings().setSettingsCountry({{QStringLiteral("name"), QStringLiteral("Neutral")}, {QStringLiteral("name_localized"), QStringLiteral("Neutral")}});
    auto *form = openForm<FVReportMissMovieViewController>();
    EXPECT_EQ(form->title(), u"Missing Movie");
    EXPECT_EQ(form->navigationItem()->rightBarButtonItem()->title(), u"Send");

    // The values are asked for in a fixed order, title, year and then website, so each send below
    // fails at the next empty or short field.
    send(form, QStringLiteral("Please, enter a title of the movie"));

    type(form, Form::titleRow, QStringLiteral("Quiet Water"));
    // The letter is dropped and typing goes on: 1, 9 and the last 9 stay. That makes "199", three
    // digits, which the movie form does not send.
    type(form, Form::yearRow, QStringLiteral("19x9"));
    EXPECT_EQ(form->textField(Form::yearRow)->text(), u"199"); // the letter is refused while typing
    send(form, QStringLiteral("Please, enter the movie's production year"));

    // The 9 completes "1999". The 5 would make "19995" and is refused.
    type(form, Form::yearRow, QStringLiteral("95"));
    EXPECT_EQ(form->textField(Form::yearRow)->text(), u"1999"); // a fifth digit is refused
    send(form, QStringLiteral("Please, provide the movie's website link (proof of existence)"));

    // The address has 20 characters and the filler 30, so the text is exactly at the limit and the
    // added y is the 51st.
    const QString fifty = QStringLiteral("https://example.com/") + QString(30, QLatin1Char('x'));
    type(form, Form::websiteRow, fifty + QLatin1Char('y'));
    EXPECT_EQ(form->textField(Form::websiteRow)->text(), fifty);
    EXPECT_TRUE(service->missingTitleReports().isEmpty());
    send(form, QStringLiteral("Thank you for your report.\nThe database maintainers will look into it."));
    ASSERT_EQ(service->missingTitleReports().size(), 1);
    const auto report = service->missingTitleReports().first();
    EXPECT_EQ(report.command, u"ReportMissingMovie");
    // The whole map is compared, so an extra parameter fails the test just as a missing one does.
    EXPECT_EQ(report.params, (QMap<QString, QString>{{"title", "Quiet Water"}, {"year", "1999"}, {"country", "Neutral"}, {"weblink", fifty}}));
    // The thank-you alert's OK took the form away.
    auto *navigation = dynamic_cast<platform::NavigationController *>(root->presentedViewController());
    ASSERT_TRUE(navigation);
    // Only the pointer is compared, so it does not matter whether the form still exists. The
    // navigation controller itself is still presented.
    EXPECT_FALSE(navigation->viewControllers().contains(form));
}

TEST_F(ReportFormsTest, SeriesTakeAnyYearAndAFailedSendKeepsTheForm)
{
    auto *form = openForm<FVReportMissTvSeriesViewController>();
    EXPECT_EQ(form->title(), u"Missing TV Series");
    type(form, Form::titleRow, QStringLiteral("Harbour Lights"));
    // A single digit is enough here, while the movie form turned down three.
    type(form, Form::yearRow, QStringLiteral("7"));
    type(form, Form::websiteRow, QStringLiteral("https://example.com/hl"));
    // A pasted text longer than the limit is refused whole.
    EXPECT_FALSE(form->textFieldShouldChangeCharacters(form->textField(Form::titleRow), 0, 0, QString(51, QLatin1Char('p'))));

    // The override makes this one command fail. It has to be cleared before the second send can
    // succeed.
    service->setStatusOverride(QStringLiteral("ReportMissingTVSeries"), QStringLiteral("failed"), QStringLiteral("Service unavailable"));
    // Called directly, because the send helper waits for a given text and then closes the alert.
    form->submitPressed();
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_FALSE(form->view()->viewWithTag(901));
    EXPECT_EQ(form->textField(Form::titleRow)->text(), u"Harbour Lights");

    service->clearOverrides();
    send(form, QStringLiteral("Thank you for your report.\nThe database maintainers will look into it."));
    // The failed attempt is not among the service's reports, so only the repeated one counts.
    ASSERT_EQ(service->missingTitleReports().size(), 1);
    EXPECT_EQ(service->missingTitleReports().first().command, u"ReportMissingTVSeries");
    EXPECT_EQ(service->missingTitleReports().first().params.value("year"), u"7");
}

} // namespace
} // namespace filvano::test

/*
 * Drives a chooser that joins a free text field with a list of fixed values and checks what it
 * hands to its callback. open() builds the chooser, wraps it in a navigation controller and shows
 * it, while the callback appends what it receives to reports. The tests then type, press keys or
 * tap rows and compare the reports with the field's text. Reports add up over a whole test, so
 * each expected count includes the steps before it.
 */
#include "FiltersUiFixture.h"

#include "ui/controls/ChooserWithTextField.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextField.h"

#include <QLineEdit>

namespace {

struct TextReport {
    QString text;
    bool notSpecified;
};

struct ChooserWithTextFieldTest : FiltersUiTest {
    // With withCallback false the chooser gets an empty Callback while the rest of the set-up
    // stays the same, so a test can tell row behaviour from reporting.
    ChooserWithTextField *open(const QStringList &values, bool notSpecified, bool withCallback = true)
    {
        // The lambda captures the fixture, so reports has to exist for as long as the chooser may
        // call back.
        auto *chooser = new ChooserWithTextField(
            withCallback ? ChooserWithTextField::Callback([this](const QString &text, bool flag) { reports << TextReport{text, flag}; })
                         : ChooserWithTextField::Callback(),
            notSpecified);
        chooser->setFixedValues(values);
        chooser->setFixedValuesTitle(QStringLiteral("Earlier"));
        chooser->setPlaceholder(QStringLiteral("(custom condition)"));
        show(new platform::NavigationController(chooser));
        return chooser;
    }
    QList<TextReport> reports;
};

} // namespace

TEST_F(ChooserWithTextFieldTest, SectionsFollowTheValuesAndTheNotSpecifiedFlag)
{
    struct Case {
        QStringList values;
        bool notSpecified;
        QStringList sections;
    };
    // The field's section comes first, and the values section appears only for a non-empty list.
    // The not-specified section is therefore number 1 without values and number 2 with them.
    const QList<Case> cases{
        {{}, false, {ChooserWithTextField::rTextField}},
        {{QStringLiteral("Mint")}, false, {ChooserWithTextField::rTextField, ChooserWithTextField::rValues}},
        {{}, true, {ChooserWithTextField::rTextField, ChooserWithTextField::rNotSpecified}},
        {{QStringLiteral("Mint"), QStringLiteral("Worn")}, true,
         {ChooserWithTextField::rTextField, ChooserWithTextField::rValues, ChooserWithTextField::rNotSpecified}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sections.join(QLatin1Char(',')).toStdString());
        ChooserWithTextField *chooser = open(c.values, c.notSpecified);
        EXPECT_EQ(chooser->sections(), c.sections);
        EXPECT_EQ(chooser->tableView()->numberOfSections(), c.sections.size());
    }
}

TEST_F(ChooserWithTextFieldTest, ReturnAndDoneReportTheTypedTextAlike)
{
    ChooserWithTextField *chooser = open({}, true);
    screen->type(chooser->textField()->editor(), QStringLiteral("shelf 3"));
    screen->pressKey(chooser->textField()->editor(), Qt::Key_Return);
    chooser->donePressed();
    // Return makes the first report and donePressed() the second; neither one suppresses the
    // other.
    ASSERT_EQ(reports.size(), 2);
    for (const TextReport &report : reports) {
        EXPECT_EQ(report.text, QStringLiteral("shelf 3"));
        EXPECT_FALSE(report.notSpecified);
    }
    EXPECT_EQ(chooser->textField()->placeholder(), QStringLiteral("(custom condition)"));
    EXPECT_EQ(chooser->textField()->autocorrectionType(), platform::TextField::AutocorrectionType::No);
    EXPECT_EQ(chooser->textField()->keyboardAppearance(), platform::TextField::KeyboardAppearance::Dark);
}

TEST_F(ChooserWithTextFieldTest, AFixedValueOrNotSpecifiedReportsAtOnce)
{
    ChooserWithTextField *chooser = open({QStringLiteral("Mint"), QStringLiteral("Worn")}, true);
    EXPECT_EQ(chooser->titleForHeaderInSection(chooser->tableView(), 1), QStringLiteral("Earlier"));
    EXPECT_EQ(cellAt(chooser->tableView(), 1, 1)->textLabel()->text(), QStringLiteral("Worn"));
    tapRow(chooser->tableView(), 1, 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last().text, QStringLiteral("Worn"));
    EXPECT_FALSE(reports.last().notSpecified);
    EXPECT_EQ(chooser->text(), QStringLiteral("Worn"));
    tapRow(chooser->tableView(), 2, 0);
    ASSERT_EQ(reports.size(), 2);
    // The not-specified choice sends an empty text, so a receiver has to read the flag to tell it
    // from an emptied field.
    EXPECT_TRUE(reports.last().text.isEmpty());
    EXPECT_TRUE(reports.last().notSpecified);
    tapRow(chooser->tableView(), 1, 0); // a value clears the not-specified choice
    EXPECT_EQ(reports.last().text, QStringLiteral("Mint"));
    EXPECT_FALSE(reports.last().notSpecified);
    tapRow(chooser->tableView(), 0, 0); // the field's row reports nothing
    // The three reports are Worn, not specified and Mint; the tap in section 0 adds none.
    EXPECT_EQ(reports.size(), 3);
}

TEST_F(ChooserWithTextFieldTest, WithoutCallbackRowsOnlyFillTheField)
{
    ChooserWithTextField *chooser = open({QStringLiteral("Mint")}, false, false);
    tapRow(chooser->tableView(), 1, 0);
    // Done with an empty callback has to pass quietly and leave the text that the tapped row put
    // in the field.
    chooser->donePressed();
    EXPECT_EQ(chooser->text(), QStringLiteral("Mint"));
    EXPECT_TRUE(reports.isEmpty());
}

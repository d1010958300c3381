/*
 * Drives the contribution editors that work by ticking listed values, flipping a switch or typing
 * a search, and checks when they allow a contribution and what they write. Results are read in two
 * ways: a full run presses through to the service and inspects the uploaded document, while the
 * shorter tests call fillCollectionItem and look at the record's data directly. The record is
 * shared between the test and the screen, so a second fill shows whether an older value is
 * replaced or removed. Rows are found by title just before each tap, because adding a value
 * re-sorts the list and old row numbers go stale.
 */
#include "Contrast.h"
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionCheckboxViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionSelectionViewController.h"
#include "contribution-ui/ContributionSelectionWithCheckboxViewController.h"
#include "contribution-ui/ContributionTVSeriesSearchViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

class SelectionEditorsTest : public ContributionUiTest {
protected:
    // Wraps the type and title in a disc model, so it suits disc records only; movie editors call
    // openScreen with a movie model. It also passes no fourth argument, which is why the 3D screen
    // is opened without it.
    template <typename Screen>
    Screen *openDisc(const QString &segue, const CollectionItemPtr &item, Type type, const QString &title)
    {
        return openScreen<Screen>(segue, item, std::make_shared<ContributionDiscItemMainModel>(title, type));
    }
    static bool contributeEnabled(BaseContributionViewController *screen)
    {
        return screen->contributeBarButtonItem()->isEnabled();
    }
    // Taps the chooser's row titled `title`; false when the list has none.
    bool tick(ContributionChooserViewController *chooser, const QString &title)
    {
        // A negative row means the title is not listed, and the check keeps it from reaching
        // tapRow. A tap toggles: the same call that ticks a row unticks it the next time.
        const int row = rowTitled(chooser->tableView(), 0, title);
        return row >= 0 && harness().tapRow(chooser->tableView(), 0, row);
    }
    static QStringList checkedTitles(ContributionChooserViewController *chooser)
    {
        // The titles come back in row order, not in the order they were ticked, so this cannot be
        // used to check tick order. Rows without a cell are passed over.
        QStringList titles;
        platform::TableView *table = chooser->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            if (platform::TableViewCell *cell = ScreenHarness::cellAt(table, 0, row);
                cell && cell->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark)
                titles << cell->textLabel()->text();
        return titles;
    }
    // Studios are listed from the catalogue's titles: two of another title, one in lower case.
    static void seedStudios()
    {
        // The two names differ in the case of their first letter, which lets a test tell a
        // case-sensitive order from one that ignores case. An ASSERT failing here ends this
        // helper, not the test that called it.
        ASSERT_TRUE(exec(QStringLiteral("insert into studios (name, sort, disc_item_id) values "
                                        "('Harbour Pictures', 1, -1), ('anchor films', 2, -1)")).ok());
    }
    void addTyped(ContributionSelectionViewController *screen, const QString &text)
    {
        // The field takes the focus before the keys are sent to its editor. The text joins the
        // list only when the add button is tapped, and settling afterwards lets the list catch up
        // before its rows are read.
        screen->inputTextField()->becomeFirstResponder();
        harness().type(screen->inputTextField()->editor(), text);
        harness().tap(screen->addButton());
        harness().settle();
    }
};

// The main road from the entry list: a typed studio and a listed one are uploaded in tick order,
// then the kind's command goes, and the thank-you's OK pops the editor.
TEST_F(SelectionEditorsTest, TwoStudiosFromTheEntryListReachTheServiceInTickOrder)
{
    auto disc = storedDisc();
    seedStudios();
    ContributionMainViewController *entry = openEntry(disc);
    const int row = rowTitled(entry->tableView(), 0, QStringLiteral("Studios"));
    ASSERT_GE(row, 0) << rowTitles(entry->tableView()).join(", ").toStdString();
    ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, row));
    // The cast gives null when the tap opened some other screen, and the assertion then stops the
    // test before the pointer is used.
    auto *screen = dynamic_cast<ContributionSelectionViewController *>(entry->navigationController()->topViewController());
    ASSERT_TRUE(screen);
    // This editor was opened by a tap and not through openScreen, so its help has to be closed
    // here.
    closeHelp(screen);
    EXPECT_EQ(screen->title(), u"Studio");
    ContributionChooserViewController *chooser = screen->contributionChooserViewController();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->parentViewController(), screen) << "the list is a child of the editor";
    EXPECT_FALSE(screen->topInputView()->isHidden());
    EXPECT_FALSE(contributeEnabled(screen));

    // Before anything is added, the capital H comes ahead of the small a. The typed value below
    // brings a new sort in which a, h and s follow each other whatever their case.
    EXPECT_EQ(rowTitles(chooser->tableView()), (QStringList{QStringLiteral("Harbour Pictures"), QStringLiteral("anchor films")}));
    const QString listedStudio = QStringLiteral("Harbour Pictures");
    addTyped(screen, QStringLiteral("Studio S"));
    EXPECT_TRUE(screen->inputTextField()->text().isEmpty());
    EXPECT_EQ(rowTitles(chooser->tableView()),
              (QStringList{QStringLiteral("anchor films"), QStringLiteral("Harbour Pictures"), QStringLiteral("Studio S")}))
        << "sorted in ignoring case";
    EXPECT_TRUE(checkedTitles(chooser).isEmpty()) << "a typed value is not ticked";
    // The button follows the ticks, not the length of the list, so adding a value alone leaves it
    // off.
    EXPECT_FALSE(contributeEnabled(screen));

    // Ticking and unticking everything turns the button on and off again.
    ASSERT_TRUE(tick(chooser, listedStudio));
    EXPECT_TRUE(contributeEnabled(screen));
    ASSERT_TRUE(tick(chooser, listedStudio));
    EXPECT_FALSE(contributeEnabled(screen));
    // Studio S is ticked first although it stands below Harbour Pictures in the list, so tick
    // order and list order give different results. Harbour Pictures was ticked and unticked
    // before, and must not keep its earlier place.
    ASSERT_TRUE(tick(chooser, QStringLiteral("Studio S")));
    ASSERT_TRUE(tick(chooser, listedStudio));
    EXPECT_EQ(checkedTitles(chooser).size(), 2);

    const QStringList commands = contributeWithoutMessage(screen);
    const qsizetype upload = commands.indexOf(QStringLiteral("UploadFileV2"));
    ASSERT_GE(upload, 0) << commands.join(' ').toStdString();
    // The document has to be on the server before the command that refers to it.
    // QStringList::value gives an empty string past the end, so a missing command fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(commands.value(upload + 1), u"AddDiscTitleMissingDataExtended") << commands.join(' ').toStdString();
    const auto contribution = lastContribution();
    // A listed row's value need not equal its title, so it is read from the row model. The typed
    // studio goes out as its own text: if the listed value were "Harbour Pictures", the document
    // would hold "Studio S|Harbour Pictures".
    QString listedValue;
    for (const ContributionSelectRowModelPtr &each : *chooser->items())
        if (each->title() == listedStudio)
            listedValue = each->value().toString();
    EXPECT_EQ(contribution.document.value("DataType"), u"Studios");
    EXPECT_EQ(contribution.document.value("DataValue"), QStringLiteral("Studio S|") + listedValue);
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    EXPECT_EQ(entry->navigationController()->topViewController(), entry);
}

// Single-choice kinds write the chosen value itself; nothing chosen removes the key. Genres are
// written in tick order, and a re-ticked genre goes last.
TEST_F(SelectionEditorsTest, SingleChoiceWritesAPlainValueAndListsKeepTickOrder)
{
    auto disc = storedDisc();
    auto *media = openDisc<ContributionSelectionViewController>(ContributionStoryboard::selectionSegue, disc, Type::mediaType,
                                                                QStringLiteral("Media Type"));
    EXPECT_TRUE(media->topInputView()->isHidden()) << "media types take no typed value";
    // The bar is moved by a negative offset as well as hidden.
    EXPECT_LT(media->topInputViewConstraint(), 0);
    ContributionChooserViewController *chooser = media->contributionChooserViewController();
    ASSERT_GE(chooser->items()->size(), 2);
    const ContributionSelectRowModelPtr first = chooser->items()->at(0);
    const ContributionSelectRowModelPtr second = chooser->items()->at(1);
    ASSERT_TRUE(tick(chooser, first->title()));
    // In a single-choice list the second tick takes the place of the first, so one checkmark is
    // left.
    ASSERT_TRUE(tick(chooser, second->title()));
    EXPECT_EQ(checkedTitles(chooser), QStringList{second->title()});
    media->fillCollectionItem();
    // The type is checked apart from the value because a list holding one entry would be the wrong
    // shape for a single-choice key.
    EXPECT_EQ(disc->data().value(QStringLiteral("media_type")).typeId(), QMetaType::QString);
    EXPECT_EQ(disc->data().value(QStringLiteral("media_type")), second->value());
    // Tapping the chosen row again clears the choice. The record still holds the value from the
    // first fill, so the next fill has to remove the key and not merely skip writing it.
    ASSERT_TRUE(tick(chooser, second->title()));
    EXPECT_FALSE(contributeEnabled(media));
    media->fillCollectionItem();
    EXPECT_FALSE(disc->data().contains(QStringLiteral("media_type")));

    auto movie = storedMovie();
    auto *genres = openScreen<ContributionSelectionViewController>(
        ContributionStoryboard::selectionSegue, movie,
        std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Genres"), Type::genres));
    chooser = genres->contributionChooserViewController();
    ASSERT_GE(chooser->items()->size(), 2);
    const ContributionSelectRowModelPtr a = chooser->items()->at(0);
    const ContributionSelectRowModelPtr b = chooser->items()->at(1);
    // The ticks go [a], [a, b], [b], [b, a]: the third tap removes a and the fourth appends it
    // behind b. An order taken from the list would give a first.
    for (const auto &row : {a, b, a, a})
        ASSERT_TRUE(tick(chooser, row->title()));
    genres->fillCollectionItem();
    const QVariantList written = movie->data().value(QStringLiteral("genres")).toList();
    ASSERT_EQ(written.size(), 2);
    // Each genre is written as a map with the value under "name", unlike the plain string of the
    // media type.
    EXPECT_EQ(written.at(0).toMap().value("name"), b->value());
    EXPECT_EQ(written.at(1).toMap().value("name"), a->value());
}

// The switch bar plays no part in the button; it is written as a boolean beside the choice.
TEST_F(SelectionEditorsTest, CoverTypeWithSlipCoverWritesTheChoiceAndTheSwitch)
{
    auto disc = storedDisc();
    auto *screen = openDisc<ContributionSelectionWithCheckboxViewController>(
        ContributionStoryboard::selectionWithCheckboxSegue, disc, Type::coverType, QStringLiteral("Cover Type"));
    EXPECT_EQ(screen->coverSlipLabel()->text(), u"Slip Cover");
    ContributionChooserViewController *chooser = screen->chooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->tableView()->contentInset().bottom(), screen->coverSlipView()->frame().height())
        << "the last rows scroll clear of the bar";
    // The switch is turned on while no cover type is chosen, which shows that it cannot enable the
    // button by itself.
    harness().tap(screen->coverSlipSwitch());
    ASSERT_TRUE(screen->coverSlipSwitch()->isOn());
    EXPECT_FALSE(contributeEnabled(screen));

    const ContributionSelectRowModelPtr type = chooser->items()->at(0);
    ASSERT_TRUE(tick(chooser, type->title()));
    EXPECT_TRUE(contributeEnabled(screen));
    screen->fillCollectionItem();
    EXPECT_EQ(disc->data().value(QStringLiteral("cover_type")), type->value());
    EXPECT_EQ(disc->data().value(QStringLiteral("slip_cover")), QVariant(true));
    // Turning the switch off writes an explicit false on the next fill; the key is not removed, in
    // contrast to a cleared single choice.
    harness().tap(screen->coverSlipSwitch());
    screen->fillCollectionItem();
    EXPECT_EQ(disc->data().value(QStringLiteral("slip_cover")), QVariant(false));
    ASSERT_TRUE(tick(chooser, type->title()));
    EXPECT_FALSE(contributeEnabled(screen));
}

// Here the switch is the whole contribution, so it drives the button, unlike the slip cover
// switch. Off means there is nothing to send: there is no way to contribute a plain "not 3D".
TEST_F(SelectionEditorsTest, TheThreeDSwitchAloneEnablesContribute)
{
    auto disc = storedDisc();
    auto *screen = openScreen<ContributionCheckboxViewController>(
        ContributionStoryboard::checkboxSegue, disc,
        std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Blu-ray 3D"), Type::bluRay3D), false);
    // The false passed above keeps openScreen from closing a help screen, so this would notice one
    // if it were presented.
    EXPECT_FALSE(screen->presentedViewController()) << "the help stands as the header instead";
    EXPECT_FALSE(screen->tableView()->dataSource()->titleForHeaderInSection(screen->tableView(), 0).isEmpty());
    EXPECT_EQ(rowTitles(screen->tableView()), QStringList{QStringLiteral("Blu-ray 3D")});
    EXPECT_FALSE(contributeEnabled(screen));
    harness().tap(screen->mainSwitch());
    EXPECT_TRUE(contributeEnabled(screen));
    screen->fillCollectionItem();
    EXPECT_EQ(disc->data().value(QStringLiteral("is3D")), QVariant(true));
    harness().tap(screen->mainSwitch());
    EXPECT_FALSE(contributeEnabled(screen));
}

// The series search kept a white field on the dark theme, where what was typed showed in orange
// that could hardly be read.
TEST_F(SelectionEditorsTest, TheSeriesSearchShowsWhatIsTypedInBothThemes)
{
    // One record serves both themes, while the harness and the screen are built anew for each, so
    // no pointer from the white pass is used in the black one.
    const auto disc = storedDisc();
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        newHarness(ScreenHarness::Device::Phone, theme, true);
        auto *screen = openScreen<ContributionTVSeriesSearchViewController>(
            ContributionStoryboard::tvSeriesSearchSegue, disc,
            std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("TV Series"), Type::connectedTVSeries));
        platform::TextField *field = screen->search().searchBar()->textField();
        // The click and the keys go through the window, and the contrast is measured on what the
        // screen shows, so the colours tested are those in use while the field is being edited.
        harness().clickInWindow(field);
        harness().typeInWindow(QStringLiteral("kestrel"));
        // This has to hold first: a contrast measured over an empty field would say nothing about
        // typed text.
        ASSERT_EQ(field->text(), u"kestrel");
        // The field's bounds are in its own coordinates, so they are converted to the window's
        // before the picture is cut.
        const QRect area = field->convertRectTo(field->bounds(), &harness().window()).toRect();
        EXPECT_GE(shortTextContrast(harness().shownOnScreen(), area), 3.0)
            << "the typed text stands out from the field";
    }
}

// Four passes over device and theme save three pictures each. Nothing is contributed and no fill
// is called, so the disc's data is not written from these editors.
TEST_F(SelectionEditorsTest, Screenshots)
{
    auto disc = storedDisc();
    // The studios are seeded once, outside the loops; inside, each pass would insert the two rows
    // again.
    seedStudios();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            newHarness(device, theme);
            auto *studios = openDisc<ContributionSelectionViewController>(ContributionStoryboard::selectionSegue, disc,
                                                                          Type::studio, QStringLiteral("Studio"));
            addTyped(studios, QStringLiteral("Studio S"));
            tick(studios->contributionChooserViewController(), QStringLiteral("Studio S"));
            // This second name is typed but not added, so the picture shows a filled field
            // together with a ticked list.
            harness().type(studios->inputTextField()->editor(), QStringLiteral("Harbour Lights"));
            harness().saveScreenshot(QStringLiteral("contribution-studios"));

            auto *cover = openDisc<ContributionSelectionWithCheckboxViewController>(
                ContributionStoryboard::selectionWithCheckboxSegue, disc, Type::coverType, QStringLiteral("Cover Type"));
            // The first row's title is looked up instead of written out, so the picture does not
            // depend on which cover types are listed, only on there being one.
            tick(cover->chooser(), cover->chooser()->items()->at(0)->title());
            harness().tap(cover->coverSlipSwitch());
            harness().saveScreenshot(QStringLiteral("contribution-cover-type"));

            auto *threeD = openScreen<ContributionCheckboxViewController>(
                ContributionStoryboard::checkboxSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Blu-ray 3D"), Type::bluRay3D), false);
            harness().tap(threeD->mainSwitch());
            harness().saveScreenshot(QStringLiteral("contribution-3d"));
        }
    }
}

} // namespace
} // namespace filvano::test

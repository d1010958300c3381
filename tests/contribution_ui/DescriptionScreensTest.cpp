/*
 * Opens the description and parental rating screens on stored records and checks their source
 * choice, cover zoom, row height and scrolling. The fixture's helpers pair a record with the row
 * model and segue its screen needs, and the tests then drive the screen through taps, typed text
 * and posted keyboard notifications. Layout is settled after a keyboard notification before
 * anything is measured, since insets, row heights and offsets follow from it. Expected sizes are
 * mostly computed from the live window or table, so they hold for whatever size the harness uses.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"
#include "contribution-ui/ContributionDescriptionMovieItemViewController.h"
#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionParentalRatingViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

// Both open helpers take the record from the caller, so a test keeps its own pointer and can check
// what the screen wrote to that same object.
class DescriptionScreensTest : public ContributionUiTest {
protected:
    ContributionDescriptionMovieItemViewController *openMovieScreen(const CollectionItemPtr &movie)
    {
        return openScreen<ContributionDescriptionMovieItemViewController>(
            ContributionStoryboard::descriptionMovieItemSegue, movie,
            std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Description"), Type::descriptionMovieItem));
    }
    ContributionDescriptionDiscItemViewController *openDiscScreen(const CollectionItemPtr &disc)
    {
        return openScreen<ContributionDescriptionDiscItemViewController>(
            ContributionStoryboard::descriptionDiscItemSegue, disc,
            std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Description"), Type::descriptionDiscItem));
    }
    // Finds a source by its value, not by the title it shows. The index doubles as the row in
    // section 0, where the sources are listed, and -1 means that no source has that value.
    static int sourceRow(ContributionDescriptionMovieItemViewController *screen, const QString &value)
    {
        for (int row = 0; row < screen->items()->size(); ++row)
            if (screen->items()->at(row)->value().toString() == value)
                return row;
        return -1;
    }
};

// Descriptions copied from IMDb or The Movie DB are refused with the "Filvano" alert and the
// choice stays; a manual text is written with its source.
TEST_F(DescriptionScreensTest, MovieDescriptionSourcesAreCheckedAndWritten)
{
    auto movie = storedMovie();
    ContributionDescriptionMovieItemViewController *screen = openMovieScreen(movie);
    platform::TableView *table = screen->tableView();
    // The cell's own label serves as the placeholder, while typed text lives in the row's text
    // view. That is why the label is expected to become empty once text has been entered.
    platform::TableViewCell *placeholder = ScreenHarness::cellAt(table, 1, 0);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->textLabel()->text(), u"Description");

    // Manual is chosen first so that the refusals below have an earlier choice to fall back to;
    // without it, a kept choice could not be told from none.
    ASSERT_TRUE(harness().tapRow(table, 0, sourceRow(screen, QStringLiteral("Manual"))));
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled()) << "a source without a text";
    for (const QString &refused : {QStringLiteral("IMDB"), QStringLiteral("MovieDB")}) {
        SCOPED_TRACE(refused.toStdString());
        ASSERT_TRUE(harness().tapRow(table, 0, sourceRow(screen, refused)));
        const QStringList texts = harness().overlayTexts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Filvano")));
        EXPECT_TRUE(alertShows(QStringLiteral("Descriptions from")));
        // The alert has to be answered before the next pass, which taps the same table again.
        ASSERT_TRUE(answer(QStringLiteral("OK")));
        EXPECT_EQ(screen->choosedItem()->value().toString(), u"Manual");
    }
    typeDescription(screen->descriptionRow()->textView(), QStringLiteral("Written from the sleeve."));
    EXPECT_TRUE(placeholder->textLabel()->text().isEmpty());
    EXPECT_TRUE(screen->contributeBarButtonItem()->isEnabled());

    // Called directly, this copies the screen's state to the movie without sending a contribution,
    // so the two keys can be read straight from the record.
    screen->fillCollectionItem();
    EXPECT_EQ(movie->value(QStringLiteral("description")).toString(), u"Written from the sleeve.");
    EXPECT_EQ(movie->value(QStringLiteral("description_source")).toString(), u"Manual");

    // A second tap on the chosen source clears it.
    ASSERT_TRUE(harness().tapRow(table, 0, sourceRow(screen, QStringLiteral("Manual"))));
    EXPECT_FALSE(screen->choosedItem());
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());
    // The first fill left "Manual" on the movie, so the second one has to remove it. An invalid
    // QVariant means the key holds no value at all, not just an empty text.
    screen->fillCollectionItem();
    EXPECT_FALSE(movie->value(QStringLiteral("description_source")).isValid());
}

// A back cover 1000 wide in a view 375 wide starts scaled to the width; double taps toggle
// between that and the cover's own size.
TEST_F(DescriptionScreensTest, TheBackCoverStartsAtTheWidthAndDoubleTapsToggleItsZoom)
{
    auto disc = storedDisc();
    keepBackCover(disc, 3, 1000);
    // Built by hand and not through the harness, so that the frame can be set to exactly 375 wide:
    // 375 / 1000 gives the expected scale of 0.375. The record and model are set before view() is
    // first called, and the layout pass has to run before the scale is read.
    auto *screen = new ContributionDescriptionDiscItemViewController;
    screen->setCollectionItem(disc);
    screen->setContributionMainModel(
        std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Description"), Type::descriptionDiscItem));
    screen->view()->setFrame(QRectF(0, 0, 375, 667));
    screen->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 0.375);
    EXPECT_DOUBLE_EQ(screen->scrollView()->minimumZoomScale(), 0.375);
    // Calls the handler itself to check the toggle alone; the part below goes through a real
    // double tap on the scroll view.
    screen->viewDidDoubleTap();
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 1.0);
    screen->viewDidDoubleTap();
    EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 0.375);
    // The screen was never shown by the harness, so the test deletes it itself.
    delete screen;

    // On screen a double tap on the cover does the same.
    ContributionDescriptionDiscItemViewController *shown = openDiscScreen(disc);
    const double fitted = shown->scrollView()->zoomScale();
    // The harness decides the width here, so the scale is derived from it: a view 400 wide would
    // give 0.4.
    EXPECT_DOUBLE_EQ(fitted, shown->view()->bounds().width() / 1000.0);
    harness().tap(shown->scrollView(), QPointF(50, 50), 2);
    harness().settle();
    EXPECT_DOUBLE_EQ(shown->scrollView()->zoomScale(), 1.0);
    // The cover row never pushes the description out of view.
    platform::TableView *table = shown->tableView();
    EXPECT_LE(table->rectForRowAtIndexPath(platform::IndexPath(1, 0)).bottom(),
              ContributionDescriptionRow::visibleRect(table).bottom() + 0.5);
}

// Before the keyboard shows, the description row grows with its text; the first keyboard fixes
// the cap at a share of the visible height: a quarter on the description screens, half on the
// rating screen.
TEST_F(DescriptionScreensTest, TheKeyboardCapsTheDescriptionRow)
{
    auto disc = storedDisc();
    keepBackCover(disc, 3, 300);
    // 52 characters repeated 50 times make 2600, enough for the uncapped row to exceed half the
    // table's height. With a shorter text the cap might never take effect and the height check
    // below would prove nothing.
    const QString lines = QStringLiteral("A long description typed from the back of the case. ").repeated(50);
    for (const bool rating : {false, true}) {
        SCOPED_TRACE(rating ? "rating" : "description");
        // The two screen classes are used through their base below, but the description row comes
        // from the concrete class, so each branch stores both pointers.
        BaseContributionViewController *screen = nullptr;
        ContributionDescriptionRow *row = nullptr;
        if (rating) {
            auto *opened = openScreen<ContributionParentalRatingViewController>(
                ContributionStoryboard::parentalRatingSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Par. Rating"), Type::parentalRating));
            screen = opened;
            row = opened->descriptionRow();
        } else {
            auto *opened = openDiscScreen(disc);
            screen = opened;
            row = opened->descriptionRow();
        }
        typeDescription(row->textView(), lines);
        const double uncapped = row->rowHeight();
        EXPECT_GT(uncapped, screen->tableView()->bounds().height() * 0.5);
        // No cap is set until the first keyboard notification arrives.
        EXPECT_FALSE(row->maxHeight());

        const QSizeF window = harness().window().bounds().size();
        // The keyboard is only announced, by a frame whose top lies 300 above the window's bottom
        // edge. In a window 800 high it would start at 500 and the table would need a bottom inset
        // of 300.
        platform::Keyboard::postWillShow(QRectF(0, window.height() - 300, window.width(), 300), 0.25);
        harness().settle();
        const QMarginsF inset = screen->tableView()->contentInset();
        EXPECT_DOUBLE_EQ(inset.bottom(), 300);
        // Measured after the inset has changed, because the cap is a share of what remains
        // visible. If 400 remain, the rating row may be 200 high and the description row 100.
        const double visible = ContributionDescriptionRow::visibleRect(screen->tableView()).height();
        ASSERT_TRUE(row->maxHeight());
        EXPECT_DOUBLE_EQ(*row->maxHeight(), visible * (rating ? 0.5 : 0.25));
        EXPECT_DOUBLE_EQ(row->rowHeight(), *row->maxHeight());

        // This frame starts at the window's bottom edge and so covers none of it, which brings the
        // inset back to 0.
        platform::Keyboard::postWillHide(QRectF(0, window.height(), window.width(), 300), 0.25);
        harness().settle();
        EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom(), 0);
        EXPECT_TRUE(row->maxHeight()) << "the cap stays once set";
    }
}

// Typing on the movie screen keeps the caret above the keyboard: the table scrolls it into view.
TEST_F(DescriptionScreensTest, TheCaretStaysInViewAboveTheKeyboard)
{
    auto movie = storedMovie();
    ContributionDescriptionMovieItemViewController *screen = openMovieScreen(movie);
    platform::TableView *table = screen->tableView();
    platform::TextView *text = screen->descriptionRow()->textView();
    text->becomeFirstResponder();
    const QSizeF window = harness().window().bounds().size();
    platform::Keyboard::postWillShow(QRectF(0, window.height() - 340, window.width(), 340), 0.25);
    harness().settle();
    // The text is entered after the keyboard is up, so the caret moves down while the visible area
    // is already reduced.
    typeDescription(text, QStringLiteral("Written line by line from the sleeve of the case. ").repeated(12));
    // The caret rectangle is in the text view's coordinates and visibleRect in the table's, so it
    // is converted before the two are compared.
    const QRectF caret = text->convertRectTo(text->caretRect(), table);
    const QRectF visible = ContributionDescriptionRow::visibleRect(table);
    // Without this check a text short enough to fit would pass the two bounds below with no
    // scrolling at all.
    EXPECT_GT(table->contentOffset().y(), 0) << "the table scrolled";
    EXPECT_GE(caret.top(), visible.top() - 0.5);
    EXPECT_LE(caret.bottom(), visible.bottom() + 0.5);
}

} // namespace
} // namespace filvano::test

/*
 * Tests the list that completes a title as the user types, once over titles read from the
 * catalogue and once over a source the caller hands in. A test presents a list, sets a search
 * string and reads the shown rows back as plain strings. Searches over the catalogue are given
 * time to finish before the rows are checked, while the filter over a handed-in source is checked
 * at once. The last test counts catalogue rows to tell when they are read.
 */
#include "TitleSearchFixture.h"

#include "adding/SearchAutocomplete.h"
#include "adding/SearchAutocompleteCell.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class AutocompleteTest : public TitleSearchTest {
protected:
    SearchAutocomplete *openList()
    {
        auto *list = new SearchAutocomplete;
        present(list);
        return list;
    }
    void settle(SearchAutocomplete *list)
    {
        // The order matters: the searches end first, then the main queue is drained so that work
        // they left there has run, and only then is the screen settled.
        list->waitUntilSearchesFinished();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        harness->settle();
    }
    static QStringList texts(SearchAutocomplete *list)
    {
        QStringList shown;
        for (const QVariant &element : list->content())
            shown << SearchAutocomplete::textOfElement(element);
        return shown;
    }
};

TEST_F(AutocompleteTest, ALowerCaseTextFindsACapitalisedTitleAndMarksTheLettersAsSpelt)
{
    storeDisc(QStringLiteral("D5002"));
    SearchAutocomplete *list = openList();
    list->setSearchString(QStringLiteral("water"));
    settle(list);
    ASSERT_EQ(texts(list), QStringList({"Quiet Water"}));
    auto *cell = dynamic_cast<SearchAutocompleteCell *>(ScreenHarness::cellAt(list->tableView(), 0, 0));
    ASSERT_TRUE(cell);
    // "Quiet Water" splits into "Quiet " with its space, "Water" and an empty rest. The middle
    // part keeps the title's capital although "water" was typed.
    EXPECT_EQ(cell->beforeLabel()->text(), u"Quiet ");
    EXPECT_EQ(cell->matchLabel()->text(), u"Water");
    EXPECT_EQ(cell->afterLabel()->text(), u"");
    EXPECT_EQ(cell->matchLabel()->textColor(), SearchAutocompleteCell::matchColor());
    EXPECT_NE(cell->beforeLabel()->textColor(), SearchAutocompleteCell::matchColor());
    // The label may not have been made before a search finds nothing, so the pointer is tested
    // first.
    EXPECT_FALSE(list->noResultsLabel() && list->noResultsLabel()->superview());

    list->setSearchString(QStringLiteral("nothing like it"));
    settle(list);
    ASSERT_TRUE(list->noResultsLabel());
    EXPECT_TRUE(list->noResultsLabel()->superview());
    EXPECT_EQ(list->noResultsLabel()->text(), u"No Titles Found");

    // Two texts in a row: only the second's answer is shown.
    list->setSearchString(QStringLiteral("quiet"));
    // There is no settle between the two texts, so the first search may still be running. A late
    // answer to "quiet" would show up as a row here.
    list->setSearchString(QStringLiteral("xyz"));
    settle(list);
    EXPECT_TRUE(list->content().isEmpty());
    // The same race the other way round: a late empty answer to "xyz" would remove the row.
    list->setSearchString(QStringLiteral("xyz"));
    list->setSearchString(QStringLiteral("QUIET"));
    settle(list);
    EXPECT_EQ(texts(list), QStringList({"Quiet Water"}));
    EXPECT_FALSE(list->noResultsLabel()->superview());
}

TEST_F(AutocompleteTest, ASourceIsFilteredOnlyWhenItsEntriesHaveNames)
{
    SearchAutocomplete *list = openList();
    QVariant chosen;
    QObject target;
    list->setTarget(&target, [&chosen](const QVariant &element) { chosen = element; });
    const QVariantMap blu{{QStringLiteral("name"), QStringLiteral("Blu-ray")}};
    const QVariantMap dvd{{QStringLiteral("name"), QStringLiteral("DVD")}};
    list->setSource(QVariantList{blu, dvd});
    list->setSearchString(QStringLiteral("blu"));
    EXPECT_EQ(texts(list), QStringList({"Blu-ray"}));
    list->didSelectRowAtIndexPath(list->tableView(), platform::IndexPath(0, 0));
    EXPECT_EQ(chosen.toMap(), blu);

    // A source whose last element has no name leaves the rows as they were.
    for (const QVariant &last : {QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("x")}}), QVariant(QStringLiteral("x"))}) {
        // The first entry is named "DVD" and would match "dvd", so the old "Blu-ray" row shows
        // that no filtering took place.
        list->setSource(QVariantList{dvd, last});
        list->setSearchString(QStringLiteral("dvd"));
        EXPECT_EQ(texts(list), QStringList({"Blu-ray"}));
    }
}

// The titles' rows are read while the list opens, so the first key is answered from them.
TEST_F(AutocompleteTest, TheCatalogueIsReadWhenTheListIsMadeNotAtTheFirstKey)
{
    storeDisc(QStringLiteral("D5002"));
    auto &catalogue = VOVovazuduZeridav::sharedManager();
    // The count keeps growing, so it is compared with an earlier reading and not with a fixed
    // number.
    const qint64 readBefore = catalogue.collectionList().rowsRead();
    SearchAutocomplete *list = openList();
    list->waitUntilSearchesFinished();
    const qint64 readWhenMade = catalogue.collectionList().rowsRead();
    EXPECT_GT(readWhenMade, readBefore);
    list->setSearchString(QStringLiteral("water"));
    settle(list);
    EXPECT_EQ(texts(list), QStringList({"Quiet Water"}));
    EXPECT_EQ(catalogue.collectionList().rowsRead(), readWhenMade);
}

} // namespace
} // namespace filvano::test

/*
 * Drives the cell callbacks of the details screen and checks what the user would notice: which
 * action opens, where a dragged row may land, how many items a section has. Most tests store a
 * disc, open it as a RecordingDetails, call the collection content's delegate methods directly and
 * compare the strings gathered in its opened list. Clearing that list between steps ties each
 * check to one callback. On the tablet a section with an odd number of rows gets a filler item, so
 * item counts there differ from row counts. Pending layout and animation have to settle before
 * counts or cells are read.
 */
#include "DetailsInteractionFixture.h"

#include "details/DetailsRecordLoader.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Base = GeneralDataFieldType::Base;
using Case = DetailsSectionType::Case;
using Personal = PersonalDataFieldType::Case;

// Counts the collection view's complaints about batch updates that do not add up, which it
// answers with a full reload.
class InconsistentUpdates {
public:
    // Qt takes a plain function as message handler, so the count and the previous handler are
    // static. Keep one instance alive at a time: a second would save this same handler as the
    // previous one, and forwarding would then call itself without end.
    InconsistentUpdates() { s_count = 0; s_previous = qInstallMessageHandler(&handler); }
    ~InconsistentUpdates() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Recognised by its wording alone, so a change of that text in the collection view would
        // leave the count at 0 and the checks without effect.
        if (message.contains(QLatin1String("inconsistent batch update")))
            ++s_count;
        // Each message is passed on, counted or not, so the log output stays complete while an
        // instance is alive.
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// Gives the row's position among the provider's rows, or -1 if the field has none. The section
// must exist, since it is dereferenced unchecked; callers assert or look up the index first.
int personalRowOf(FVCollectionItemDetailsViewController *details, int section, Personal field)
{
    const auto &rows = details->detailsContentProvider().detailsSection(section)->rows();
    // Rows without a personal field type are stepped over but still count, so the result can serve
    // directly as the row of an index path.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->personalDataFieldType() && rows.at(i)->personalDataFieldType()->value() == field)
            return i;
    return -1;
}

TEST_F(DetailsInteractionTest, TapsOpenTheirActionAndDoNothingInEditMode)
{
    storeDisc(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    const int personal = sectionOf(details, Case::personalData);
    ASSERT_GE(personal, 0);
    const platform::IndexPath number(personal, personalRowOf(details, personal, Personal::collectionNumber));
    const platform::IndexPath purchased(personal, personalRowOf(details, personal, Personal::purchased));
    ASSERT_GE(number.row(), 0);
    ASSERT_GE(purchased.row(), 0);
    platform::CollectionViewCell *cell = showCell(details, number, screen());
    ASSERT_TRUE(cell);
    screen().tap(cell);
    // Time passes before the check, so an action that opened with a delay would still be caught by
    // the empty list.
    screen().advance(1000);
    screen().settle();
    EXPECT_TRUE(details->opened.isEmpty()) << details->opened.join(u',').toStdString();

    // The same rows as view mode answers them (every field is on screen in the edit layout).
    details->setContentMode(0);
    struct Row {
        platform::IndexPath path;
        QString expected;
    };
    // Each string is the record of one opened action. The last two flags of the string editor
    // differ by field: "1 0" for the collection number, "0 1" for the notes.
    const QList<Row> rows{
        {number, QStringLiteral("string Collection Number _collection_num 1 0")},
        {purchased, QStringLiteral("purchase")},
        {{personal, personalRowOf(details, personal, Personal::notes)}, QStringLiteral("string Notes _notes 0 1")},
        {{personal, personalRowOf(details, personal, Personal::group)}, QStringLiteral("group")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        details->opened.clear();
        // Selection goes straight to the delegate method, so no tap has to hit the cell and all
        // four rows can be run through in one layout.
        details->collectionContent().didSelectItemAtIndexPath(details->collectionView(), row.path);
        screen().advance(1000);
        screen().settle();
        // Comparing the whole list also fails if one selection opens its action twice.
        EXPECT_EQ(details->opened, QStringList{row.expected});
    }
    // The purchase details have no editor of their own, and a fitting genre opens nothing.
    details->opened.clear();
    const int purchaseDate = personalRowOf(details, personal, Personal::purchaseDate);
    // The purchase date row is optional here; at -1 its selection is skipped and the check below
    // covers the genres alone.
    if (purchaseDate >= 0)
        details->collectionContent().didSelectItemAtIndexPath(details->collectionView(), {personal, purchaseDate});
    const int section = sectionOf(details, Case::details);
    const platform::IndexPath genres(section, rowOf(details, section, Base::genres));
    showCell(details, genres, screen());
    details->collectionContent().didSelectItemAtIndexPath(details->collectionView(), genres);
    screen().advance(1000);
    screen().settle();
    // One check covers both selections, as the list was cleared before the first; the message
    // names whatever opened.
    EXPECT_TRUE(details->opened.isEmpty()) << details->opened.join(u',').toStdString();
}

TEST_F(DetailsInteractionTest, AGenreOpensItsFullTextOnlyWhenCut)
{
    storeDisc(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    struct Genres {
        const char *name;
        QStringList genres;
        bool opens;
    };
    // One name stands for text that fits, six joined names for text that does not. Only the second
    // may open, and then with the full text.
    const Genres cases[] = {
        {"a fitting genre", {QStringLiteral("Drama")}, false},
        {"a cut list", {QStringLiteral("Drama"), QStringLiteral("Science Fiction"), QStringLiteral("Documentary"),
                        QStringLiteral("Animation"), QStringLiteral("Adventure"), QStringLiteral("Television Movie")}, true},
    };
    for (const Genres &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList genres;
        // Genres are stored as a list of maps, each with its text under "name", so plain strings
        // would not do here.
        for (const QString &name : c.genres)
            genres.append(QVariantMap{{QStringLiteral("name"), name}});
        details->itemObj()->setDataValue(genres, QStringLiteral("genres"));
        // The value is set on the open screen's own item, and the rows pick it up through this
        // update; without it the cell would be checked with the earlier genres.
        details->recordLoader().updateContent();
        screen().settle();
        // Section and row are looked up anew in each round, because the update may have rebuilt
        // the content.
        const int section = sectionOf(details, Case::details);
        const platform::IndexPath path(section, rowOf(details, section, Base::genres));
        ASSERT_GE(path.row(), 0);
        showCell(details, path, screen());
        details->opened.clear();
        details->collectionContent().didSelectItemAtIndexPath(details->collectionView(), path);
        // The expected record is "text " and the names joined by a comma and a space, such as
        // "text Drama, Science Fiction, Documentary" and so on. No time is advanced first, so the
        // action has to open within the call.
        EXPECT_EQ(details->opened, c.opens ? QStringList{QStringLiteral("text ") + c.genres.join(QStringLiteral(", "))} : QStringList());
    }
}

TEST_F(DetailsInteractionTest, RowsMoveOnlyWithinTheirSectionAndNeverOntoTheFiller)
{
    storeDisc(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")), ScreenHarness::Device::Tablet);
    DetailsContentConfigurator *configurator = details->detailsContentProvider().configurator();
    ASSERT_TRUE(configurator);
    // Three details rows and the filler; the description holds one row.
    configurator->setFieldsTypesGeneral(Case::details, {Base::title, Base::genres, Base::barcode});
    platform::CollectionView *collection = details->collectionView();
    EXPECT_FALSE(details->collectionContent().canMoveItemAtIndexPath(collection, {sectionOf(details, Case::topView), 0})) << "view mode";
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    const int section = sectionOf(details, Case::details);
    // Three rows and one filler make 4 items, which puts the filler at index 3, after the last
    // real row.
    ASSERT_EQ(collection->numberOfItemsInSection(section), 4);
    const platform::IndexPath filler(section, 3);
    ASSERT_TRUE(details->collectionContent().isFillerItem(filler));

    struct Move {
        const char *name;
        platform::IndexPath from, proposed, expected;
    };
    const int other = sectionOf(details, Case::personalData);
    // A refused move is answered with the source path. The filler case proposes row 3 from row 0
    // and expects row 0 back, and a foreign section likewise gives back the row's own place.
    const Move moves[] = {
        {"within the section", {section, 0}, {section, 2}, {section, 2}},
        {"onto the filler snaps back", {section, 0}, filler, {section, 0}},
        {"into another section snaps back", {section, 1}, {other, 0}, {section, 1}},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(details->collectionContent().targetIndexPathForMoveFromItemAtIndexPath(collection, m.from, m.proposed), m.expected);
    }
    struct Lift {
        const char *name;
        platform::IndexPath path;
        bool expected;
    };
    // Lifting needs a real row with somewhere to go: the filler is no row, and a section with a
    // single row has no other place to offer.
    const QList<Lift> lifts{
        {"a details row", {section, 0}, true},
        {"the filler", filler, false},
        {"the one row of the description", {sectionOf(details, Case::description), 0}, false},
        {"a list section", {sectionOf(details, Case::audiotracks), 0}, false},
    };
    for (const Lift &l : lifts) {
        SCOPED_TRACE(l.name);
        // The disc may lack a section, for which the lookup gives a negative index; such a case is
        // skipped rather than asked with an invalid path.
        if (l.path.section() < 0)
            continue;
        EXPECT_EQ(details->collectionContent().canMoveItemAtIndexPath(collection, l.path), l.expected);
    }

    // A real drag onto the filler leaves the order as it was.
    showCell(details, {section, 0}, screen());
    const QPointF from = collection->cellForItemAtIndexPath({section, 0})->frame().center();
    // The target comes from the layout, which knows the filler's frame whether or not a cell for
    // it is on screen.
    const QPointF to = collection->layoutAttributesForItemAtIndexPath(filler)->frame().center();
    platform::EventSimulator::press(collection, from);
    // The finger rests before moving, so that the press is taken as lifting the row and not as the
    // start of a scroll.
    platform::EventSimulator::wait(900);
    // Eight equal steps carry the row along: step 4 is halfway, and step 8 lands exactly on the
    // filler's centre.
    for (int step = 1; step <= 8; ++step)
        platform::EventSimulator::move(collection, from + (to - from) * step / 8.0);
    platform::EventSimulator::release(collection, to);
    screen().settle();
    EXPECT_EQ(rowOf(details, section, Base::title), 0);
    EXPECT_EQ(rowOf(details, section, Base::barcode), 2);
    // The shadow of a lifted cell has to be gone once the row is dropped, even when the drop
    // changed nothing.
    EXPECT_EQ(collection->cellForItemAtIndexPath({section, 0})->shadow().opacity, 0);
}

TEST_F(DetailsInteractionTest, RemovingOnTheTabletKeepsTheFillerRight)
{
    storeDisc(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")), ScreenHarness::Device::Tablet);
    details->detailsContentProvider().configurator()->setFieldsTypesGeneral(
        Case::details, {Base::title, Base::genres, Base::barcode, Base::runningTime, Base::studios});
    details->fieldsEditMode().showDetailsFieldsEditMode();
    screen().settle();
    platform::CollectionView *collection = details->collectionView();
    const int section = sectionOf(details, Case::details);
    // Five rows and the filler.
    ASSERT_EQ(collection->numberOfItemsInSection(section), 6);
    // Created after edit mode has settled, so it counts complaints about the removals below and
    // not about opening the screen.
    InconsistentUpdates complaints;

    // From 5 rows: the row and the old filler go, nothing comes.
    details->fieldsEditMode().removeRowForCell(showCell(details, {section, 0}, screen()));
    screen().settle();
    // 6 items less the row and the filler leave 4, an even number, so item 3 is now a real row.
    EXPECT_EQ(collection->numberOfItemsInSection(section), 4);
    EXPECT_FALSE(details->collectionContent().isFillerItem({section, 3}));
    // From 4 rows: a new filler comes.
    details->fieldsEditMode().removeRowForCell(showCell(details, {section, 0}, screen()));
    screen().settle();
    // The count stays at 4 because 3 rows and a new filler replace 4 rows; the filler check below
    // is what tells the two states apart.
    EXPECT_EQ(collection->numberOfItemsInSection(section), 4);
    EXPECT_TRUE(details->collectionContent().isFillerItem({section, 3}));
    // The counts alone would not show a wrong batch update, since the full reload that follows one
    // also ends with the right numbers.
    EXPECT_EQ(complaints.count(), 0);
    // A cell no longer in the collection view does nothing.
    details->fieldsEditMode().removeRowForCell(nullptr);
    EXPECT_EQ(collection->numberOfItemsInSection(section), 4);
}

TEST_F(DetailsInteractionTest, TheMoreItemExpandsACollapsedTabletSectionAndTheHintShowsOnce)
{
    storeDisc(QStringLiteral("D5001"));
    UserDefaultsManager::sharedManager().setHidePersonal(true);
    auto item = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(item, ScreenHarness::Device::Tablet);
    details->detailsContentProvider().configurator()->setFieldsTypesPersonal(
        Case::personalData, {Personal::collectionNumber, Personal::notes, Personal::tags, Personal::title, Personal::sortTitle});
    const CollectionItemPtr shown = details->itemObj();
    shown->setDataValue(qint64(7), QStringLiteral("_collection_num"));
    // Each field gets a text that names its own key, for example "value of _notes".
    for (const char *key : {"_notes", "_tags", "_title", "_sort_title"})
        shown->setDataValue(QStringLiteral("value of %1").arg(QLatin1String(key)), QLatin1String(key));
    details->recordLoader().updateContent();
    screen().settle();
    platform::CollectionView *collection = details->collectionView();
    const int section = sectionOf(details, Case::personalData);
    ASSERT_GE(section, 0);
    // The provider keeps all five rows while the collection view has 3 items, so collapsing
    // happens between the two. Item 2 is the "more" item, and its index must not be read as a
    // provider row.
    ASSERT_EQ(details->detailsContentProvider().detailsSection(section)->rows().size(), 5);
    ASSERT_TRUE(details->collectionContent().isPersonalDataCollapsed());
    ASSERT_EQ(collection->numberOfItemsInSection(section), 3);

    InconsistentUpdates complaints;
    showCell(details, {section, 2}, screen());
    details->collectionContent().didSelectItemAtIndexPath(collection, {section, 2});
    screen().settle();
    EXPECT_FALSE(details->collectionContent().isHidePersonal());
    // Expanded, the five rows are joined by a filler at index 5, which makes 6 items.
    EXPECT_EQ(collection->numberOfItemsInSection(section), 6);
    EXPECT_TRUE(details->collectionContent().isFillerItem({section, 5}));
    EXPECT_EQ(complaints.count(), 0);
    EXPECT_TRUE(platform::SettingsStore::standard().value(QStringLiteral("CollapsePersonalDataDetailsHintShown")).toBool());
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("You can disable collapsing"))) << screen().overlayTexts().join(u'|').toStdString();
}

TEST_F(DetailsInteractionTest, TheHintShowsOnlyWhilePersonalDataCollapses)
{
    storeDisc(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    const QString shownKey = QStringLiteral("CollapsePersonalDataDetailsHintShown");
    UserDefaultsManager::sharedManager().setHidePersonal(false);
    details->showCollapsePersonalDataHint();
    // The key must be absent, not merely false: a hint that was not due must not be marked as
    // shown, or it would be missing later.
    EXPECT_FALSE(platform::SettingsStore::standard().contains(shownKey));
    UserDefaultsManager::sharedManager().setHidePersonal(true);
    details->showCollapsePersonalDataHint();
    screen().settle();
    EXPECT_TRUE(platform::SettingsStore::standard().value(shownKey).toBool());
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("You can disable collapsing")));
}

TEST_F(DetailsInteractionTest, CellButtonsReachTheirActions)
{
    storeDisc(QStringLiteral("D5001"));
    RecordingDetails *details = openRecording(DiscItem::discTitleWithServiceId(QStringLiteral("D5001")));
    details->collectionContent().detailsFooterCollectionViewCellDidTapReportDataButton(nullptr, nullptr);
    details->collectionContent().detailsFooterCollectionViewCellDidTapAddMissingDataButton(nullptr, nullptr);
    details->collectionContent().detailsCompletenessCollectionViewCellDidTapAddMissingDataButton(nullptr, nullptr);
    details->collectionContent().detailsTopViewCellDidTapCoverFront(nullptr, nullptr);
    details->collectionContent().detailsTopViewCellDidTapRatingContainer(nullptr, nullptr);
    // Order and number both count: "addMissingData" appears twice because the footer and the
    // completeness cell each lead to it.
    EXPECT_EQ(details->opened, (QStringList{QStringLiteral("report"), QStringLiteral("addMissingData"), QStringLiteral("addMissingData"),
                                            QStringLiteral("cover"), QStringLiteral("rating")}));
    // "Show more" of the completeness hides its button for good.
    details->collectionContent().detailsCompletenessCollectionViewCellDidTapShowMoreButton(nullptr, nullptr);
    EXPECT_FALSE(details->collectionContent().isShowMoreButtonHidden()) << "a cell without index path does nothing";
}

} // namespace
} // namespace filvano::test

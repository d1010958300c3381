/*
 * Runs the actions of the details screen from start to end against the fixture's fake service:
 * menus, editors, choosers, groups, reports, deleting, adding, covers and ratings. A typical test
 * stores a disc, opens its screen, calls the action or presses the button, and answers the sheet,
 * alert or pushed screen. It then checks the record at once and, after waitForIdle, the operations
 * heard and the data in the service's account. An upload's end loads the record again, so
 * waitForLoads has to come before a test sets further values on it. Collaborators are replaced by
 * lambdas, which the fixture resets after the test.
 */
#include "Contrast.h"
#include "DetailsActionsFixture.h"

#include "ui/services/CollectionActionsInteractor.h"
#include "details/DetailsActions.h"
#include "details/DetailsOpeners.h"
#include "details/DetailsPersonalEditors.h"
#include "details/DetailsRecordLoader.h"
#include "details/DetailsReporting.h"
#include "groups/GroupsViewController.h"
#include "model/SerieItem.h"
#include "personal/RateCollectionItemViewController.h"
#include "platform/foundation/Log.h"
#include "platform/views/PopoverView.h"
#include "service/User.h"
#include "ui/containers/PasscodeChecker.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/controls/TextEditor.h"

#include <QFile>
#include <QPointer>
#include <QSet>
#include <sstream>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Both titles are known to the service. disc1 is the one tests store before opening it, while
// disc2 is outside the collection until a test stores or adds it.
const QString disc1 = QStringLiteral("D5001");
const QString disc2 = QStringLiteral("D5002");

// A user with exactly these permission bits. Set on a record, it makes the screen treat the title
// as belonging to an account with those rights instead of the signed-in one.
std::shared_ptr<User> ownerWith(qint64 permissions)
{
    auto user = User::create();
    user->setPermissions(permissions);
    return user;
}

// Null when the top screen is of another class, so the same call fetches a pushed screen and
// proves that one is there. The details screen must still be in a navigation stack.
template <typename T>
T *topOf(FVCollectionItemDetailsViewController *details)
{
    return dynamic_cast<T *>(details->navigationController()->topViewController());
}

// Picks the chooser row whose value under `key` is `value`.
void pick(Chooser *chooser, const QString &key, const QVariant &value)
{
    // The rows follow the order of items, but their section depends on which sections this chooser
    // shows, so it is looked up. The list is a copy and stays valid while the selection runs.
    const int section = int(chooser->sections().indexOf(Chooser::rItems));
    const QVariantList items = chooser->items();
    for (int row = 0; row < items.size(); ++row)
        if (items.at(row).toMap().value(key) == value) {
            chooser->didSelectRowAtIndexPath(chooser->tableView(), platform::IndexPath(section, row));
            return;
        }
    // This marks the test as failed without ending it, so the lines after the call still run and a
    // missing row can bring further failures with it.
    ADD_FAILURE() << "no row " << value.toString().toStdString();
}

// All notifications in one line for a failure message, so that a wrong count shows what ran
// instead.
std::string describe(const QList<Heard> &heard)
{
    std::ostringstream out;
    for (const Heard &h : heard)
        out << h << " ";
    return out.str();
}

// The operations of a kind that ran (their stop names the kind).
QList<Heard> ranOf(const QList<Heard> &heard, qint64 type)
{
    QList<Heard> found;
    for (const Heard &h : heard)
        if (h.name == FVNetworkManager::syncOperationDidStopNotification && h.type == type)
            found << h;
    return found;
}

TEST_F(DetailsActionsTest, ATitleTheAccountDoesNotOwnOpensWithDefaultPersonalDataAndTheScreenCanAdd)
{
    // Search result: the service's reply carries a personal section with defaults only.
    auto *details = open(DiscItem::discTitleWithServiceId(disc2));
    // The title is known to the service but not stored, so the record is filled from the reply
    // while the screen still treats it as not owned.
    EXPECT_FALSE(details->recordLoader().isInCollection());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    EXPECT_EQ(details->itemObj()->conclusiveTitle(), QStringLiteral("Quiet Water"));
    // A missing number and a stored 0 both read as 0 here; either is right for a title with
    // default data.
    EXPECT_EQ(details->itemObj()->value(QStringLiteral("_collection_num")).toLongLong(), 0);
    EXPECT_TRUE(details->itemObj()->value(QStringLiteral("watched_events")).toList().isEmpty());
    // The add interactor works on the synchroniser's task manager.
    ASSERT_TRUE(details->collectionAdding().interactor());
    // The add runs on the same task manager as the synchroniser, so waitForIdle also covers
    // uploads started from this screen.
    EXPECT_EQ(details->collectionAdding().interactor()->taskManager(), manager().runValues().taskManager());
}

TEST_F(DetailsActionsTest, ThePhoneMenuFollowsThePermissionsAndOneSheetReplacesTheOther)
{
    storeDisc(disc1);
    struct Case {
        const char *name;
        qint64 permissions; // 0: the signed-in account
        QStringList entries;
    };
    // The entries are compared whole and in order, so an extra one fails as well as a missing one.
    // The social permission alone brings no share entries, and Configure is there whatever the
    // permissions.
    const Case cases[] = {
        {"own", 0, {"Loan To", "Share on Facebook", "Share on Twitter", "Configure", "!Delete"}},
        {"without 2, 4 and 8", UserPermissionAdd | UserPermissionSocial, {"Configure"}},
        {"personal data only", UserPermissionPersonalData, {"Loan To", "Configure"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto item = DiscItem::discTitleWithServiceId(disc1);
        // Zero leaves the record's user alone, so the first case runs with the rights of the
        // signed-in account.
        if (c.permissions)
            item->setUser(ownerWith(c.permissions));
        auto *details = open(item);
        details->toolbar().actionButtonDidPress(nullptr);
        EXPECT_EQ(sheetEntries(details), c.entries);
    }

    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    details->toolbar().actionButtonDidPress(nullptr);
    // A weak pointer, because the test wants to see the first sheet destroyed and not merely
    // covered by the second. It becomes null by itself when the sheet is deleted.
    QPointer<FVActionSheetViewController> first = details->currentActionSheet();
    details->toolbar().configureDetailsDidPress(nullptr);
    screen().settle();
    EXPECT_FALSE(first);
    EXPECT_EQ(sheetEntries(details), (QStringList{"Fields Order", "Sections Order"}));
    details->toolbar().actionButtonDidPress(nullptr);
    choose(details, QStringLiteral("Share on Facebook"));
    // The fixture's observer writes the service id and the post type, which shows that the post
    // was made for this title and once only.
    EXPECT_EQ(posts, QStringList{"D5001 SocialPostTypeShareTitleF"});
    EXPECT_FALSE(details->currentActionSheet());
}

TEST_F(DetailsActionsTest, LentReturnedFromTheMenuClearsAtOnceFromTheButtonItAsks)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    // The loan is written straight into the record and queues no upload, so whatever is heard
    // afterwards comes from the action under test.
    const auto lend = [&] {
        details->itemObj()->setDataValue(QStringLiteral("Bob"), QStringLiteral("_lent_to"));
        details->itemObj()->setDataValue(qint64(1893456000), QStringLiteral("_lent_due"));
    };
    lend();
    details->personalEditors().changeLentFromButton();
    EXPECT_EQ(sheetEntries(details), QStringList{"Lent Returned"});
    choose(details, QStringLiteral("Cancel"));
    // Cancel must leave the loan in the record and start no operation. The second part relies on
    // this, because it uses the same loan without calling lend again.
    EXPECT_TRUE(details->itemObj()->isLentOut());
    EXPECT_TRUE(heard().isEmpty());

    details->toolbar().actionButtonDidPress(nullptr);
    choose(details, QStringLiteral("Lent Returned"));
    // From the menu the choice itself is the confirmation: no second sheet follows, and the record
    // is changed before the upload has run.
    EXPECT_FALSE(details->currentActionSheet());
    EXPECT_FALSE(details->itemObj()->isLentOut());
    waitForIdle();
    // Clearing the borrower and the due date goes out as one operation, not as one for each field.
    EXPECT_EQ(ranOf(heard(), 8).size(), 1) << describe(heard());
}

// On the tablet's dark theme the "Lent Returned" popover had no edge a person could see: its dark
// outline vanished on the dark header, and the choice floated over the title.
TEST_F(DetailsActionsTest, TheTabletsLentPopoverHasAnEdgeInBothThemes)
{
    storeDisc(disc1);
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        auto *details = open(DiscItem::discTitleWithServiceId(disc1), ScreenHarness::Device::Tablet, theme);
        details->itemObj()->setDataValue(QStringLiteral("Bob"), QStringLiteral("_lent_to"));
        details->itemObj()->setDataValue(qint64(1893456000), QStringLiteral("_lent_due"));
        details->personalEditors().changeLentFromButton();
        screen().settle();
        ASSERT_EQ(sheetEntries(details), QStringList{"Lent Returned"});
        platform::PopoverView *bubble = nullptr;
        // The sheet says what it offers but not where it is drawn, so the bubble is searched among
        // the window's children. Hidden popovers may still exist and are passed over.
        for (platform::PopoverView *view : screen().window().findChildren<platform::PopoverView *>())
            if (view->isVisible())
                bubble = view;
        ASSERT_TRUE(bubble);
        const QRectF content = bubble->contentRect();
        // The middle of the left side, where the outline is straight and away from the rounded
        // corners. It is converted to window coordinates because the picture shows the whole
        // window.
        const QPoint edge = bubble->convertPointTo(QPointF(content.left(), content.center().y()), &screen().window()).toPoint();
        const QImage shown = screen().shownOnScreen();
        // Three points left of the edge lies the header beside the bubble. The position is in
        // points and the picture in device pixels, so it is multiplied by the ratio: at ratio 2, x
        // = 97 is read at pixel 194.
        const QColor outside = shown.pixelColor(QPointF(edge.x() - 3, edge.y()).toPoint() * shown.devicePixelRatio());
        // The strip runs from one point outside the edge to one point inside it, so a thin outline
        // is found even when rounding moves it by a point. One place in it that differs enough is
        // sufficient.
        EXPECT_GE(strongestLightnessDifference(shown, QRect(edge.x() - 1, edge.y(), 3, 1), outside), 24)
            << "the bubble's edge stands out from what lies beside it";
        EXPECT_TRUE(screen().layoutIsSound());
        // The sheet is closed before the next pass opens the screen in the other theme.
        choose(details, QStringLiteral("Cancel"));
    }
}

TEST_F(DetailsActionsTest, OneTouchWatchedStoresOneEventAndARefusedUploadShowsTheStoredValue)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    // Taken in whole seconds before the change, so an event made within the same second still
    // passes the comparison.
    const double before = double(QDateTime::currentSecsSinceEpoch());
    details->personalEditors().changeWatchedEvents();
    const QVariantList events = details->itemObj()->value(QStringLiteral("watched_events")).toList();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Me"));
    EXPECT_GE(events.first().toMap().value(QStringLiteral("date")).toDouble(), before);
    // The view with this tag is present as soon as the change is made and has to be gone once the
    // upload and the load after it are done.
    EXPECT_TRUE(details->view()->viewWithTag(903));
    waitForIdle();
    // waitForIdle covers the upload and waitForLoads the reload it causes. Only after both does
    // the record show what was really stored.
    waitForLoads(details);
    EXPECT_FALSE(details->view()->viewWithTag(903));
    EXPECT_EQ(service->account(username).watched.value(disc1).size(), 1);
    // Still one event after the reload: the one added locally was replaced by the stored one and
    // not joined to it.
    EXPECT_EQ(details->itemObj()->value(QStringLiteral("watched_events")).toList().size(), 1);

    // During a full synchronisation nothing is queued: the overlay goes and the stored events
    // come back on screen.
    ASSERT_TRUE(manager().runControl().beginWholeCollectionJob(true));
    details->personalEditors().changeWatchedEvents();
    waitForLoads(details);
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Database is busy")));
    EXPECT_FALSE(details->view()->viewWithTag(903));
    // The second event was added to the record only for the moment; after the refusal the count is
    // back from the stored data.
    EXPECT_EQ(details->itemObj()->value(QStringLiteral("watched_events")).toList().size(), 1);
    // The job has to be ended here, since waitForIdle and later work need a synchroniser that is
    // free again.
    manager().runControl().endWholeCollectionJobWithError(std::nullopt, false, true);
    waitForIdle();
}

// The Watched button of the bar, looked up afresh: the bar's items are made again after a load.
platform::Button *watchedButton(FVCollectionItemDetailsViewController *details)
{
    // The button is recognised by its title, since the bar also holds entries without a custom
    // view or with another one. Null means that the bar shows no such button.
    for (platform::BarButtonItem *item : details->toolbar().currentToolbarItems())
        if (auto *button = item ? dynamic_cast<platform::Button *>(item->customView()) : nullptr)
            if (button->titleForState(platform::Control::Normal) == QLatin1String("Watched"))
                return button;
    return nullptr;
}

// The button uploaded the change but looked the same watched or not.
TEST_F(DetailsActionsTest, TheWatchedButtonShowsItsState)
{
    storeDisc(disc1);
    for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        auto *details = open(DiscItem::discTitleWithServiceId(disc1), ScreenHarness::Device::Phone, theme);
        platform::Button *button = watchedButton(details);
        ASSERT_TRUE(button);
        // The starting state is read and not assumed: the tap of the first pass changes the
        // account, so the second theme may start from watched. The checks below are written
        // relative to this value and hold both ways.
        const bool watched = !details->itemObj()->value(QStringLiteral("watched_events")).toList().isEmpty();
        EXPECT_EQ(button->isSelected(), watched);
        EXPECT_EQ(button->currentImage().isNull(), !watched);
        screen().saveScreenshot(QString::fromLatin1(watched ? "details-watched-on" : "details-watched-off"));
        // The size is kept because the check mark takes room: a button that gained or lost it
        // without a new layout would clip its title or leave a gap.
        const QSizeF before = button->frame().size();

        screen().tap(button);
        screen().settle();
        waitForIdle();
        waitForLoads(details);
        // The tap turns the state round. From not watched the account must now hold an event, so
        // isEmpty is false, which equals the old value.
        EXPECT_EQ(service->account(username).watched.value(disc1).isEmpty(), watched);
        // The reload has made the bar's items again, so the pointer from before the tap must not
        // be used any more.
        button = watchedButton(details);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isSelected(), !watched);
        EXPECT_EQ(button->currentImage().isNull(), watched) << "a check mark while watched";
        EXPECT_NE(button->frame().size(), before);
        screen().saveScreenshot(QString::fromLatin1(watched ? "details-watched-off" : "details-watched-on"));
    }
}

// The box set's "3 Disc Titles" row had an arrow and led nowhere.
TEST_F(DetailsActionsTest, TheDiscTitlesOfABoxSetOpenFromTheirRow)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    CollectionItemList parts;
    for (const char *title : {"Dawn", "Zenith", "Dusk"}) {
        // The number comes from the list's size before the append, giving P1, P2 and P3.
        auto part = DiscItem::discTitleWithServiceId(QStringLiteral("P%1").arg(parts.size() + 1));
        part->setDataValue(QString::fromLatin1(title), QStringLiteral("title"));
        parts << part;
    }
    // The parts are put on the record directly, so the test does not need a box set in the
    // service's data.
    details->itemObj()->setUserInfoValue(recordListValue(parts), QStringLiteral("child_disc_items"));
    details->openers().openConnectedTitlesWithMode(0);
    screen().settle();
    EXPECT_EQ(sheetEntries(details), (QStringList{"Dawn", "Zenith", "Dusk"}));
    choose(details, QStringLiteral("Zenith"));
    auto *part = topOf<FVCollectionItemDetailsViewController>(details);
    ASSERT_TRUE(part);
    EXPECT_NE(part, details);
    // The same object and not just an equal one: the new screen works on the record from the list,
    // so Zenith at index 1 was the one opened.
    EXPECT_EQ(part->itemObj(), parts.at(1));
}

TEST_F(DetailsActionsTest, NumericFieldsTakeWholeNumbersOnly)
{
    struct Case {
        const char *text;
        // Two kinds of nothing are kept apart. No value at all means that the text was refused,
        // while an invalid QVariant is a valid answer that clears the field.
        std::optional<QVariant> value; // none: refused
    };
    // Spaces around a number are ignored, so " 7 " gives 7. The text has to be a whole number from
    // end to end; "12abc" is not read as 12.
    for (const Case &c : {Case{"12", QVariant(qint64(12))}, Case{"", QVariant()}, Case{" 7 ", QVariant(qint64(7))},
                          Case{"12abc", std::nullopt}, Case{"abc", std::nullopt}, Case{"1.5", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DetailsPersonalEditors::numericValue(QString::fromLatin1(c.text)), c.value);
    }

    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    // Goes the way of a user: open the editor with the current value, replace the text and press
    // Done. False means that no editor was on top, so the caller can tell this apart from a
    // refused text.
    const auto enter = [&](const QString &text) {
        details->personalEditors().changeStringValue(details->itemObj()->value(QStringLiteral("_collection_num")).toString(),
                                                     QStringLiteral("Collection Number"), {}, QStringLiteral("_collection_num"), true, false, {});
        screen().settle();
        auto *editor = topOf<TextEditor>(details);
        if (!editor)
            return false;
        editor->textField()->setText(text);
        editor->donePressed();
        screen().settle();
        return true;
    };
    ASSERT_TRUE(enter(QStringLiteral("12abc")));
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Invalid Number")));
    // A refused text leaves the editor open so that it can be corrected, and nothing is queued.
    EXPECT_TRUE(topOf<TextEditor>(details));
    EXPECT_TRUE(heard().isEmpty());
    tapAlert(QStringLiteral("OK"));
    // The editor is closed by hand because the refusal left it there; the next entry has to start
    // from the details screen.
    details->navigationController()->popViewController(false);
    screen().settle();

    ASSERT_TRUE(enter(QStringLiteral("12")));
    EXPECT_EQ(details->itemObj()->value(QStringLiteral("_collection_num")), QVariant(qint64(12)));
    EXPECT_EQ(details->navigationController()->topViewController(), details);
    waitForIdle();
    EXPECT_EQ(service->account(username).collectionNumbers.value(disc1), 12);
    // The upload of 12 causes a reload. Without this wait it could bring 12 back after the next
    // entry has cleared the field.
    waitForLoads(details);

    ASSERT_TRUE(enter(QString()));
    // An empty text removes the value. Storing 0 instead would still be valid here and fail the
    // check.
    EXPECT_FALSE(details->itemObj()->value(QStringLiteral("_collection_num")).isValid());
    waitForIdle();
}

TEST_F(DetailsActionsTest, ChoosersStoreOnlyAChange)
{
    storeDisc(disc1);
    // The add is run away from the main thread and its result is handed back, so the test can stop
    // with the service's error if the series could not be stored.
    const auto serieAdded = offMain([] { return SerieItem::serieWithServiceId(QStringLiteral("S6001"))->addToCollection(); });
    ASSERT_TRUE(serieAdded.ok()) << serieAdded.error().toString().toStdString();
    auto *series = open(SerieItem::serieWithServiceId(QStringLiteral("S6001")));
    ASSERT_TRUE(series->itemObj()->isSupportCountryAndLanguage());

    // The same country again starts nothing; another one starts one country operation.
    const QString stored = series->itemObj()->value(QStringLiteral("country_country_name")).toString();
    series->personalEditors().changeCountry({});
    screen().settle();
    auto *countries = topOf<Chooser>(series);
    ASSERT_TRUE(countries);
    QString other;
    // The loop does not stop at the first hit, so the last country that differs from the stored
    // one is taken. Which one it is does not matter.
    for (const QVariant &country : countries->items())
        if (country.toMap().value(QStringLiteral("name")).toString() != stored)
            other = country.toMap().value(QStringLiteral("name")).toString();
    // With no country stored there is no current row to pick again, so this part is skipped. When
    // it runs, the choice closes the chooser, which is why it is opened a second time.
    if (!stored.isEmpty()) {
        pick(countries, QStringLiteral("name"), stored);
        screen().settle();
        EXPECT_TRUE(heard().isEmpty());
        series->personalEditors().changeCountry({});
        screen().settle();
        countries = topOf<Chooser>(series);
        ASSERT_TRUE(countries);
    }
    pick(countries, QStringLiteral("name"), other);
    screen().settle();
    EXPECT_EQ(series->navigationController()->topViewController(), series);
    waitForIdle();
    EXPECT_EQ(ranOf(heard(), 13).size(), 1) << describe(heard());
    waitForLoads(series);

    // A switch row: ticking the value already set keeps the chooser open and stores nothing.
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    // The country change has already been heard, so the list is not empty here and only its growth
    // can be checked.
    const qsizetype heardBefore = heard().size();
    details->personalEditors().changeBoolValue(QStringLiteral("_invisible_to_friends"), QStringLiteral("Inv. to Friends"), {});
    screen().settle();
    auto *switchRow = topOf<Chooser>(details);
    ASSERT_TRUE(switchRow);
    // The first chosen entry is the value before any pick. It has to be Disabled, or the pick of
    // false below would be a change and not a repetition.
    EXPECT_EQ(switchRow->choosed().value(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Disabled"));
    pick(switchRow, QStringLiteral("value"), false);
    screen().settle();
    EXPECT_EQ(topOf<Chooser>(details), switchRow);
    EXPECT_EQ(heard().size(), heardBefore);
    pick(switchRow, QStringLiteral("value"), true);
    // Read before the upload's answer loads the record again from what the fake holds.
    EXPECT_EQ(details->itemObj()->value(QStringLiteral("_invisible_to_friends")).toLongLong(), 1);
    screen().settle();
    // A real change closes the chooser, in contrast to the repeated value above.
    EXPECT_EQ(details->navigationController()->topViewController(), details);
    waitForIdle();
    // The upload's end loads the record again off the main thread: a value set before that
    // load is done would be overwritten by the stored one.
    waitForLoads(details);

    // The type list never offers the current type, and each type once.
    details->itemObj()->setDataValue(QStringLiteral("TV Movie"), QStringLiteral("_type"));
    details->personalEditors().changeComboboxValue(QStringLiteral("_type"), {});
    screen().settle();
    auto *types = topOf<ChooserWithTextField>(details);
    ASSERT_TRUE(types);
    const QStringList fixed = types->fixedValues();
    EXPECT_FALSE(fixed.isEmpty());
    EXPECT_FALSE(fixed.contains(QStringLiteral("TV Movie")));
    // A set drops repeated texts, so equal sizes mean that no type is listed twice. The current
    // type is left out of the list and stands in the text field instead.
    EXPECT_EQ(QSet<QString>(fixed.cbegin(), fixed.cend()).size(), fixed.size());
    EXPECT_EQ(types->text(), QStringLiteral("TV Movie"));
}

TEST_F(DetailsActionsTest, ABoxSetTakesItsStoredChildrenAndTheMoviesOfItsOldGroupToTheNewGroup)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    // Kept as a shared pointer so that the checks look at this record even if the screen replaces
    // its own.
    const CollectionItemPtr boxSet = details->itemObj();
    boxSet->setDataValue(qint64(1), QStringLiteral("is_box_set"));
    boxSet->setGroupNameInternal(QStringLiteral("owned"));
    auto childInCollection = DiscItem::discTitleWithServiceId(QStringLiteral("D9001"));
    // The two children differ in this mark alone. It says that the child is in the collection
    // through its parent, and only such a child may take over the new group.
    childInCollection->setIsBoxSetParentInCollection(true);
    auto childElsewhere = DiscItem::discTitleWithServiceId(QStringLiteral("D9002"));
    boxSet->setDataValue(recordListValue({childInCollection, childElsewhere}), QStringLiteral("child_disc_items"));
    auto movieOfOldGroup = MovieItem::movieItemWithServiceId(QStringLiteral("M9001"));
    movieOfOldGroup->setGroupNameInternal(QStringLiteral("owned"));
    auto movieOfOtherGroup = MovieItem::movieItemWithServiceId(QStringLiteral("M9002"));
    movieOfOtherGroup->setGroupNameInternal(QStringLiteral("rented"));
    // One movie shares the box set's old group and one has its own, so the test can tell a movie
    // that follows from one that somebody sorted elsewhere.
    boxSet->setDataValue(recordListValue({movieOfOldGroup, movieOfOtherGroup}), QStringLiteral("child_movie_items"));

    details->personalEditors().changeGroup({});
    screen().settle();
    auto *groups = topOf<GroupsViewController>(details);
    ASSERT_TRUE(groups);
    // The groups screen opens with the current group chosen. The fallback to an empty text makes a
    // missing choice fail the comparison instead of reading an empty optional.
    EXPECT_EQ(groups->choosedServiceName().value_or(QString()), QStringLiteral("owned"));
    // The callback is called as the screen would do it after a tap, with a group that need not be
    // among the listed rows.
    groups->selectionCallback()(GroupsViewController::GroupModel::fromGroupEntry(
        {{QStringLiteral("name"), QStringLiteral("digital")}, {QStringLiteral("name_localized"), QStringLiteral("Digital")},
         {QStringLiteral("original_name_localized"), QStringLiteral("Digital")}}));
    // Read before the upload's answer can load the record again from what the service holds.
    const auto *disc = dynamic_cast<DiscItem *>(boxSet.get());
    // First the two children, then the two movies, read again from the record. The expected list
    // thus says: the child in the collection moves, the other keeps no group, the movie from
    // "owned" moves and the one in "rented" stays.
    QStringList groupsAfter;
    for (const CollectionItemPtr &child : recordList(disc->value(QStringLiteral("child_disc_items"))))
        groupsAfter << child->groupNameInternal();
    for (const CollectionItemPtr &movie : disc->childMovieItems())
        groupsAfter << movie->groupNameInternal();
    EXPECT_EQ(boxSet->groupNameInternal(), QStringLiteral("digital"));
    EXPECT_EQ(groupsAfter, (QStringList{"digital", "", "digital", "rented"}));
    screen().settle();
    EXPECT_EQ(details->navigationController()->topViewController(), details);
    waitForIdle();
    EXPECT_EQ(ranOf(heard(), 8).size(), 1) << describe(heard()); // only the stored box set is sent
}

TEST_F(DetailsActionsTest, ReportsAreRefusedWhenLockedQueueAReloadWhenOldAndSendTheDescription)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    // Marks the end of the service's log, so that the check below sees only commands sent after
    // this point and not those of storing and opening the disc.
    const qsizetype from = logSize();

    // Locked: the alert and nothing else.
    details->itemObj()->setDataValue(qint64(1), QStringLiteral("data_locked"));
    details->reporting().reportIncorrectData();
    waitForLoads(details);
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("The data or covers on your collection item is locked")));
    EXPECT_TRUE(commandsSince(from).isEmpty());
    tapAlert(QStringLiteral("OK"));
    // The lock is taken off again, because the next case has to get past it to reach the question
    // about the version.
    details->itemObj()->setDataValue({}, QStringLiteral("data_locked"));

    // Out of date: "Update" reloads it through the synchroniser.
    service->changeTitleDataFromAnotherDevice(username, disc1, QDateTime(QDate(2025, 1, 2), QTime(3, 4), QTimeZone::utc()));
    details->reporting().reportIncorrectData();
    waitForLoads(details);
    ASSERT_TRUE(screen().overlayShows(QStringLiteral("You do not have the latest version")));
    ASSERT_TRUE(tapAlert(QStringLiteral("Update")));
    waitForIdle();
    // The reload is a single operation of the synchroniser, so its data also reaches the local
    // store.
    EXPECT_EQ(ranOf(heard(), 6).size(), 1) << describe(heard());
    waitForLoads(details);

    // A series up to date: "No" on the inherited-data notice opens the editor; the text goes out.
    const auto serieAdded = offMain([] { return SerieItem::serieWithServiceId(QStringLiteral("S6001"))->addToCollection(); });
    ASSERT_TRUE(serieAdded.ok());
    auto *series = open(SerieItem::serieWithServiceId(QStringLiteral("S6001")));
    series->reporting().reportIncorrectData();
    waitForLoads(series);
    ASSERT_TRUE(screen().overlayShows(QStringLiteral("Language and country specific data")));
    ASSERT_TRUE(tapAlert(QStringLiteral("No")));
    auto *editor = topOf<TextEditor>(series);
    ASSERT_TRUE(editor);
    editor->donePressed(); // empty: nothing is sent
    screen().settle();
    EXPECT_TRUE(service->account(username).incorrectDataReports.isEmpty());
    EXPECT_EQ(series->navigationController()->topViewController(), series);

    // Goes straight to the editor, past the checks for lock and version and past the notice, which
    // the first round has already covered.
    series->reporting().reportIncorrectDataInternal();
    screen().settle();
    editor = topOf<TextEditor>(series);
    ASSERT_TRUE(editor);
    editor->textView()->setText(QStringLiteral("The year is wrong"));
    editor->donePressed();
    // The report is sent in the background, and the service has it before the answer is shown.
    // Waiting for both keeps the checks below from running between the two; after ten seconds the
    // test gives up.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [this] {
        return !service->account(username).incorrectDataReports.isEmpty() && screen().overlayShows(QStringLiteral("Thank you!"));
    }));
    const auto report = service->account(username).incorrectDataReports.first();
    EXPECT_EQ(report.first, QStringLiteral("ReportTVElementIncorrectData"));
    EXPECT_EQ(report.second.value(QStringLiteral("description")), QStringLiteral("The year is wrong"));
    EXPECT_EQ(report.second.value(QStringLiteral("id")), QStringLiteral("S6001"));
    EXPECT_EQ(report.second.value(QStringLiteral("type")), QStringLiteral("TVSerie"));
    EXPECT_EQ(report.second.value(QStringLiteral("country")), series->itemObj()->serviceCountryCountryName());
    EXPECT_EQ(report.second.value(QStringLiteral("language")), series->itemObj()->serviceLanguageCode());
    // A missing key reads as an empty text and would equal an empty country or language in the two
    // lines above, so the presence of the keys is checked separately.
    EXPECT_TRUE(report.second.contains(QStringLiteral("country")) && report.second.contains(QStringLiteral("language")));
}

TEST_F(DetailsActionsTest, DeleteAsksWithoutALockRemovesAtOnceAfterThePasscodeAndRefusesVirtualParts)
{
    storeDisc(disc1);
    // Opened as the third screen so that the stack has something to go back to; the number of
    // screens left shows later how far the delete went.
    auto *details = openThird(DiscItem::discTitleWithServiceId(disc1));
    details->deleteButtonDidPress(nullptr);
    EXPECT_EQ(details->currentActionSheet()->actionTitle(), QStringLiteral("Are you sure?"));
    EXPECT_EQ(sheetEntries(details), QStringList{"!Delete"});
    choose(details, QStringLiteral("Cancel"));
    // Cancel must leave the title in the account, not just on screen.
    EXPECT_TRUE(service->account(username).discTitles.contains(disc1));

    // The movie of the disc exists only as its virtual part: a warning, nothing removed.
    auto *movie = open(MovieItem::movieItemWithServiceId(QStringLiteral("M7001")));
    // The mark is set on the open record, which is the one that the delete examines.
    movie->itemObj()->setDataValue(qint64(1), QStringLiteral("_only_on_disc_item"));
    movie->reporting().deleteCollectionItemIfNeeded();
    screen().settle();
    EXPECT_FALSE(movie->currentActionSheet());
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("This Movie is a virtual part"))) << screen().overlayTexts().join(u'|').toStdString();
    tapAlert(QStringLiteral("OK"));

    // The lone disc of its series goes back to the root after "Delete".
    details = openThird(DiscItem::discTitleWithServiceId(disc1));
    details->reporting().deleteCollectionItemIfNeeded();
    choose(details, QStringLiteral("Delete"));
    // One screen left of three: the delete went back to the root and not only one step. Without a
    // root controller the result is 0 and the check fails.
    EXPECT_EQ(screen().window().rootViewController() ? dynamic_cast<platform::NavigationController *>(screen().window().rootViewController())
                                                           ->viewControllers()
                                                           .size()
                                                     : 0,
              1);
    // The screen closes before the upload has run, so the account is looked at only after the
    // queue is empty.
    waitForIdle();
    EXPECT_FALSE(service->account(username).discTitles.contains(disc1));

    // With the editing lock passed by its passcode (answer 1) the title goes without the sheet.
    storeDisc(disc2);
    // Removing the title closes its screen: held weakly so that the check after it reads null.
    QPointer<FVCollectionItemDetailsViewController> locked = openThird(DiscItem::discTitleWithServiceId(disc2));
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // The lock needs all three: a passcode, the ban on editing, and the parental control not being
    // switched off.
    db.parental().setParentalPincode(QStringLiteral("1234"));
    db.parental().setParentalDisallowCollectionEditing(true);
    db.parental().setParentalDeactivated(false);
    locked->reporting().deleteCollectionItemIfNeeded();
    screen().settle();
    // The passcode pad is presented inside a navigation controller of its own, so it is reached in
    // two steps; null at either step ends the test at the assertion.
    auto *padNavigation = dynamic_cast<platform::NavigationController *>(locked->presentedViewController());
    auto *pad = padNavigation ? dynamic_cast<PasscodeChecker *>(padNavigation->topViewController()) : nullptr;
    ASSERT_TRUE(pad);
    // Setting the text does not count as typing, so the change is reported by hand. The pad acts
    // on a complete code only after a delay, and the clock is controlled by the test and has to be
    // moved on.
    pad->hiddenField()->setText(QStringLiteral("1234"));
    pad->textFieldDidChanged();
    screen().advance(PasscodeChecker::codeEnteredDelayMs);
    screen().settle();
    screen().advance(600);
    screen().settle();
    // The screen may be gone by now, and then there is no sheet either. If it still exists, it
    // must not be asking.
    EXPECT_FALSE(locked ? locked->currentActionSheet() : nullptr);
    waitForIdle();
    EXPECT_FALSE(service->account(username).discTitles.contains(disc2));
    // The fixture lifts the ban on editing in its TearDown but does not touch the passcode there,
    // so it is cleared here.
    db.parental().setParentalPincode(QString());
}

TEST_F(DetailsActionsTest, AddingHandsTheTitleOverOrMakesAVirtualPartStandard)
{
    TitleDefaultsSettings::shared().setPersonalizationType(0);
    // Replaces the fixture's answer, so the add button meets the missing connection before it
    // reaches the service.
    DetailsCollaborators::shared().internetConnectionAvailable = [] { return false; };
    auto *details = openThird(DiscItem::discTitleWithServiceId(disc2));
    details->toolbar().addToCollectionBarButtonItem()->trigger();
    screen().settle();
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Internet Required")));
    tapAlert(QStringLiteral("OK"));

    DetailsCollaborators::shared().internetConnectionAvailable = [] { return true; };
    details->toolbar().addToCollectionBarButtonItem()->trigger();
    screen().settle();
    // The add goes through several steps before the upload is queued, so an idle queue alone would
    // not prove that it had happened. The wait is therefore for the title in the account, for at
    // most twenty seconds.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] {
        return service->account(username).discTitles.contains(disc2);
    }));
    waitForIdle();

    // The movie of a stored disc is a virtual part: adding uploads it as a standard entry.
    storeDisc(disc1);
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    auto *movieDetails = open(movie);
    movie->setDataValue(qint64(1), QStringLiteral("_only_on_disc_item"));
    movieDetails->collectionAdding().addCollectionItems({movie});
    // Both marks are gone as soon as the call returns, before the upload: they say that the movie
    // exists only through its disc, which no longer holds.
    EXPECT_FALSE(movie->value(QStringLiteral("_only_on_disc_item")).toBool());
    EXPECT_FALSE(movie->value(QStringLiteral("_disc_connected")).toBool());
    waitForIdle();
    // The movie is already in the local store, so this is one upload of changed data.
    EXPECT_EQ(ranOf(heard(), 8).size(), 1) << describe(heard());
}

TEST_F(DetailsActionsTest, HomeServerConvertAndDownload)
{
    struct Request {
        int command;
        QVariantMap params;
        bool silent;
    };
    QList<Request> requests;
    QList<QVariantList> optionLists;
    QVariantList downloads;
    int optionRequests = 0;
    DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    // The fakes below write into local variables by reference. They must not be called once the
    // test body has ended; the fixture's TearDown drops them with its reset.
    collaborators.homeServerRequest = [&](int command, const QVariantMap &params, bool silent, DetailsCollaborators::ServerCompletion done) {
        requests.append({command, params, silent});
        // Answers at once and on the same thread, and always with the status "exists". That answer
        // is what brings up the question about overwriting.
        if (done)
            done({}, platform::Error(QStringLiteral("WHS"), 1, QStringLiteral("exists"), {}, {{QStringLiteral("status"), QStringLiteral("exists")}}));
    };
    collaborators.downloadOptions = [&](const QString &, bool, std::function<void(const std::optional<QVariantList> &)> done) {
        // Hands out the prepared lists one after the other, and an empty one when they have run
        // out.
        done(optionLists.value(optionRequests++));
    };
    collaborators.addDownload = [&](const QVariantMap &option) { downloads.append(option); };

    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    details->toolbar().addToConverterPressed(nullptr);
    screen().settle();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().command, 28);
    EXPECT_TRUE(requests.first().silent);
    ASSERT_TRUE(tapAlert(QStringLiteral("Overwrite")));
    ASSERT_EQ(requests.size(), 2);
    // The second request repeats the first with the override set. It is no longer silent, so the
    // user hears of its result.
    EXPECT_EQ(requests.last().params.value(QStringLiteral("override")).toString(), QStringLiteral("true"));
    EXPECT_EQ(requests.last().params.value(QStringLiteral("webserviceid")).toString(), disc1);
    EXPECT_FALSE(requests.last().silent);

    const QVariantMap first{{QStringLiteral("Name"), QStringLiteral("Main feature")}};
    const QVariantMap second{{QStringLiteral("Name"), QStringLiteral("Extras")}};
    // One list is used for each request, and choosing from the sheet asks again. The first press
    // uses list 0, the second press list 1 and its choice list 2, the third press list 3 and its
    // choice list 4.
    optionLists = {{first}, {first, second}, {second, first}, {first, second}, {first}};
    details->toolbar().downloadPressed(nullptr); // one option: no sheet
    EXPECT_FALSE(details->currentActionSheet());
    EXPECT_EQ(downloads, QVariantList{first});
    details->toolbar().downloadPressed(nullptr);
    EXPECT_EQ(sheetEntries(details), (QStringList{"Main feature", "Extras"}));
    choose(details, QStringLiteral("Extras")); // the list came back in another order
    // The choice is found by its name. Extras was at index 1 of the sheet, but index 1 of the new
    // list is Main feature, so going by position would fetch the wrong file.
    EXPECT_EQ(downloads.last().toMap(), second);
    details->toolbar().downloadPressed(nullptr);
    choose(details, QStringLiteral("Extras")); // gone meanwhile
    // Extras is missing from the last list, so nothing is added and the count stays at the two
    // downloads made before.
    EXPECT_EQ(downloads.size(), 2);
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Downloads")));
}

TEST_F(DetailsActionsTest, CoversSwipeShakeAndWebAddresses)
{
    storeDisc(disc1);
    storeDisc(disc2);
    QList<int> neededSizes;
    // Notes the size that was asked for and returns an empty controller, so the test needs no real
    // cover view.
    DetailsCollaborators::shared().phoneCoverView = [&](const CollectionItemPtr &, bool, int size) {
        neededSizes << size;
        return new platform::ViewController;
    };
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    ASSERT_TRUE(details->mediaLoader().isFrontCover());

    // The first cover tap only tells about the double tap; a thumbnail asks for a size.
    details->handleCoverTapAction();
    EXPECT_TRUE(screen().overlayShows(QStringLiteral("Notice")));
    EXPECT_FALSE(details->currentActionSheet());
    tapAlert(QStringLiteral("OK"));
    // The stored cover is a thumbnail.
    details->handleCoverDoubleTapAction();
    EXPECT_EQ(sheetEntries(details), (QStringList{"Medium (~50 kB)", "Full-size (~190 kB)"}));
    // The sheet's titles stand for sizes, and the cover view receives the number that belongs to
    // the chosen one.
    choose(details, QStringLiteral("Full-size (~190 kB)"));
    EXPECT_EQ(neededSizes, QList<int>{3});

    // A two-finger swipe past the end of the list does nothing; back goes one title up.
    const auto list = rebuildList();
    // At least two titles are needed, or the swipe back from the last one would have no title to
    // go to.
    ASSERT_GE(list->queue.size(), 2);
    details = open(list->queue.last());
    const CollectionItemPtr last = details->itemObj();
    // A negative delta asks for the next title. The last one has none, so the record has to stay
    // the same object.
    screen().wheel(details->collectionView(), QPointF(100, 300), QPoint(-120, 0));
    screen().settle();
    EXPECT_EQ(details->itemObj(), last);
    screen().wheel(details->collectionView(), QPointF(120, 320), QPoint(120, 0));
    screen().settle();
    // Compared by row id, because the screen may hold another object for the same stored title
    // than the list does.
    EXPECT_EQ(details->itemObj()->rowId(), list->queue.at(list->queue.size() - 2)->rowId());
    waitForLoads(details);

    // Shake: nothing while the setting is off.
    const CollectionItemPtr shown = details->itemObj();
    details->actions().deviceShaken();
    EXPECT_EQ(details->itemObj(), shown);

    struct Address {
        const char *given;
        const char *opened; // empty: nothing opens
    };
    // An address without a scheme gets http in front, http and https pass unchanged, and other
    // schemes open nothing.
    for (const Address &a : {Address{"example.org", "http://example.org"}, Address{"https://example.org/x", "https://example.org/x"},
                             Address{"http://example.org", "http://example.org"}, Address{"file:///etc/passwd", ""},
                             Address{"javascript:alert(1)", ""}}) {
        SCOPED_TRACE(a.given);
        details->openers().openWebSite(QString::fromLatin1(a.given));
        screen().settle();
        auto *navigation = dynamic_cast<platform::NavigationController *>(details->presentedViewController());
        auto *browser = navigation ? dynamic_cast<FVWebBrowserViewController *>(navigation->topViewController()) : nullptr;
        // No browser and a browser without an address both read as empty, which is what the
        // refused addresses expect.
        EXPECT_EQ(browser ? browser->urlString().value_or(QString()) : QString(), QString::fromLatin1(a.opened));
        // The browser is closed before the next address, or a refused one would find the browser
        // of the pass before still presented.
        if (navigation)
            details->dismiss(false);
        screen().settle();
    }
}

TEST_F(DetailsActionsTest, AConnectedSeriesOpensWithoutAddAndRemoveAndShakeNeedsTwoTitles)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    details->openers().openConnectedTVSerie();
    screen().settle();
    auto *series = topOf<FVCollectionItemDetailsViewController>(details);
    ASSERT_TRUE(series);
    ASSERT_NE(series, details);
    // The series is reached through the disc, so its screen offers neither adding nor removing and
    // keeps its personal data switched off.
    EXPECT_FALSE(series->allowAdd());
    EXPECT_FALSE(series->allowRemove());
    EXPECT_TRUE(series->disablePersonalDataForNonStandalone());
    EXPECT_EQ(series->itemObj()->serviceId(), QStringLiteral("S6001"));
    waitForLoads(series);

    // The collection list holds no second title to show.
    platform::SettingsStore::standard().setValue(QStringLiteral("ShakeToOpen"), true);
    details = open(DiscItem::discTitleWithServiceId(disc1));
    // The condition for the case: with two titles in the list a shake could rightly show another
    // one, and the check below would mean nothing.
    ASSERT_LT(VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue().size(), 2);
    const CollectionItemPtr shown = details->itemObj();
    details->actions().deviceShaken();
    EXPECT_EQ(details->itemObj(), shown);
    // The setting lives in the shared store and outlasts the test, so it is switched off again for
    // the tests that follow.
    platform::SettingsStore::standard().setValue(QStringLiteral("ShakeToOpen"), false);
}

TEST_F(DetailsActionsTest, RatingsFollowWhenEqualUploadWhenChangedAndTheScreenReportsItself)
{
    storeDisc(disc1);
    auto *details = open(DiscItem::discTitleWithServiceId(disc1));
    auto *disc = dynamic_cast<DiscItem *>(details->itemObj().get());
    // The second rating belongs to the movie connected with the disc, so without that movie the
    // rest of the test has nothing to check.
    ASSERT_TRUE(disc && disc->connectedMovieItem());

    // Both unrated: the second follows the first; Done alone uploads nothing.
    details->presentRatingViewFromRect({});
    screen().settle();
    auto *rating = topOf<RateCollectionItemViewController>(details);
    ASSERT_TRUE(rating);
    EXPECT_TRUE(rating->shouldSecondRatingFollowFirst());
    rating->doneDidPress();
    screen().settle();
    EXPECT_EQ(details->navigationController()->topViewController(), details);
    EXPECT_TRUE(heard().isEmpty());

    // The first number goes to the disc and the second to its movie. These are two records, so two
    // uploads follow, one for each.
    details->ratingsSelected(8.0, 6.0);
    // Both ratings are read before the wait, since the raw pointer belongs to the screen's record,
    // and the reload after the upload may replace its values.
    EXPECT_EQ(disc->personalRating().toDouble(), 8.0);
    EXPECT_EQ(disc->connectedMovieItem()->personalRating().toDouble(), 6.0);
    waitForIdle();
    EXPECT_EQ(ranOf(heard(), 8).size(), 2) << describe(heard());
    waitForLoads(details);

    QStringList logged;
    // The sink writes into a local list, so it is taken out again right after the event and before
    // the list is examined.
    platform::setLogSink([&logged](const QString &line) { logged << line; });
    details->sendScreenPresentedAnalyticsEvent();
    platform::setLogSink({});
    EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(), [](const QString &line) {
        return line.contains(QLatin1String("Screen.Open")) && line.contains(QLatin1String("collectionItemDetails"));
    })) << logged.join(u'\n').toStdString();
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

// For a person to look at: the phone's action menu, the tablet's Configure sheet at its bar
// button, and the report's description editor.
TEST_F(DetailsActionsTest, Screenshots)
{
    storeDisc(disc1);
    for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        auto *details = open(DiscItem::discTitleWithServiceId(disc1), ScreenHarness::Device::Phone, theme);
        details->toolbar().actionButtonDidPress(nullptr);
        screen().settle();
        // The call returns the path of the picture, and the test checks only that the file was
        // written; whether it looks right is for the person to judge.
        EXPECT_TRUE(QFile::exists(screen().saveScreenshot(QStringLiteral("details-action-menu"))));

        details = open(DiscItem::discTitleWithServiceId(disc1), ScreenHarness::Device::Tablet, theme);
        // On the tablet the sheet points at the button it came from, so the real bar button is
        // passed here instead of the null used on the phone.
        details->toolbar().configureDetailsDidPress(details->toolbar().buttonWithTag(6));
        screen().settle();
        EXPECT_EQ(sheetEntries(details), (QStringList{"Fields Order", "Sections Order"}));
        EXPECT_TRUE(QFile::exists(screen().saveScreenshot(QStringLiteral("details-configure"))));

        details = open(DiscItem::discTitleWithServiceId(disc1), ScreenHarness::Device::Phone, theme);
        // Opens the editor directly, so no alert about the version or the inherited data lies over
        // the picture.
        details->reporting().reportIncorrectDataInternal();
        screen().settle();
        ASSERT_TRUE(topOf<TextEditor>(details));
        EXPECT_TRUE(QFile::exists(screen().saveScreenshot(QStringLiteral("details-report-editor"))));
    }
}

} // namespace
} // namespace filvano::test

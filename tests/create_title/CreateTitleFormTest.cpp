/*
 * Drives the title form through its screen and checks three things: what it holds (dataToSend),
 * whether it may be submitted (submitButton) and what it would send (makeSendRequest). The early
 * tests cover defaults, required rows, input limits, the IMDb id, ratings and covers without
 * contacting the service. The last two submit or send a title to the fake service, then check the
 * local database or reopen the stored title for editing. Each test arranges the database and
 * locale first, opens the form, and settles the harness before looking at overlays.
 */
#include "CreateTitleFormFixture.h"

#include "adding/CreateTitleHeader.h"
#include "adding/CreateTitleSend.h"
#include "app/DetailsHooks.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/DetailsCollaborators.h"

#include <QImage>

namespace filvano::test {
namespace {

// A plain fill is enough, since the cover tests look at sizes and not at picture content.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    return image;
}

TEST_F(CreateTitleFormTest, ANewTitleGetsItsDefaultsAndNeedsOnlyATitle)
{
    exec(QStringLiteral("update disc_items set _collection_num = 41"));
    storeDisc(QStringLiteral("D5001"));
    // Repeated because D5001 was stored after the first update. With 41 on every row, the form has
    // to offer 41 + 1 = 42.
    exec(QStringLiteral("update disc_items set _collection_num = 41"));
    ScreenHarness harness;
    CreateTitle *form = open(harness);
    const QVariantMap values = form->dataToSend();
    EXPECT_EQ(form->navigationItem()->title(), u"Create Title");
    EXPECT_EQ(form->submitButton()->title(), u"Create");
    // The country comes from the region of the locale set by the fixture, Denmark.
    EXPECT_EQ(values.value("country").toMap().value("name").toString(), u"Denmark");
    EXPECT_EQ(values.value("type").toMap().value("name").toString(), u"DVD");
    EXPECT_EQ(values.value("group").toMap().value("name").toString(), u"Owned");
    EXPECT_EQ(values.value("colnum").toString(), u"42");
    EXPECT_EQ(values.value("discs").toString(), u"1");
    EXPECT_EQ(values.value("isPersonsInherited").toMap().value("value"), QVariant(false));
    // Exactly the six defaults checked above. A row without a value has no key at all, so the
    // title is absent here rather than empty, and that alone keeps the button disabled.
    EXPECT_EQ(values.size(), 6);
    EXPECT_FALSE(submitEnabled(form));

    // A single character is enough for the title to count as filled in.
    typeInto(harness, form, QStringLiteral("title"), QStringLiteral("H"));
    EXPECT_TRUE(submitEnabled(form));
    // Both are required: clearing either disables the button again.
    for (const QString &tag : {QStringLiteral("colnum"), QStringLiteral("discs")}) {
        SCOPED_TRACE(tag.toStdString());
        clear(harness, form, tag);
        EXPECT_FALSE(submitEnabled(form));
        typeInto(harness, form, tag, QStringLiteral("3"));
        EXPECT_TRUE(submitEnabled(form));
    }
}

TEST_F(CreateTitleFormTest, NoMatchingRegionOrNoGroupsLeaveTheButtonDisabled)
{
    // arrange runs before the form is opened, because the default is chosen then. missing is the
    // tag that should end up without a value.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        const char *missing;
    };
    const QList<Case> cases{
        {"a region no country is named after", [] { QLocale::setDefault(QLocale(QStringLiteral("en_SC"))); }, "country"},
        {"no groups", [] { exec(QStringLiteral("delete from groups")); }, "group"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ScreenHarness harness;
        CreateTitle *form = open(harness);
        EXPECT_FALSE(form->dataToSend().contains(QLatin1String(c.missing)));
        // With a title typed in, an empty title can no longer be the reason for the disabled
        // button.
        typeInto(harness, form, QStringLiteral("title"), QStringLiteral("Holiday"));
        EXPECT_FALSE(submitEnabled(form));
        EXPECT_EQ(cellOf(form, QLatin1String(c.missing))->detailsLabel()->text(), u"(required)");
    }
}

TEST_F(CreateTitleFormTest, NumberRowsTakeOnlyDigitsAndDiscsStopAt250)
{
    ScreenHarness harness;
    CreateTitle *form = open(harness);
    // The arguments after the field are the start and length of the replaced range and the new
    // text. The barcode has no default, so 0, 0 inserts into an empty field and the result is the
    // inserted text itself.
    platform::TextField *barcode = fieldOf(form, QStringLiteral("barcode"));
    // A paste is judged by the text it leaves, not by its first character.
    EXPECT_FALSE(form->textFieldShouldChangeCharacters(barcode, 0, 0, QStringLiteral("12abc")));
    EXPECT_TRUE(form->textFieldShouldChangeCharacters(barcode, 0, 0, QStringLiteral("1234")));
    // An empty replacement is a deletion. If the digit rule refused it, a number could not be
    // erased again.
    EXPECT_TRUE(form->textFieldShouldChangeCharacters(barcode, 0, 0, QString()));
    // The digit rule belongs to the number rows: the same text is accepted in the title.
    EXPECT_TRUE(form->textFieldShouldChangeCharacters(fieldOf(form, QStringLiteral("title")), 0, 0, QStringLiteral("12abc")));

    // The row starts with "1", so it is emptied first to make the typed number 300. Ending the
    // edit then lowers it to 250, both in the stored value and in the visible field.
    clear(harness, form, QStringLiteral("discs"));
    typeInto(harness, form, QStringLiteral("discs"), QStringLiteral("300"));
    EXPECT_EQ(form->dataToSend().value("discs").toString(), u"250");
    EXPECT_EQ(fieldOf(form, QStringLiteral("discs"))->text(), u"250");
}

TEST_F(CreateTitleFormTest, TheImdbIdIsCheckedOnlyWhenTheFieldsChanged)
{
    // The pattern is a lower-case "tt" followed by seven or eight digits, matched against the
    // whole text. Six or nine digits fail, and so does a valid id with a space or a word in front
    // of it.
    const QList<std::pair<QString, bool>> ids{
        {QStringLiteral("tt1234567"), true},   {QStringLiteral("tt12345678"), true}, {QStringLiteral("tt123456"), false},
        {QStringLiteral("tt123456789"), false}, {QStringLiteral("TT1234567"), false}, {QStringLiteral("tt12a4567"), false},
        {QStringLiteral(" tt1234567"), false},  {QStringLiteral("see tt1234567"), false},
    };
    ScreenHarness harness;
    CreateTitle *form = open(harness);
    typeInto(harness, form, QStringLiteral("title"), QStringLiteral("Holiday"));
    for (const auto &[id, passes] : ids) {
        SCOPED_TRACE(id.toStdString());
        // Stored directly instead of typed, so each id reaches the check in makeSendRequest()
        // exactly as listed.
        form->storeValue(QStringLiteral("imdb"), id);
        // A refused id shows in two ways, an empty optional and an alert. A passing id must give a
        // request and leave no alert.
        const std::optional<QVariantMap> request = form->makeSendRequest();
        harness.settle();
        EXPECT_EQ(request.has_value(), passes);
        EXPECT_EQ(harness.overlayShows(QStringLiteral("Wrong IMDB Id")), !passes);
        // The alert has to be closed before the next id, or the following overlay check would find
        // the old one.
        if (!passes)
            harness.tapOverlayButton();
    }

    // An existing title whose only change is a cover sends no document, so its id is not checked.
    auto existing = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5001"));
    // Written after the DiscItem was obtained, yet the form opened below shows it, so the values
    // are read from the row later than that lookup.
    exec(QStringLiteral("update disc_items set imdb_id = 'nonsense' where id_on_server = 'D5001'"));
    CreateTitle *edit = open(harness, existing);
    EXPECT_EQ(edit->dataToSend().value("imdb").toString(), u"nonsense");
    // Removing the front cover marks the covers as changed and leaves the fields alone. The
    // request then carries sendCovers without infoData, and the invalid id does not block it.
    edit->coverRemovePressed(edit->header()->coverFrontRemoveButton());
    const std::optional<QVariantMap> request = edit->makeSendRequest();
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->contains(QStringLiteral("infoData")));
    EXPECT_TRUE(request->value(QStringLiteral("sendCovers")).toBool());
    EXPECT_FALSE(harness.overlayShows(QStringLiteral("Wrong IMDB Id")));
}

TEST_F(CreateTitleFormTest, AnIdFromTheBrowserAsksAboutCastAndCrewWhenTheFormReappears)
{
    ScreenHarness harness;
    CreateTitle *form = open(harness);
    const QString question = QStringLiteral("We recommend that the title is set to inherit cast and crew");
    std::function<void(const QString &)> handBack;
    // Replaces the browser with an empty screen and keeps the callback the form passes in, so the
    // test can play the user's choice. The lambda refers to a local variable, which is why the
    // maker is reset as soon as the browser has been opened.
    CreateTitle::setIMDbBrowserMaker([&handBack](std::function<void(const QString &)> didSelect) {
        handBack = std::move(didSelect);
        return new platform::ViewController();
    });
    harness.tap(cellOf(form, QStringLiteral("imdb"))->searchButton());
    harness.settle();
    CreateTitle::setIMDbBrowserMaker({});
    ASSERT_TRUE(handBack);
    EXPECT_NE(form->presentedViewController(), nullptr);
    // The id arrives while the browser still covers the form. The question is looked for after the
    // dismissal, since it is tied to the form appearing again.
    handBack(QStringLiteral("tt0111161"));
    form->dismiss(false);
    harness.settle();
    EXPECT_EQ(form->dataToSend().value("imdb").toString(), u"tt0111161");
    EXPECT_EQ(fieldOf(form, QStringLiteral("imdb"))->text(), u"tt0111161");
    ASSERT_TRUE(harness.overlayShows(question));
    // "Yes" switches inheritance on and clears imdbIDChanged(), the flag that would otherwise
    // bring the question back on the next appearance.
    ASSERT_TRUE(tapOverlayButtonTitled(harness, QStringLiteral("Yes")));
    EXPECT_EQ(form->dataToSend().value("isPersonsInherited").toMap().value("value"), QVariant(true));
    EXPECT_FALSE(form->imdbIDChanged());

    // Asked once: appearing again asks nothing.
    form->navigationController()->pushViewController(new platform::ViewController(), false);
    form->navigationController()->popViewController(false);
    harness.settle();
    EXPECT_FALSE(harness.overlayShows(question));

    // With the IMDb field emptied, inheritance goes back to "Disabled" and choosing it explains why not.
    clear(harness, form, QStringLiteral("imdb"));
    EXPECT_EQ(form->dataToSend().value("isPersonsInherited").toMap().value("value"), QVariant(false));
    ASSERT_TRUE(harness.tapRow(form->tableView(), 0, rowOf(QStringLiteral("isPersonsInherited"))));
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Inheriting cast and crew requires a connected movie profile")));
    // The explanation takes the place of the chooser, so nothing may be pushed on top of the form.
    EXPECT_EQ(form->navigationController()->topViewController(), form);
}

TEST_F(CreateTitleFormTest, AnotherCountryNamesTheSameRatingItsOwnWay)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    QVariantMap rating;
    // There is no break, so the last Danish rating with a from above 0 is used. Zero is passed
    // over to get a rating with a real number to carry across countries.
    for (const QVariant &entry : db.resourceLookups().getAllParentalRatingsForCountry(QStringLiteral("Denmark")))
        if (entry.toMap().value(QStringLiteral("from")).toLongLong() > 0)
            rating = entry.toMap();
    ASSERT_FALSE(rating.isEmpty());
    QVariantMap germany;
    for (const QVariant &entry : db.lookups().getAllCountries())
        if (entry.toMap().value(QStringLiteral("name")).toString() == u"Germany")
            germany = entry.toMap();
    ASSERT_FALSE(germany.isEmpty());

    ScreenHarness harness;
    CreateTitle *form = open(harness);
    // Choices are handed in as the chooser screen would, as a list of entries plus the row's tag.
    // The rating goes first, because the test is about what a later change of country does to it.
    form->chooserChoosedItems({rating}, QStringLiteral("parrate"));
    form->chooserChoosedItems({germany}, QStringLiteral("country"));
    const QVariantMap kept = form->dataToSend().value("parrate").toMap();
    // The number stays, and the name is looked up again for the new country. Keeping the Danish
    // name would show a label that does not belong to Germany.
    EXPECT_EQ(kept.value("from"), rating.value("from"));
    EXPECT_EQ(kept.value("name_localized").toString(),
              db.resourceLookups().getParentalRating(rating.value("from").toLongLong(), QStringLiteral("Germany")));
    EXPECT_EQ(form->dataToSend().value("country").toMap().value("name").toString(), u"Germany");
    EXPECT_TRUE(form->infoChanged());
}

TEST_F(CreateTitleFormTest, CoversFromPicksAndScansChangeTheHeader)
{
    ScreenHarness harness;
    CreateTitle *form = open(harness);
    CreateTitleHeader *header = form->header();
    // No camera here: the library opens at once, no source sheet.
    picker->image = photo(1000, 1000);
    form->coverPressed(header->coverFrontButton());
    EXPECT_EQ(form->currentActionSheet(), nullptr);
    EXPECT_EQ(picker->sources, QList<platform::ImagePicker::SourceType>{platform::ImagePicker::SourceType::PhotoLibrary});
    EXPECT_EQ(form->pickerType(), 0);
    // The square photo ends up as an upright cover of about 3 to 4: a height of 750 gives a width
    // of 562.5, rounded to 563.
    EXPECT_EQ(form->frontCover().size(), QSize(563, 750));
    EXPECT_FALSE(header->coverFrontRemoveButton()->isHidden());
    EXPECT_TRUE(header->coverBackRemoveButton()->isHidden());
    // The button shows its own small picture of 100 by 140, while frontCover() keeps the larger
    // one for sending.
    EXPECT_EQ(header->coverFrontButton()->currentImage().image().size(), QSize(100, 140));

    // With a camera the sheet offers both sources.
    picker->camera = true;
    form->coverPressed(header->importFullCoverButton());
    harness.settle();
    EXPECT_NE(form->currentActionSheet(), nullptr);
    EXPECT_EQ(form->pickerType(), 2);
    // Cancelling closes the sheet but leaves the picker type at 2, so the photos handed in next
    // are treated as full cover scans and not as a front cover.
    form->currentActionSheet()->dismissWithClickedButtonIndex(form->currentActionSheet()->cancelButtonIndex(), false);
    harness.settle();
    // A photo of no scan ratio: covers stay, the alert says what a scan is, and the covers count as changed.
    form->imagePickerDidFinishPickingImage(photo(1760, 1000));
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("The selected cover must be a full cover scan")));
    EXPECT_EQ(form->frontCover().size(), QSize(563, 750));
    EXPECT_TRUE(form->backCover().isNull());
    EXPECT_TRUE(form->coversChanged());
    harness.tapOverlayButton();

    // 2740 by 1840 is accepted as a scan and split into two covers of full height. Twice 1290 is
    // 2580, so 160 pixels of the width belong to neither cover.
    form->imagePickerDidFinishPickingImage(photo(2740, 1840));
    EXPECT_EQ(form->frontCover().size(), QSize(1290, 1840));
    EXPECT_EQ(form->backCover().size(), QSize(1290, 1840));
    // Removing a cover has to clear three things together: the image, its remove button and the
    // picture on the cover button.
    form->coverRemovePressed(header->coverFrontRemoveButton());
    EXPECT_TRUE(form->frontCover().isNull());
    EXPECT_TRUE(header->coverFrontRemoveButton()->isHidden());
    EXPECT_TRUE(header->coverFrontButton()->currentImage().isNull());
}

TEST_F(CreateTitleFormTest, TheNoticeComesOnTheFirstOpeningOnly)
{
    // Undoes the fixture's setting. Nothing resets it between the two openings, so the second one
    // depends on what the form stored during the first.
    noticeSeen(false);
    ScreenHarness harness;
    open(harness);
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("By creating a title using this option")));
    harness.tapOverlayButton();
    open(harness);
    EXPECT_FALSE(harness.overlayShows(QStringLiteral("By creating a title using this option")));
}

TEST_F(CreateTitleFormTest, CreatingSendsLoadsTheTitleBackAndClosesTheForm)
{
    ScreenHarness harness;
    CreateTitle *form = open(harness);
    // The form may be destroyed once it has left the navigation stack. A QPointer turns null in
    // that case, so the wait further down does not compare against a stale address.
    QPointer<CreateTitle> alive(form);
    platform::NavigationController *navigation = form->navigationController();
    typeInto(harness, form, QStringLiteral("title"), QStringLiteral("Summer & Friends"));
    form->imagePickerDidFinishPickingImage(photo(600, 800));

    // Not synchronised first: the error is shown, nothing goes up and the form keeps its values.
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2001 1:00:00 AM"));
    form->submitPressed();
    const auto progress = form->view()->findChildren<ProgressView *>();
    // An assertion because first() is called on the list below.
    ASSERT_EQ(progress.size(), 1);
    // Input is blocked from the submit until the answer has been handled. Both outcomes are
    // checked for releasing it, since a block left behind would freeze the app.
    EXPECT_TRUE(platform::InteractionBlock::isIgnoringInteractionEvents());
    EXPECT_EQ(progress.first()->label()->text(), u"Creating title...");
    // The failure arrives later through the main queue, so the test pumps the queue until an alert
    // is recorded, for ten seconds at most.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [this] { return !alerts.isEmpty(); }));
    harness.settle();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Synchronization Required")});
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_FALSE(platform::InteractionBlock::isIgnoringInteractionEvents());
    EXPECT_EQ(form->dataToSend().value("title").toString(), u"Summer & Friends");
    EXPECT_TRUE(service->account(username).uploads.isEmpty());

    markSynchronized();
    // Marks the place in the service log, so the commands of the refused attempt are not counted
    // with the second one.
    const qsizetype from = logSize();
    form->submitPressed();
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return navigation->topViewController() != alive; }));
    waitForIdle();
    EXPECT_FALSE(platform::InteractionBlock::isIgnoringInteractionEvents());
    const QStringList commands = commandsSince(from);
    // Four commands are fixed by the next check, and at least one more has to follow them to load
    // the new title back.
    ASSERT_GE(commands.size(), 5);
    EXPECT_EQ(commands.mid(0, 4), (QStringList{QStringLiteral("CheckCollectionSyncDate"), QStringLiteral("UploadFileV2"),
                                               QStringLiteral("UploadFileV2"), QStringLiteral("UploadPersonalTitleDataAndCovers")}));
    // The service assigned the id, so it is read from the account and then used to find the row in
    // the local database.
    const QString id = service->account(username).personalTitles.firstKey();
    EXPECT_EQ(scalar(QStringLiteral("select title from disc_items where id_on_server = '%1'").arg(id)), QVariant(QStringLiteral("Summer & Friends")));
    // The local timestamp must follow the service's date. If it lagged behind, the next submit
    // would be refused as unsynchronized.
    EXPECT_EQ(settings().synchronizedTimestamp(), FakeTitleService::serviceDate(service->account(username).synchronizedDate));
    // Still the one alert from the first attempt, so the successful one raised none.
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(CreateTitleFormTest, AStoredPersonalTitleOpensWithItsValuesAndUpdateStaysOffUntilACoverChanges)
{
    // Made through the form's own send, then opened again as the details screen does.
    QVariantMap request{{QStringLiteral("sendInfo"), true}};
    {
        ScreenHarness harness;
        CreateTitle *form = open(harness);
        typeInto(harness, form, QStringLiteral("title"), QStringLiteral("Wedding"));
        typeInto(harness, form, QStringLiteral("year"), QStringLiteral("2019"));
        form->storeValue(QStringLiteral("imdb"), QStringLiteral("tt7654321"));
        request = *form->makeSendRequest();
    }
    const auto reply = offMain([&] { return CreateTitleSend::sendData(request, QString()); });
    ASSERT_TRUE(reply.ok());
    // Starts from an item without a service id. applyReply() is given the reply, and the title is
    // looked up below by the id that reply contains.
    const auto created = DiscItem::discTitleWithServiceId(QString());
    CreateTitleSend::applyReply(created, reply.value());
    waitForIdle();

    // The details screen's edit: on a tablet a form sheet with Cancel that dismisses itself.
    DetailsCollaborators::reset();
    // Registers the real hook behind titleForm() after the reset, so the form is built the way the
    // details screen gets it.
    installDetailsHooks();
    const auto stored = DiscItem::discTitleWithServiceId(reply.value().titleId);
    auto *sheet = qobject_cast<CreateTitle *>(DetailsCollaborators::shared().titleForm(stored, true, true));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->cancelButton());
    EXPECT_TRUE(sheet->dismissAfterDone());
    EXPECT_EQ(sheet->dataToSend().value("title").toString(), u"Wedding");
    // This form was neither pushed nor presented, so the test deletes it itself.
    delete sheet;

    ScreenHarness harness;
    auto *form = qobject_cast<CreateTitle *>(DetailsCollaborators::shared().titleForm(stored, false, false));
    ASSERT_TRUE(form);
    auto *navigation = new platform::NavigationController(new platform::ViewController());
    harness.show(navigation);
    navigation->pushViewController(form, false);
    harness.settle();
    EXPECT_FALSE(form->cancelButton());
    EXPECT_EQ(form->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_EQ(form->navigationItem()->title(), u"Edit Title");
    EXPECT_EQ(form->submitButton()->title(), u"Update");
    const QVariantMap values = form->dataToSend();
    EXPECT_EQ(values.value("title").toString(), u"Wedding");
    EXPECT_EQ(values.value("year").toString(), u"2019");
    EXPECT_EQ(values.value("imdb").toString(), u"tt7654321");
    EXPECT_EQ(values.value("colnum").toString(), u"1");
    EXPECT_EQ(values.value("country").toMap().value("name").toString(), u"Denmark");
    EXPECT_EQ(values.value("group").toMap().value("name").toString(), u"Owned");
    EXPECT_EQ(values.value("isPersonsInherited").toMap().value("value"), QVariant(false));
    EXPECT_EQ(fieldOf(form, QStringLiteral("title"))->text(), u"Wedding");
    // Filling the rows from the database must not count as a change. A new cover is then enough to
    // enable Update, without any field being edited.
    EXPECT_FALSE(submitEnabled(form));
    form->imagePickerDidFinishPickingImage(photo(800, 600));
    EXPECT_TRUE(submitEnabled(form));
    // The collaborators are shared by the whole process, so the hooks are removed for the tests
    // that follow.
    DetailsCollaborators::reset();
}

} // namespace
} // namespace filvano::test

/*
 * Drives the audio track editor by taps, from the list of tracks through the add screen and its
 * choosers to the stored title and the document sent to the service. The fixture replaces the
 * shared lookups of types and channel layouts with a small fixed set, so each rule about the
 * Channels row has a type that shows it. Helpers open the list, pick values and add whole tracks.
 * The list keeps its tracks as models, and they reach the title's data only when the screen fills
 * the item or contributes.
 */
#include "ListEditorsFixture.h"

#include "contribution-ui/ContributionAddAudiotrackViewController.h"
#include "contribution-ui/ContributionAudiotrackTableViewCell.h"
#include "contribution-ui/ContributionAudiotracksViewController.h"
#include "contribution/model/ContributionLookups.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QXmlStreamReader>

namespace filvano::test {
namespace {

using Field = ContributionAddAudiotrackFieldType;

// The lookups replaced in SetUp belong to a shared object, so TearDown must reset them or later
// tests would see these made-up types.
class AudiotracksEditorTest : public ListEditorsTest {
protected:
    void SetUp() override
    {
        ListEditorsTest::SetUp();
        // The shipped types all have channel layouts; "Commentary" is one without.
        ContributionLookups &lookups = ContributionLookups::shared();
        lookups.getAllAudiotrackTypes = [] {
            QVariantList types;
            for (const char *type : {"Dolby Digital", "DTS", "Dolby Atmos", "Commentary"})
                types << QVariantMap{{"name", QString::fromLatin1(type)}, {"name_localized", QString::fromLatin1(type)}};
            // An entry whose name is null though it has a localized one. The chooser must leave it
            // out, which the first test checks by expecting just four titles.
            types << QVariantMap{{"name", QVariant()}, {"name_localized", QStringLiteral("Broken")}};
            return types;
        };
        // The layouts overlap on purpose: 5.1 fits both Dolby Digital and DTS, while Dolby Atmos
        // has only 7.1.4. Changing type can therefore show a channel being kept or cleared. No
        // value at all, as for Commentary, means the type has no layouts.
        lookups.getAvailableChannels = [](const QString &type) -> std::optional<QVariantList> {
            if (type == u"Dolby Digital")
                return QVariantList{QStringLiteral("2.0"), QStringLiteral("5.1")};
            if (type == u"DTS")
                return QVariantList{QStringLiteral("5.1"), QStringLiteral("7.1")};
            if (type == u"Dolby Atmos")
                return QVariantList{QStringLiteral("7.1.4")};
            return std::nullopt;
        };
    }
    void TearDown() override
    {
        ContributionLookups::reset();
        ListEditorsTest::TearDown();
    }

    // Goes straight to the list by its segue. The way in through the entry list has its own test
    // further down.
    ContributionAudiotracksViewController *openTracks(const CollectionItemPtr &item)
    {
        return openEditor<ContributionAudiotracksViewController>(ContributionStoryboard::audiotracksSegue, item, Type::audioTrack,
                                                                QStringLiteral("Audio Tracks"));
    }
    // Describes the rows as "title=value" in their order. An unset value reads "-", so it can be
    // told from one set to an empty text, which would leave nothing after the sign.
    static QStringList fieldTitles(ContributionAddAudiotrackViewController *add)
    {
        QStringList titles;
        for (const ContributionAddAudiotrackFieldModelPtr &field : add->audiotrackFieldsModels())
            titles << field->detailTitle() + QLatin1Char('=') + field->value().value_or(QStringLiteral("-"));
        return titles;
    }
    // Taps the row of that field and, when a chooser opens, the value titled `title`.
    bool choose(ContributionAddAudiotrackViewController *add, Field field, const QString &title)
    {
        const auto &fields = add->audiotrackFieldsModels();
        // The row is looked up by field type on each call, because the Channels row comes and goes
        // with the chosen type. A row's place in the models is its place in section 0.
        for (int row = 0; row < fields.size(); ++row)
            if (fields.at(row)->type() == field) {
                harness().tapRow(add->tableView(), 0, row);
                harness().settle();
                return tickInChooser(add, title);
            }
        // The field has no row at present, as with Channels while the type is Commentary. Callers
        // assert on the result so they stop here.
        return false;
    }
    static bool doneEnabled(ContributionAddAudiotrackViewController *add) { return add->doneBarButtonItem()->isEnabled(); }
    // Adds a track through the add screen; channels empty for a type without them.
    void addTrack(ContributionAudiotracksViewController *screen, const QString &language, const QString &type,
                  const QString &channels = {})
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
        // function to return void.
        ASSERT_TRUE(tapToolbarItem(screen, screen->addBarButtonItem()));
        auto *add = topAs<ContributionAddAudiotrackViewController>(screen);
        ASSERT_TRUE(add);
        ASSERT_TRUE(choose(add, Field::language, language));
        // The type has to come before the channels, since the Channels row opens nothing until a
        // type is set.
        ASSERT_TRUE(choose(add, Field::type, type));
        if (!channels.isEmpty()) {
            ASSERT_TRUE(choose(add, Field::channels, channels));
        }
        ASSERT_TRUE(doneEnabled(add));
        add->doneBarButtonItem()->trigger();
        harness().settle();
        // Done must lead back to the list, or the next call would look for the add button on the
        // wrong screen.
        ASSERT_EQ(top(screen), screen);
    }
    // What the title holds now. Tracks added on screen appear here only after fillCollectionItem
    // has run.
    static QVariantList written(const CollectionItemPtr &item) { return item->data().value(QStringLiteral("audiotracks")).toList(); }
};

TEST_F(AudiotracksEditorTest, DoneWaitsForLanguageTypeAndTheChannelsTheTypeHas)
{
    auto *screen = openTracks(storedDisc());
    ASSERT_TRUE(tapToolbarItem(screen, screen->addBarButtonItem()));
    auto *add = topAs<ContributionAddAudiotrackViewController>(screen);
    ASSERT_TRUE(add);
    // A new track shows the Channels row even before a type is chosen.
    EXPECT_EQ(fieldTitles(add), (QStringList{"Language=-", "Type=-", "Channels=-"}));
    EXPECT_EQ(dynamic_cast<DetailsTableViewCell *>(ScreenHarness::cellAt(add->tableView(), 0, 0))->titleLabel()->text(), u"(required)");
    EXPECT_FALSE(doneEnabled(add));

    // Channels before a type open nothing.
    ASSERT_TRUE(harness().tapRow(add->tableView(), 0, 2));
    harness().settle();
    EXPECT_EQ(top(screen), add);

    ASSERT_TRUE(choose(add, Field::language, QStringLiteral("German")));
    EXPECT_EQ(top(screen), add) << "the chooser answers on the first tap";
    EXPECT_FALSE(doneEnabled(add));
    ASSERT_TRUE(choose(add, Field::type, QStringLiteral("DTS")));
    // DTS has layouts, so language and type alone are not enough; the channel picked next is what
    // turns Done on.
    EXPECT_FALSE(doneEnabled(add));
    ASSERT_TRUE(choose(add, Field::channels, QStringLiteral("5.1")));
    EXPECT_TRUE(doneEnabled(add));

    struct Case {
        const char *type;
        QStringList fields;
        bool done;
    };
    // The cases build on each other and must stay in this order: each starts from what the one
    // before left on the same screen. The first relies on the 5.1 picked above for DTS, and the
    // last on the Channels row having been removed by Commentary.
    const Case cases[] = {
        {"Dolby Digital", {"Language=German", "Type=Dolby Digital", "Channels=5.1"}, true}, // offered again: kept
        {"Dolby Atmos", {"Language=German", "Type=Dolby Atmos", "Channels=-"}, false},    // not offered: cleared
        {"Commentary", {"Language=German", "Type=Commentary"}, true},                     // no layouts: no row
        {"DTS", {"Language=German", "Type=DTS", "Channels=-"}, false},                    // appended empty
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.type);
        ASSERT_TRUE(choose(add, Field::type, QString::fromLatin1(each.type)));
        EXPECT_EQ(fieldTitles(add), each.fields);
        // The table must add and drop its row together with the models, or taps would land on the
        // wrong field.
        EXPECT_EQ(add->tableView()->numberOfRowsInSection(0), each.fields.size());
        EXPECT_EQ(doneEnabled(add), each.done);
    }
    // The chooser opens on the present value, and a type entry without a text name is left out.
    harness().tapRow(add->tableView(), 0, 1);
    harness().settle();
    auto *chooser = topAs<ContributionChooserViewController>(screen);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(rowTitles(chooser->tableView()), (QStringList{"Dolby Digital", "DTS", "Dolby Atmos", "Commentary"}));
    ASSERT_EQ(chooser->choosedItems().size(), 1);
    EXPECT_EQ(chooser->choosedItems().first()->title(), u"DTS");
}

// A kept track without channels used to open with an empty Channels row, so Done stayed off.
TEST_F(AudiotracksEditorTest, OpeningATrackFillsTheRowsAndAChannelLessTrackCanBeKept)
{
    auto disc = storedDisc();
    auto *screen = openTracks(disc);
    addTrack(screen, QStringLiteral("German"), QStringLiteral("Commentary"));
    ASSERT_TRUE(harness().tapRow(screen->tableView(), 0, 0));
    harness().settle();
    auto *add = topAs<ContributionAddAudiotrackViewController>(screen);
    ASSERT_TRUE(add);
    EXPECT_EQ(fieldTitles(add), (QStringList{"Language=German", "Type=Commentary"}));
    EXPECT_TRUE(doneEnabled(add));
    ASSERT_TRUE(choose(add, Field::language, QStringLiteral("French")));
    add->doneBarButtonItem()->trigger();
    harness().settle();
    // Done on an opened track must change the model already in the list; adding a second one would
    // give a size of 2.
    ASSERT_EQ(screen->models().size(), 1) << "changed in place";
    EXPECT_EQ(screen->models().first()->language(), u"French");

    // A track of a type with layouts but no channel still shows the empty row.
    screen->models().first()->setType(QStringLiteral("DTS"));
    ASSERT_TRUE(harness().tapRow(screen->tableView(), 0, 0));
    harness().settle();
    add = topAs<ContributionAddAudiotrackViewController>(screen);
    ASSERT_TRUE(add);
    EXPECT_EQ(fieldTitles(add), (QStringList{"Language=French", "Type=DTS", "Channels=-"}));
    EXPECT_FALSE(doneEnabled(add));
    // Back without Done changes nothing.
    screen->navigationController()->popViewController(false);
    harness().settle();
    EXPECT_EQ(screen->models().first()->type(), u"DTS");
}

TEST_F(AudiotracksEditorTest, TheListStartsEmptyAndIsWrittenInItsOrder)
{
    auto disc = storedDisc();
    // Gives the title a track beforehand, so an empty list on opening shows that stored tracks are
    // not loaded.
    disc->setDataValue(QVariantList{QVariantMap{{"language", "Italian"}, {"type", "DTS"}}}, QStringLiteral("audiotracks"));
    auto *screen = openTracks(disc);
    EXPECT_TRUE(screen->models().isEmpty()) << "the title's tracks are not read";
    EXPECT_FALSE(screen->resetAllValuesBarButtonItem()->isEnabled());
    screen->fillCollectionItem();
    // Filling from an empty list overwrites: the Italian track is replaced by an empty list, not
    // left in place.
    EXPECT_EQ(disc->data().value(QStringLiteral("audiotracks")), QVariant(QVariantList{}));

    addTrack(screen, QStringLiteral("English"), QStringLiteral("Dolby Digital"), QStringLiteral("5.1"));
    EXPECT_TRUE(screen->resetAllValuesBarButtonItem()->isEnabled());
    addTrack(screen, QStringLiteral("German"), QStringLiteral("Commentary"));
    auto *second = dynamic_cast<ContributionAudiotrackTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, 1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titleLabel()->text(), u"Commentary") << "the type alone without channels";
    EXPECT_EQ(second->detailLabel()->text(), u"German");
    EXPECT_EQ(second->iconImageView()->image().image(), platform::Image::named(QStringLiteral("other")).image())
        << "no icon of its own";

    screen->fillCollectionItem();
    // The Commentary track has no "channels" key at all. A key with an empty text would make the
    // maps differ and fail the comparison.
    const QVariantList tracks{QVariantMap{{"language", "English"}, {"type", "Dolby Digital"}, {"channels", "5.1"}},
                              QVariantMap{{"language", "German"}, {"type", "Commentary"}}};
    EXPECT_EQ(written(disc), tracks);
    // Moves the second row up by one. The next fill must write the new order, so the models have
    // to follow the drag.
    dragRow(screen->tableView(), 0, 1, -1);
    screen->fillCollectionItem();
    EXPECT_EQ(written(disc), (QVariantList{tracks.at(1), tracks.at(0)}));

    deleteRow(screen->tableView(), 0, 0);
    // Reset depends on whether tracks remain: it stays on with one left and goes off with the
    // last.
    EXPECT_TRUE(screen->resetAllValuesBarButtonItem()->isEnabled());
    deleteRow(screen->tableView(), 0, 0);
    EXPECT_FALSE(screen->resetAllValuesBarButtonItem()->isEnabled());
    addTrack(screen, QStringLiteral("English"), QStringLiteral("Commentary"));
    ASSERT_TRUE(tapToolbarItem(screen, screen->resetAllValuesBarButtonItem()));
    EXPECT_TRUE(screen->models().isEmpty());
    EXPECT_FALSE(screen->resetAllValuesBarButtonItem()->isEnabled());
}

// From the entry list to the service: the document lists the tracks in list order.
TEST_F(AudiotracksEditorTest, TwoTracksFromTheEntryListReachTheServiceInOrder)
{
    auto disc = storedDisc();
    ContributionMainViewController *entry = openEntry(disc);
    // The row is found by its title, so the test does not depend on where the entry list puts it;
    // on failure the titles are printed.
    const int row = rowTitled(entry->tableView(), 0, QStringLiteral("Audio Tracks"));
    ASSERT_GE(row, 0) << rowTitles(entry->tableView()).join(", ").toStdString();
    ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, row));
    auto *screen = topAs<ContributionAudiotracksViewController>(entry);
    ASSERT_TRUE(screen);
    closeHelp(screen);
    addTrack(screen, QStringLiteral("English"), QStringLiteral("DTS"), QStringLiteral("7.1"));
    addTrack(screen, QStringLiteral("German"), QStringLiteral("Commentary"));

    const QStringList commands = contributeWithoutMessage(screen);
    const qsizetype upload = commands.indexOf(QStringLiteral("UploadFileV2"));
    ASSERT_GE(upload, 0) << commands.join(' ').toStdString();
    // The file has to be uploaded first, and the very next command must be the one that refers to
    // it. value() gives an empty text past the end, so a missing command fails the check instead
    // of reading out of range.
    EXPECT_EQ(commands.value(upload + 1), u"AddDiscTitleMissingDataExtended") << commands.join(' ').toStdString();

    const auto contribution = lastContribution();
    EXPECT_EQ(contribution.document.value("DataType"), u"AudioTracks");
    // The command's xmlfile parameter is the key to the upload, so this reads the very document
    // that the contribution names.
    const QByteArray document = service->account(username).uploads.value(contribution.params.value("xmlfile"));
    QXmlStreamReader reader(document);
    QStringList tracks;
    // The reader also reports its end after a parse error, so a malformed document stops the loop
    // and then fails the comparison, which prints it.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"AudioTrack")
            continue;
        QString track;
        // Only attributes that are present are noted, so "Channels=;" in the expected list means
        // the attribute is written but empty. The stored map, by contrast, leaves the key out.
        for (const char *attribute : {"Language", "Type", "Channels"})
            if (reader.attributes().hasAttribute(QLatin1String(attribute)))
                track += QLatin1String(attribute) + QLatin1Char('=') + reader.attributes().value(QLatin1String(attribute)) + QLatin1Char(';');
        tracks << track;
    }
    EXPECT_EQ(tracks, (QStringList{"Language=English;Type=DTS;Channels=7.1;", "Language=German;Type=Commentary;Channels=;"}))
        << document.toStdString();
    ASSERT_TRUE(answer(QStringLiteral("OK")));
    // Answering the message must also close the track list and leave the entry list on top.
    EXPECT_EQ(top(entry), entry);
}

// Saves pictures of the list and of the add screen with and without a Channels row; nothing here
// judges how they look. One disc serves both devices because the list starts empty whenever it is
// opened.
TEST_F(AudiotracksEditorTest, Screenshots)
{
    auto disc = storedDisc();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        newHarness(device, ScreenHarness::Theme::White);
        auto *screen = openTracks(disc);
        addTrack(screen, QStringLiteral("English"), QStringLiteral("Dolby Digital"), QStringLiteral("5.1"));
        addTrack(screen, QStringLiteral("German"), QStringLiteral("Commentary"));
        harness().saveScreenshot(QStringLiteral("contribution-audiotracks"));

        ASSERT_TRUE(harness().tapRow(screen->tableView(), 0, 0));
        harness().settle();
        harness().saveScreenshot(QStringLiteral("contribution-add-audiotrack"));
        // Goes back without Done, so both tracks stay as they were and row 1 is still the
        // Commentary track.
        screen->navigationController()->popViewController(false);
        harness().settle();
        ASSERT_TRUE(harness().tapRow(screen->tableView(), 0, 1));
        harness().settle();
        harness().saveScreenshot(QStringLiteral("contribution-add-audiotrack-no-channels"));
    }
}

} // namespace
} // namespace filvano::test

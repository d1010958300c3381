/*
 * Drives the movie player from a play item to a finished clip and back to the presenting screen.
 * Two tests send FVPlayItem values through DetailsCollaborators::playTarget once
 * installPlayerHooks() has run, then follow the state and status signals of the controller that
 * gets presented; the others call showFromViewController directly. One clip is assembled in memory
 * as an AVI, the other is read from the source tree. On a machine that cannot decode a clip, the
 * two tests that play to the end skip instead of failing.
 */
#include "PlayersFixture.h"

#include "app/PlayerHooks.h"
#include "players-ui/CustomMoviePlayerViewController.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/DetailsPlayMenu.h"
#include "platform/devices/MediaEngine.h"
#include "platform/views/ViewController.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QtEndian>

namespace {

using filvano::test::ScreenHarness;
using platform::MoviePlayer;

// The bytes come out little-endian whatever the host's own order, as RIFF requires: 10 is written
// as 0A 00 00 00.
void putU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// The id must hold at least four characters, because exactly four are copied. The size field
// counts the body alone, without the eight bytes of id and size.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    putU32(out, quint32(body.size()));
    out.append(body);
    // RIFF chunks start at even offsets, so an odd body gets a zero byte that the size leaves out:
    // 3 bytes are recorded as 3 but take 12 with header and pad.
    if (body.size() % 2)
        out.append('\0');
    return out;
}

// A list is a chunk whose body opens with a four-character type, so its recorded size includes
// those four bytes.
QByteArray list(const char *type, const QByteArray &body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

// One second of uncompressed video (an AVI of 10 frames of 32 x 32 pixels, 24-bit), the
// simplest clip every decoder reads.
QByteArray oneSecondClip()
{
    const quint32 width = 32, height = 32, fps = 10, frames = 10;
    // This gives 3072 bytes. A row takes 32 * 3 = 96 bytes, already a multiple of four, so it
    // needs none of the row padding a DIB otherwise has.
    const quint32 frameSize = width * height * 3;
    QByteArray avih;
    // The order of these 14 values is the file format. The first is the time per frame in
    // microseconds, 1000000 / 10 = 100000, and the second the bytes per second, 3072 * 10 = 30720.
    for (quint32 v : {1000000 / fps, frameSize * fps, 0u, 0x10u /*has index*/, frames, 0u, 1u, frameSize, width, height, 0u, 0u, 0u, 0u})
        putU32(avih, v);
    QByteArray strh("vids", 4);
    strh.append("DIB ", 4);
    for (quint32 v : {0u, 0u, 0u})
        putU32(strh, v); // flags, priority + language, initial frames
    // Rate over scale is the frame rate, 10 / 1, and the length counts frames, so 10 of them last
    // one second.
    for (quint32 v : {1u, fps, 0u, frames, frameSize, 0xFFFFFFFFu, 0u})
        putU32(strh, v); // scale, rate, start, length, buffer size, quality, sample size
    for (quint16 v : {quint16(0), quint16(0), quint16(width), quint16(height)})
        putU16(strh, v);
    QByteArray strf;
    // The leading 40 is the size of this bitmap header itself: 12 bytes here, 4 for planes and bit
    // depth, 24 for the rest.
    for (quint32 v : {40u, width, height})
        putU32(strf, v);
    putU16(strf, 1);
    putU16(strf, 24);
    for (quint32 v : {0u, frameSize, 0u, 0u, 0u, 0u})
        putU32(strf, v);

    QByteArray movi;
    QByteArray index;
    // Index offsets count from the "movi" type, which puts the first frame at 4. A frame chunk
    // takes 8 + 3072 = 3080 bytes, so the next ones are at 3084 and 6164.
    quint32 offset = 4;
    for (quint32 f = 0; f < frames; ++f) {
        QByteArray pixels(int(frameSize), '\0');
        // A 24-bit DIB stores blue, green, red, so f % 3 picks the channel: frame 0 is blue, 1
        // green, 2 red, and the last, 9, blue again.
        for (quint32 i = 0; i < frameSize; i += 3)
            pixels[int(i + f % 3)] = char(0xFF);
        const QByteArray frame = chunk("00db", pixels);
        index.append("00db", 4);
        putU32(index, 0x10);
        putU32(index, offset);
        putU32(index, frameSize);
        offset += quint32(frame.size());
        movi.append(frame);
    }
    const QByteArray header = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ", 4) + header + list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

struct MoviePlayerTest : PlayersTest {
    void TearDown() override
    {
        // The collaborators are reached through shared() and outlast a test, so they are reset
        // here, before the base class destroys the screen.
        DetailsCollaborators::reset();
        PlayersTest::TearDown();
    }
};

TEST_F(MoviePlayerTest, APlayItemWithAnAddressPlaysToTheEndInThePresentedPlayer)
{
    const QString path = filvano::test::writeTempFile(QStringLiteral("clip.avi"), oneSecondClip());
    screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone);
    auto *root = new platform::ViewController;
    screen->show(root);
    installPlayerHooks();

    // A target a later subsystem adds is asked first; what it declines falls to the player.
    QList<int> asked;
    addPlayTarget([&](platform::ViewController *, const FVPlayItem &item) {
        asked << item.playItemType;
        return item.playItemType == 7;
    });
    FVPlayItem dune{7, QStringLiteral("Dune"), QUrl(QStringLiteral("http://127.0.0.1:1/x"))};
    // The added target accepts type 7, so nothing is presented although the item has an address.
    DetailsCollaborators::shared().playTarget(root, dune);
    EXPECT_FALSE(root->presentedViewController());
    // The added target declines type 1, and without an address the player presents nothing either.
    DetailsCollaborators::shared().playTarget(root, FVPlayItem{1, QStringLiteral("No address"), QUrl()});
    EXPECT_FALSE(root->presentedViewController());

    DetailsCollaborators::shared().playTarget(root, FVPlayItem{1, QStringLiteral("Play"), QUrl::fromLocalFile(path)});
    // The added target was asked about all three items, including the two it declined.
    EXPECT_EQ(asked, (QList<int>{7, 1, 1}));
    QPointer<CustomMoviePlayerViewController> player =
        qobject_cast<CustomMoviePlayerViewController *>(root->presentedViewController());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player()) << "the media plugin did not load";
    EXPECT_EQ(player->videoURL(), QUrl::fromLocalFile(path));

    // What the player went through, in order: it plays as soon as the presentation completed.
    QStringList steps;
    // Playback may have begun before the signals below are connected, so a state already reached
    // is recorded here; otherwise the signal adds it.
    if (player->player()->state() == MoviePlayer::State::Playing)
        steps << QStringLiteral("playing");
    QObject::connect(player, &CustomMoviePlayerViewController::playbackStateChanged, [&](MoviePlayer::State s) {
        if (s == MoviePlayer::State::Playing)
            steps << QStringLiteral("playing");
    });
    QObject::connect(player, &CustomMoviePlayerViewController::mediaStatusChanged, [&](MoviePlayer::Status s) {
        if (s == MoviePlayer::Status::EndOfMedia)
            steps << QStringLiteral("end");
        else if (s == MoviePlayer::Status::Invalid)
            steps << QStringLiteral("invalid");
    });
    screen->settle();
    // An undecodable clip ends the wait too, through an invalid status or an alert, so that the
    // test can skip rather than time out.
    ASSERT_TRUE(waitFor([&] { return steps.contains(u"end") || steps.contains(u"invalid") || !alerts.isEmpty(); }));
    if (!steps.contains(u"end"))
        GTEST_SKIP() << "This machine cannot decode video (install the GStreamer plugins of scripts/setup-deps): "
                     << (alerts.isEmpty() ? "invalid media" : qPrintable(alerts.first()->message));
    // The lists must match exactly: a second start or a missing one fails as well.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("playing"), QStringLiteral("end")})) << qPrintable(steps.join(u','));
    // The clip is drawn in the player's own view: its frames are pure blue, green or red.
    const QImage shown = player->player()->videoWidget()->grab().toImage();
    // The video is uncompressed, so the colour can be compared exactly; a black centre would mean
    // no frame was drawn here.
    const QColor centre = shown.pixelColor(shown.rect().center());
    EXPECT_TRUE(centre == Qt::blue || centre == Qt::green || centre == Qt::red) << qPrintable(centre.name());

    screen->tap(player->doneButton());
    screen->settle();
    EXPECT_FALSE(root->presentedViewController());
}

// The demo's home server serves this clip as its titles' files: it must play here, streamed or
// downloaded.
TEST_F(MoviePlayerTest, TheDemoClipPlaysToTheEnd)
{
    // Resolved from this source file, two folders up from tests/players_ui, so the source tree has
    // to be present at run time.
    const QString clip = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service/sample-clip.mp4");
    // A missing clip is a failure, kept apart from the skip below for a missing decoder.
    ASSERT_TRUE(QFileInfo::exists(clip));
    screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone);
    auto *root = new platform::ViewController;
    screen->show(root);
    installPlayerHooks();
    DetailsCollaborators::shared().playTarget(root, FVPlayItem{1, QStringLiteral("Play"), QUrl::fromLocalFile(clip)});
    QPointer<CustomMoviePlayerViewController> player = qobject_cast<CustomMoviePlayerViewController *>(root->presentedViewController());
    ASSERT_TRUE(player && player->player());
    bool ended = false;
    bool invalid = false;
    QObject::connect(player, &CustomMoviePlayerViewController::mediaStatusChanged, [&](MoviePlayer::Status s) {
        if (s == MoviePlayer::Status::EndOfMedia)
            ended = true;
        else if (s == MoviePlayer::Status::Invalid)
            invalid = true;
    });
    screen->settle();
    ASSERT_TRUE(waitFor([&] { return ended || invalid || !alerts.isEmpty(); }));
    if (invalid || !alerts.isEmpty())
        GTEST_SKIP() << "This machine cannot decode H.264 (install the GStreamer plugins of scripts/setup-deps)";
    EXPECT_TRUE(ended);
    screen->tap(player->doneButton());
    screen->settle();
    EXPECT_FALSE(root->presentedViewController());
}

// Escape used to reach no one: the player has no bar, so the key was left unanswered.
TEST_F(MoviePlayerTest, EscapeClosesThePlayerAsItsDoneButtonDoes)
{
    const QString clip = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service/sample-clip.mp4");
    screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone);
    auto *root = new platform::ViewController;
    screen->show(root);
    // No hooks are needed here, since the controller is presented directly. The QPointer turns
    // null should the player be deleted.
    QPointer<CustomMoviePlayerViewController> player =
        CustomMoviePlayerViewController::showFromViewController(root, QUrl::fromLocalFile(clip));
    ASSERT_TRUE(player && player->player()) << "the media plugin did not load";
    screen->settle();
    EXPECT_TRUE(screen->layoutIsSound());
    // A click on the picture first, as a person's would give it the focus.
    screen->clickInWindow(player->view());
    screen->pressKeyInWindow(Qt::Key_Escape);
    screen->settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(screen->layoutIsSound());
}

// Without a presenting controller the result is null, so callers have to check it.
TEST_F(MoviePlayerTest, NothingIsPresentedWithoutAController)
{
    EXPECT_EQ(CustomMoviePlayerViewController::showFromViewController(nullptr, QUrl(QStringLiteral("file:///x.mp4"))), nullptr);
}

} // namespace

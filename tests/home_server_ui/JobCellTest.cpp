/*
 * Checks how job and download data turn into what a list row shows. The first tests call the
 * WHSData functions directly with status, time and type codes. The fixture tests then pass whole
 * items to a cell, lay it out at a fixed size and read its labels, bar, bullet and accessory back.
 * No screen is shown and no list is loaded, so a failure here points to the mapping or the cell
 * layout.
 */
#include "HomeServerUiFixture.h"

#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "servers-ui/FVWHSTableViewCell.h"
#include "homeserver/WHSData.h"

#include <gtest/gtest.h>
#include <memory>

using namespace filvano::test;

namespace {

// One expectation for a pair of list type and status code: the text, the bullet and whether a bar
// belongs to it. The code is a string because the WHSData functions take it that way.
struct StatusCase {
    int type;
    QString code;
    QString text;
    int bullet;
    bool progress;
};

} // namespace

TEST(WHSDataTest, StatusCodesReadByListType)
{
    // The same code means different things in different lists, so a lookup by code alone would
    // fail here. For example, "3" is a cancelled conversion with a gray bullet but a waiting movie
    // copy with a yellow one, and "-2" is known for music copies but not for conversions. Unknown
    // pairs give "?", no bullet and no bar.
    const QList<StatusCase> cases{
        {WHSData::VideoConversions, QStringLiteral("3"), QStringLiteral("Cancelled"), WHSData::BulletGray, false},
        {WHSData::MovieDiscCopies, QStringLiteral("3"), QStringLiteral("Waiting"), WHSData::BulletYellow, false},
        {WHSData::MovieDiscCopies, QStringLiteral("4"), QStringLiteral("Waiting"), WHSData::BulletYellow, true},
        {WHSData::MovieDiscCopies, QStringLiteral("1"), QStringLiteral("Copying"), WHSData::BulletGray, true},
        {WHSData::MusicDiscCopies, QStringLiteral("1"), QStringLiteral("Copying"), WHSData::BulletYellow, true},
        {WHSData::MusicDiscCopies, QStringLiteral("-2"), QStringLiteral("Cancelled by user"), WHSData::BulletRed, false},
        {WHSData::VideoConversions, QStringLiteral("-2"), QStringLiteral("?"), WHSData::BulletNone, false},
        {WHSData::VideoConversions, QStringLiteral("4"), QStringLiteral("Copying"), WHSData::BulletGray, true},
        {WHSData::MonitoredFolders, QStringLiteral("1"), QStringLiteral("?"), WHSData::BulletNone, false},
        {WHSData::MovieDiscCopies, QStringLiteral("9"), QStringLiteral("?"), WHSData::BulletNone, false},
    };
    for (const StatusCase &entry : cases) {
        // Names the failing pair, as the three checks below are shared by the whole table.
        SCOPED_TRACE(QStringLiteral("type %1 code %2").arg(entry.type).arg(entry.code).toStdString());
        EXPECT_EQ(WHSData::whsStatusStringForType(entry.code, entry.type), entry.text);
        EXPECT_EQ(WHSData::whsStatusBulletForType(entry.code, entry.type), entry.bullet);
        EXPECT_EQ(WHSData::whsStatusShowProgressForType(entry.code, entry.type), entry.progress);
    }
}

TEST(WHSDataTest, SecondsLeftAndOtherCodes)
{
    // Seconds are padded to two digits and minutes are not: 125 is 2 * 60 + 5, hence "2:05". Zero
    // gives an empty string instead of "0:00".
    EXPECT_EQ(WHSData::whsETA(QStringLiteral("59")), QStringLiteral("0:59 remaining"));
    EXPECT_EQ(WHSData::whsETA(QStringLiteral("125")), QStringLiteral("2:05 remaining"));
    EXPECT_EQ(WHSData::whsETA(QStringLiteral("0")), QString());
    EXPECT_EQ(WHSData::whsIdentificationTypeString(QStringLiteral("-1")), QStringLiteral("Not identified"));
    EXPECT_EQ(WHSData::whsIdentificationBullet(QStringLiteral("-1")), WHSData::BulletRed);
    EXPECT_EQ(WHSData::whsIdentificationBullet(QStringLiteral("5")), WHSData::BulletYellow);
    // An unknown identification code reads "?" but still gets a gray bullet, unlike an unknown
    // status, which gets BulletNone.
    EXPECT_EQ(WHSData::whsIdentificationTypeString(QStringLiteral("7")), QStringLiteral("?"));
    EXPECT_EQ(WHSData::whsIdentificationBullet(QStringLiteral("7")), WHSData::BulletGray);
    EXPECT_EQ(WHSData::whsAddedTypeString(QStringLiteral("2")), QStringLiteral("Added to existing title"));
    EXPECT_EQ(WHSData::whsSourceTypeString(QStringLiteral("3")), QStringLiteral("Blu-ray BMDV"));
    // An empty code falls back to "?" like an unknown one.
    EXPECT_EQ(WHSData::whsSourceTypeString(QStringLiteral("")), QStringLiteral("?"));
}

// Builds single cells without a table or a harness, and keeps the latest one alive for the checks.
class JobCellTest : public HomeServerUiTest {
protected:
    // Fills and lays out a new cell in list width. The frame is set before the layout because the
    // positions depend on it, and fill runs before the layout so that the text is measured. The
    // returned pointer is valid until the next call, which destroys that cell; tests therefore
    // assign the result to their cell variable again.
    FVWHSTableViewCell *layOut(const std::function<void(FVWHSTableViewCell *)> &fill)
    {
        m_cell.reset(FVWHSTableViewCell::cell());
        m_cell->setFrame(QRectF(0, 0, 390, FVWHSTableViewCell::cellHeight));
        fill(m_cell.get());
        m_cell->layoutIfNeeded();
        return m_cell.get();
    }

    // Owns the cell that layOut returned last.
    std::unique_ptr<FVWHSTableViewCell> m_cell;
};

TEST_F(JobCellTest, JobRowsShowStatusBulletAndProgress)
{
    // A new cell for each case keeps values of the previous job from hiding a field that was not
    // set.
    FVWHSTableViewCell *cell = layOut([](FVWHSTableViewCell *c) {
        c->setAPIContent({{QStringLiteral("Title"), QStringLiteral("Kestrel Bay")}, {QStringLiteral("Status"), QStringLiteral("3")}},
                         WHSData::VideoConversions);
    });
    EXPECT_EQ(cell->detailsLabel()->text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(cell->bullet(), WHSData::BulletGray);
    EXPECT_FALSE(cell->bulletImageView()->isHidden());
    EXPECT_TRUE(cell->progressView()->isHidden());
    EXPECT_EQ(cell->accessoryImageName(), QStringLiteral("ServerInfoIcon"));

    cell = layOut([](FVWHSTableViewCell *c) {
        // The label is added to the title in parentheses. Progress is present, yet the bar stays
        // hidden because status 3 of a movie copy does not call for one.
        c->setAPIContent({{QStringLiteral("Title"), QStringLiteral("Sunday Engines")},
                          {QStringLiteral("Label"), QStringLiteral("SUNDAY")},
                          {QStringLiteral("Status"), QStringLiteral("3")},
                          {QStringLiteral("Progress"), QStringLiteral("42")}},
                         WHSData::MovieDiscCopies);
    });
    EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("Sunday Engines (SUNDAY)"));
    EXPECT_EQ(cell->detailsLabel()->text(), QStringLiteral("Waiting"));
    EXPECT_EQ(cell->bullet(), WHSData::BulletYellow);
    EXPECT_TRUE(cell->progressView()->isHidden());

    cell = layOut([](FVWHSTableViewCell *c) {
        // With status 4 the same list does show progress: 42 becomes 0.42 on the bar and "42%" in
        // the text, and 190 seconds become 3 * 60 + 10, so "3:10 remaining".
        c->setAPIContent({{QStringLiteral("Title"), QStringLiteral("Sunday Engines")},
                          {QStringLiteral("Status"), QStringLiteral("4")},
                          {QStringLiteral("Progress"), QStringLiteral("42")},
                          {QStringLiteral("SecondsLeft"), QStringLiteral("190")}},
                         WHSData::MovieDiscCopies);
    });
    EXPECT_EQ(cell->detailsLabel()->text(), QStringLiteral("Waiting... 42% (3:10 remaining)"));
    EXPECT_FALSE(cell->progressView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.42);
    // The details follow the bar.
    EXPECT_GT(cell->detailsLabel()->frame().left(), cell->progressView()->frame().right());

    cell = layOut([](FVWHSTableViewCell *c) {
        // The time for zero seconds is empty, but the parentheses around it stay, which gives "50%
        // ()".
        c->setAPIContent({{QStringLiteral("Status"), QStringLiteral("1")},
                          {QStringLiteral("Progress"), QStringLiteral("50")},
                          {QStringLiteral("SecondsLeft"), QStringLiteral("0")}},
                         WHSData::VideoConversions);
    });
    EXPECT_EQ(cell->detailsLabel()->text(), QStringLiteral("Running... 50% ()"));

    cell = layOut([](FVWHSTableViewCell *c) {
        // A monitored folder takes its details and bullet from IdentificationType. Status and
        // Progress are supplied as well to prove that they do not bring up a bar here.
        c->setAPIContent({{QStringLiteral("Title"), QStringLiteral("Kestrel Bay")},
                          {QStringLiteral("DiscName"), QStringLiteral("Disc 1")},
                          {QStringLiteral("IdentificationType"), QStringLiteral("1")},
                          {QStringLiteral("Status"), QStringLiteral("1")},
                          {QStringLiteral("Progress"), QStringLiteral("30")}},
                         WHSData::MonitoredFolders);
    });
    EXPECT_EQ(cell->detailsLabel()->text(), QStringLiteral("Identified by Disc ID"));
    EXPECT_EQ(cell->bullet(), WHSData::BulletGreen);
    EXPECT_TRUE(cell->progressView()->isHidden()) << "a monitored entry never shows a bar";
}

TEST_F(JobCellTest, DownloadRowsShowErrorOrProgress)
{
    FVWHSTableViewCell *cell = layOut([](FVWHSTableViewCell *c) {
        // An error wins over the loading and paused flags: the error label takes the place of the
        // details and the bar, although a tenth of the size is loaded, and the accessory turns
        // into the repeat icon.
        c->setDownloadsContentItem({{QStringLiteral("title"), QStringLiteral("The Lantern Keeper")},
                                    {QStringLiteral("disc"), QStringLiteral("Main Movie")},
                                    {QStringLiteral("isLoading"), true},
                                    {QStringLiteral("isPaused"), true},
                                    {QStringLiteral("size"), 10485760},
                                    {QStringLiteral("loaded"), 1048576},
                                    {QStringLiteral("error"), QStringLiteral("Wi-Fi connection required")}});
    });
    EXPECT_FALSE(cell->errorLabel()->isHidden());
    EXPECT_EQ(cell->errorLabel()->text(), QStringLiteral("Error: Wi-Fi connection required"));
    EXPECT_TRUE(cell->detailsLabel()->isHidden());
    EXPECT_TRUE(cell->progressView()->isHidden());
    EXPECT_EQ(cell->accessoryImageName(), QStringLiteral("ServerRepeatIcon"));

    cell = layOut([](FVWHSTableViewCell *c) {
        // One of four units of 1048576 is loaded, so the bar stands at 0.25. An eta of 0 reads
        // "0:00 remaining" in a download row, whereas the same value in a job row leaves the
        // parentheses empty.
        c->setDownloadsContentItem({{QStringLiteral("title"), QStringLiteral("The Lantern Keeper")},
                                    {QStringLiteral("isLoading"), true},
                                    {QStringLiteral("size"), 4 * 1048576},
                                    {QStringLiteral("loaded"), 1048576},
                                    {QStringLiteral("eta"), 0}});
    });
    EXPECT_TRUE(cell->errorLabel()->isHidden());
    EXPECT_TRUE(cell->detailsLabel()->text().endsWith(QStringLiteral("(0:00 remaining)"))) << cell->detailsLabel()->text().toStdString();
    EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.25);
    EXPECT_EQ(cell->accessoryImageName(), QStringLiteral("ServerPauseIcon"));
}

TEST_F(JobCellTest, EditingHidesTheAccessoryAndWidensTheText)
{
    // Far wider than the row, so the title fills all the room it is given and its right edge marks
    // where that room ends.
    const QString longTitle(200, QLatin1Char('W'));
    FVWHSTableViewCell *cell = layOut([&](FVWHSTableViewCell *c) {
        c->setAPIContent({{QStringLiteral("Title"), longTitle}, {QStringLiteral("Status"), QStringLiteral("2")}},
                         WHSData::VideoConversions);
    });
    const double content = cell->contentView()->bounds().width();
    EXPECT_DOUBLE_EQ(cell->accessoryButton()->alpha(), 1.0);
    // What is left beside the title for the accessory while the row is not being edited.
    const double reserved = content - cell->titleLabel()->frame().right() - 4; // the title leaves 4 for the empty disc
    cell->setEditing(true, false);
    // The new frames exist only after this second layout.
    cell->layoutIfNeeded();
    // Read again rather than reused, since editing may change the width of the content view.
    const double editingContent = cell->contentView()->bounds().width();
    EXPECT_DOUBLE_EQ(cell->accessoryButton()->alpha(), 0.0);
    EXPECT_LT(editingContent - cell->titleLabel()->frame().right() - 4, reserved);
    // In editing the title ends 34 before the right edge of the content: 30 of margin plus the 4
    // for the disc.
    EXPECT_DOUBLE_EQ(editingContent - cell->titleLabel()->frame().right() - 4, 30.0);
}

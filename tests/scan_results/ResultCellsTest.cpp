// The rows of the result lists: their marks, busy state, reuse and theme colours.
#include "ScanResultsFixture.h"

#include "adding/FVAddCollectionItemTableViewCell.h"
#include "adding/FVMultipleResultsTableViewCell.h"
#include "ui/cells/FVScanResultsTableViewCell.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/GradientView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QSet>

namespace filvano::test {
namespace {

// The colour of the most opaque pixel: a tinted mark is one colour throughout.
QColor opaqueColour(const platform::Image &image)
{
    const QImage pixels = image.image().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0 and replaces only on a strictly higher alpha, so the first of several
    // equally opaque pixels wins. A null or fully transparent image gives back transparent.
    QColor best(Qt::transparent);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixelColor(x, y).alpha() > best.alpha())
                best = pixels.pixelColor(x, y);
    return best;
}

// Looks the colour up under the named theme, so the cells can be checked against a theme that is
// not the current one.
QColor themeColour(const char *key, const QString &theme)
{
    return FVThemeManager::sharedManager().colorForKey(QString::fromLatin1(key), theme);
}

} // namespace

TEST_F(ScanResultsTest, MarksFollowTheRowState)
{
    // The same item is judged twice, since the scan results and the picker can give different
    // marks for one state.
    struct Case {
        const char *name;
        bool stored, secondEdition, checked, inMultiscan;
        const char *scanMark;
        const char *pickerMark;
    };
    // Stored wins over everything. A title in the multi-scan list is where the two lists differ:
    // selected in the scan results, denied in the picker. A second edition changes the named mark
    // only when it is checked.
    const Case cases[] = {
        {"stored, even when checked", true, false, true, false, "ScannerMarkDenied", "ScannerMarkDenied"},
        {"in the multi-scan list", false, false, true, true, "ScannerMarkSelected", "ScannerMarkDenied"},
        {"new, checked", false, false, true, false, "ScannerMarkSelected", "ScannerMarkSelected"},
        {"new, unchecked", false, false, false, false, "ScannerMarkNotSelected", "ScannerMarkNotSelected"},
        {"second edition, checked", false, true, true, false, "ScannerMarkSelectedYellow", "ScannerMarkSelectedYellow"},
        {"second edition, unchecked", false, true, false, false, "ScannerMarkNotSelected", "ScannerMarkNotSelected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto item = scanned(QStringLiteral("D1"), QStringLiteral("T"), c.stored, c.secondEdition, c.checked);
        item->setUserInfoValue(c.inMultiscan, ResultMarks::isInMultiscanList);
        QString scanName;
        QString pickerName;
        // The function also reports the name of the mark it chose, which tells marks apart without
        // comparing pixels.
        const platform::Image scanMark = ResultMarks::scanResultsMark(*item, &scanName);
        ResultMarks::multipleResultsMark(*item, &pickerName);
        EXPECT_EQ(scanName, QString::fromLatin1(c.scanMark));
        EXPECT_EQ(pickerName, QString::fromLatin1(c.pickerMark));
        EXPECT_FALSE(scanMark.isNull());
        // An image always drawn in its original colours is not recoloured by the tint of the
        // button that shows it.
        EXPECT_EQ(scanMark.renderingMode(), platform::Image::RenderingMode::AlwaysOriginal);
    }

    // Only the unchecked second edition takes the warning colour.
    const auto plain = ResultMarks::scanResultsMark(*scanned(QStringLiteral("D1"), QStringLiteral("T")));
    // Both items get the mark named ScannerMarkNotSelected, so the names in the table above cannot
    // tell them apart; the colour has to be read from the pixels.
    const auto warned = ResultMarks::scanResultsMark(*scanned(QStringLiteral("D1"), QStringLiteral("T"), false, true));
    // Comparing through rgb leaves alpha out, so a mark that is nowhere fully opaque can still
    // match.
    EXPECT_EQ(opaqueColour(warned).rgb(), ResultMarks::warningColor().rgb());
    EXPECT_NE(opaqueColour(plain).rgb(), ResultMarks::warningColor().rgb());
}

TEST_F(ScanResultsTest, ResultRowsShowBusyStateForgetTheirContentOnReuseAndFollowTheTheme)
{
    // The cells stand alone without a table, so busy state, reuse and theme are set by hand below.
    FVScanResultsTableViewCell scan;
    FVAddCollectionItemTableViewCell search;
    FVMultipleResultsTableViewCell candidate;
    EXPECT_TRUE(scan.activityView());
    EXPECT_TRUE(search.activityView());
    EXPECT_FALSE(candidate.activityView());

    // The spinner takes the button's place. The button is disabled as well as hidden, and both
    // must be undone when the work ends.
    scan.setBusy(true);
    EXPECT_TRUE(scan.activityView()->isAnimating());
    EXPECT_TRUE(scan.checkButton()->isHidden());
    EXPECT_FALSE(scan.checkButton()->isEnabled());
    scan.setBusy(false);
    EXPECT_FALSE(scan.activityView()->isAnimating());
    EXPECT_FALSE(scan.checkButton()->isHidden());
    EXPECT_TRUE(scan.checkButton()->isEnabled());

    // A reused row shows nothing of its former title until the owner fills it again; its
    // spinner is the owner's to set.
    scan.mainLabel()->setText(QStringLiteral("The Long Night"));
    scan.subLabel1()->setText(QStringLiteral("Blu-ray, Steelbook"));
    scan.subLabel2()->setText(QStringLiteral("United States, 2008"));
    scan.coverImageView()->setImage(ResultMarks::markImage(ResultMarks::selectedImage));
    scan.checkButton()->setImage(ResultMarks::markImage(ResultMarks::selectedImage), platform::Control::Normal);
    scan.setBusy(true);
    scan.prepareForReuse();
    for (platform::Label *label : {scan.mainLabel(), scan.subLabel1(), scan.subLabel2()})
        EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(scan.coverImageView()->image().isNull());
    EXPECT_TRUE(scan.checkButton()->imageForState(platform::Control::Normal).isNull());
    // Still spinning from the setBusy call before the reuse. Whoever fills a reused row must
    // therefore set the busy state every time, for idle rows too.
    EXPECT_TRUE(scan.activityView()->isAnimating());

    // The gradient lies beneath the cover and takes the theme's colours, also after a change.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        SCOPED_TRACE(theme.toStdString());
        // The theme is applied to the cell directly. The gradient's colours are compared as a
        // list, so their order counts as well as their values.
        candidate.setApplicationTheme(theme);
        EXPECT_EQ(candidate.coverGradientLayer()->colors(),
                  (QList<QColor>{themeColour("kFVCoverBackgroundGradientFirst", theme),
                                 themeColour("kFVCoverBackgroundGradientSecond", theme)}));
        EXPECT_EQ(candidate.mainLabel()->textColor(), themeColour("kFVMainTitleColor", theme));
        EXPECT_EQ(candidate.subLabel2()->textColor(), themeColour("kFVMainDetailColor", theme));
        EXPECT_EQ(candidate.contentView()->backgroundColor(), themeColour("kFVTableViewCellBackgroundColor", theme));
    }
    // Frames are settled only by a layout pass, so it has to run before the gradient and the cover
    // are compared.
    candidate.layoutIfNeeded();
    EXPECT_EQ(candidate.coverGradientLayer()->frame(), candidate.coverImageView()->frame());
    // Later siblings are drawn over earlier ones, so the gradient needs the lower index to lie
    // beneath the cover.
    const auto subviews = candidate.contentView()->subviews();
    EXPECT_LT(subviews.indexOf(candidate.coverGradientLayer()), subviews.indexOf(candidate.coverImageView()));
}

} // namespace filvano::test

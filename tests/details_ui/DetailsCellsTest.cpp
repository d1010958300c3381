/*
 * Drives the cells of the details screen directly, without a screen around them, and checks what
 * they show. The usual path is a row or configurator filled with data, then configure with
 * options, then layoutIfNeeded where the outcome depends on width, then a look at the cell's
 * labels, images and hidden flags. Several tests configure one cell repeatedly on purpose, because
 * a reused cell must drop the state of its previous row. Static helpers for cutting text, naming
 * icons and measuring heights are called without a cell, as is the view model behind the top
 * texts. Expected colours come from the shared theme manager, which the fixture resets around each
 * test.
 */
#include "ScreenHarness.h"
#include "details/DetailsFixture.h"

#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "details/DetailsCompletenessCollectionViewCell.h"
#include "ui/cells/DetailsCompletenessParts.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "ui/cells/DetailsTableViewCell.h"
#include "details/DetailsTopViewModel.h"
#include "ui/cells/FVMovieDetailsTableViewCell.h"
#include "model/CompletenessInfo.h"
#include "model/DetailsRow.h"
#include "model/GeneralDataFieldType.h"
#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/StackView.h"
#include "ui/theme/FVThemeManager.h"

#include <gtest/gtest.h>

namespace {

using Field = GeneralDataFieldType::Base;
using Row = DetailsRow<GeneralDataFieldType>;

// Expected colours are looked up by key at the moment of the check, so the tests pin which theme
// key a label uses and stay valid when the colour behind that key changes.
QColor themeColor(const char *key)
{
    return FVThemeManager::sharedManager().colorForKey(QLatin1String(key));
}

// The theme manager is shared by the whole process. It is reset after the base set-up and again
// before the base tear-down, so a theme changed by one test reaches neither the next one nor tests
// outside this class.
class DetailsCellsTest : public DetailsFixture {
protected:
    void SetUp() override
    {
        DetailsFixture::SetUp();
        FVThemeManager::resetSharedManager();
    }
    void TearDown() override
    {
        FVThemeManager::resetSharedManager();
        DetailsFixture::TearDown();
    }
    filvano::test::ControlledClock clock;
};

TEST_F(DetailsCellsTest, ValueColourFollowsTheRowsOwnTextAndTheArrowItsTruncation)
{
    struct Case {
        const char *name;
        std::optional<QString> text;
        std::optional<QString> placeholder;
        const char *colour;
    };
    // The last case holds an engaged optional with an empty string. It must count as no text of
    // its own, just like nullopt, so the label takes the disabled colour in both.
    const Case cases[] = {
        {"own text", QStringLiteral("Drama"), std::nullopt, "kFVMainTitleColor"},
        {"placeholder only", std::nullopt, QStringLiteral("(no data)"), "kFVTableViewDisabledTitleColor"},
        {"empty own text", QString(), QStringLiteral("(no data)"), "kFVTableViewDisabledTitleColor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new cell for each case keeps the colour of the case before from hiding a missing
        // assignment.
        DetailsCollectionViewCell cell;
        Row row(Field::genres, c.text);
        row.setPlaceholder(c.placeholder);
        cell.configure(row, DetailsCellOptions(true, DetailsCellDisclosureState::disabled));
        EXPECT_EQ(cell.titleLabel()->textColor(), themeColor(c.colour));
        // The row decides between its text and its placeholder; the cell is only expected to pass
        // that choice on.
        EXPECT_EQ(cell.titleLabel()->text(), row.shownText());
    }

    // A calculated row shows its arrow only when its value does not fit the row.
    DetailsCollectionViewCell cell;
    // Truncation depends on the width, so the frame is set first and layoutIfNeeded runs before
    // each of the two truncation checks.
    cell.setFrame(QRectF(0, 0, 390, 44));
    Row shortRow(Field::genres, QStringLiteral("Drama"));
    cell.configure(shortRow, DetailsCellOptions(true, DetailsCellDisclosureState::calculated));
    cell.layoutIfNeeded();
    EXPECT_FALSE(cell.isTextTruncated());
    EXPECT_TRUE(cell.disclosureImageView()->isHidden());
    Row longRow(Field::genres, QStringLiteral("Drama, Comedy, Thriller, Crime, Mystery, Romance, Family, Adventure, Fantasy, Horror"));
    cell.configure(longRow, DetailsCellOptions(true, DetailsCellDisclosureState::calculated));
    cell.layoutIfNeeded();
    EXPECT_TRUE(cell.isTextTruncated());
    EXPECT_FALSE(cell.disclosureImageView()->isHidden());
    // The same cell reused for an enabled row shows the arrow without measuring.
    cell.configure(shortRow, DetailsCellOptions(false, DetailsCellDisclosureState::enabled));
    EXPECT_FALSE(cell.disclosureImageView()->isHidden());
    // Of the configure calls in this test, only this one passes false as the first option, and it
    // is the one expected to show the delete button.
    EXPECT_FALSE(cell.deleteButton()->isHidden());
    // The filler item shows nothing; a later configure brings the labels back.
    cell.hideContent();
    EXPECT_TRUE(cell.titleLabel()->isHidden());
    EXPECT_TRUE(cell.deleteButton()->isHidden());
    cell.configure(shortRow, DetailsCellOptions(true, DetailsCellDisclosureState::disabled));
    EXPECT_FALSE(cell.titleLabel()->isHidden());
}

TEST_F(DetailsCellsTest, LongTextsAreCutAtTheirLimitCountingLettersAsSeen)
{
    const QString limit(300, QLatin1Char('a'));
    EXPECT_EQ(DetailsDescriptionCollectionViewCell::cutText(limit, 300), limit);
    // 301 letters become the first 300 plus three dots; exactly 300, checked above, come back
    // unchanged.
    EXPECT_EQ(DetailsDescriptionCollectionViewCell::cutText(limit + QLatin1Char('b'), 300), limit + QStringLiteral("..."));
    // A letter with its accent is one letter: the cut never splits it.
    const QString accented = QString(299, QLatin1Char('a')) + QStringLiteral("e\u0301") + QStringLiteral("zz");
    // Here 299 plain letters and one accented letter make 300 letters as seen but 301 QChars.
    // Counting QChars would cut between the e and its accent; the expected result keeps both and
    // drops only "zz".
    EXPECT_EQ(DetailsDescriptionCollectionViewCell::cutText(accented, 300),
              QString(299, QLatin1Char('a')) + QStringLiteral("e\u0301..."));

    DetailsDescriptionCollectionViewCell cell;
    Row description(Field::description, limit + QLatin1Char('b'));
    // The third option decides whether the text is cut: with true the 301 letters show as 300 + 3
    // = 303 characters, with false, below, all 301 stay.
    cell.configure(description, DetailsDescriptionCollectionViewCellOptions(true, DetailsCellDisclosureState::enabled, true));
    EXPECT_EQ(cell.titleLabel()->text().size(), 303);
    EXPECT_TRUE(cell.showMoreButton()->isHidden()) << "the phone never offers more";
    cell.configure(description, DetailsDescriptionCollectionViewCellOptions(true, DetailsCellDisclosureState::enabled, false));
    EXPECT_EQ(cell.titleLabel()->text().size(), 301);
    EXPECT_GT(cell.fittingSize(390).height(), 44);
    // The limit depends on the field: extra features are cut at 150, so 200 letters show as 150
    // and the dots.
    Row extras(Field::extraFeatures, QString(200, QLatin1Char('x')));
    cell.configure(extras, DetailsDescriptionCollectionViewCellOptions());
    EXPECT_EQ(cell.titleLabel()->text(), QString(150, QLatin1Char('x')) + QStringLiteral("..."));
}

TEST_F(DetailsCellsTest, DiscsShowOneIconEachOrTheirCountWhenTheyDoNotFit)
{
    // Disc 0 is both bonus and double-sided, disc 1 only double-sided, disc 2 only a digital copy,
    // and later discs have no flag set. Disc 0 thereby proves that the bonus icon wins over the
    // double-sided one.
    const auto discs = [](int count) {
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list.append(QVariantMap{{QStringLiteral("bonus_disc"), i == 0}, {QStringLiteral("double_sided"), i < 2},
                                    {QStringLiteral("digital_copy"), i == 2}});
        return list;
    };
    EXPECT_EQ(DetailsCollectionViewDiscsCell::iconNameForDisc(discs(1).first().toMap()), QStringLiteral("DetailsDiscBonusIcon"));
    EXPECT_EQ(DetailsCollectionViewDiscsCell::iconNameForDisc(discs(2).at(1).toMap()), QStringLiteral("DetailsDiscDoubleSidedIcon"));
    EXPECT_EQ(DetailsCollectionViewDiscsCell::iconNameForDisc(discs(3).at(2).toMap()), QStringLiteral("DetailsDiscDigitalCopyIcon"));
    // A disc without any of the keys falls back to the plain icon.
    EXPECT_EQ(DetailsCollectionViewDiscsCell::iconNameForDisc({}), QStringLiteral("DetailsDiscIcon"));

    DetailsCollectionViewDiscsCell cell;
    cell.setFrame(QRectF(0, 0, 390, 44));
    Row row(Field::discs);
    row.setData(discs(3));
    cell.configure(row, DetailsCellOptions());
    cell.layoutIfNeeded();
    EXPECT_FALSE(cell.discsStackView()->isHidden());
    EXPECT_EQ(cell.discsStackView()->arrangedSubviews().size(), 3);
    EXPECT_TRUE(cell.titleLabel()->isHidden());

    // Thirty discs in a width of 390 leave 13 points for each, too little for the icons, so the
    // stack gives way to the number as text. Going through prepareForReuse first also checks that
    // the three earlier icons do not linger.
    row.setData(discs(30));
    cell.prepareForReuse();
    cell.configure(row, DetailsCellOptions());
    cell.layoutIfNeeded();
    EXPECT_TRUE(cell.discsStackView()->isHidden());
    EXPECT_FALSE(cell.titleLabel()->isHidden());
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("30"));
}

TEST_F(DetailsCellsTest, CompletenessGaugeAreasAndHairlines)
{
    struct Gauge {
        qint64 value;
        bool big;
        const char *name;
    };
    // The number in the image name is the value's full tens: 87 gives 8, 5 gives 0 and 100 gives
    // 10. A negative value takes the lowest image instead of a name with a minus sign.
    for (const Gauge &g : {Gauge{87, false, "Completeness8"}, Gauge{87, true, "CompletenessBig8"}, Gauge{100, false, "Completeness10"},
                           Gauge{5, false, "Completeness0"}, Gauge{-1, false, "Completeness0"}, Gauge{62, true, "CompletenessBig6"}})
        EXPECT_EQ(DetailsCompletenessParts::gaugeImageName(g.value, g.big), QLatin1String(g.name)) << g.value;

    // At scale 2 one device pixel is 1 / 2 = 0.5 points, the height expected of each separator.
    // The scale is set before the cell is built, so it already applies whenever the cell works out
    // its heights.
    platform::Device::setScale(2);
    DetailsCompletenessCollectionViewCell cell;
    for (double height : cell.parts().separatorViewsHeights)
        EXPECT_DOUBLE_EQ(height, 0.5);

    CompletenessInfo info;
    info.completenessValue = 45;
    info.globalMissingFields = {QStringLiteral("Barcode")};
    Row row(Field::completeness, info.completenessTitle());
    // The row carries the whole info as its data beside the title text.
    row.setData(QVariant::fromValue(info));
    DetailsCompletenessCollectionViewCellOptions options;
    cell.configure(row, options);
    EXPECT_FALSE(cell.parts().showMoreButtonView->isHidden());
    EXPECT_TRUE(cell.parts().subLabelView->isHidden());
    // The button and the sub label exclude each other here: hiding the button brings up the sub
    // label, and with it the offer to add missing data.
    options.isShowMoreButtonHidden = true;
    cell.configure(row, options);
    EXPECT_TRUE(cell.parts().showMoreButtonView->isHidden());
    EXPECT_FALSE(cell.parts().subLabelView->isHidden());
    EXPECT_FALSE(cell.parts().addMissingDataView->isHidden());
    // The same cell reused for a complete title no longer offers a contribution.
    options.completenesState = DetailsCellCompletenessState::completed;
    cell.configure(row, options);
    EXPECT_TRUE(cell.parts().addMissingDataView->isHidden());
    EXPECT_TRUE(cell.parts().subLabelView->isHidden());
    EXPECT_FALSE(cell.parts().completenessImageView->image().isNull());
}

TEST_F(DetailsCellsTest, TopViewModelTextsAndRatings)
{
    struct Case {
        const char *name;
        QVariantMap data;
        const char *details;
        const char *rating;
        float shown;
    };
    // Absent parts leave no stray separator: a 3D flag alone gives "3D", not " 3D" or "3D, ". With
    // both ratings present, "_rating" comes first and is the one shown, while "rating" stays in
    // brackets; with neither, the text is still "(0.0)".
    const Case cases[] = {
        {"3D disc of 2010", {{"disc_item_type_name", "Blu-ray"}, {"is3D", true}, {"production_year", 2010}}, "Blu-ray 3D, 2010", "(0.0)", 0},
        {"3D without type", {{"is3D", true}}, "3D", "(0.0)", 0},
        {"nothing", {}, "", "(0.0)", 0},
        {"both ratings", {{"rating", 3.5}, {"_rating", 4}}, "", "4.0 (3.5)", 4},
        {"service rating", {{"rating", 3.5}}, "", "(3.5)", 3.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto disc = record<DiscItem>(c.data);
        const DetailsTopViewModel model(*disc);
        EXPECT_EQ(model.detailsText(), QLatin1String(c.details));
        EXPECT_EQ(model.ratingText(), QLatin1String(c.rating));
        EXPECT_FLOAT_EQ(model.shownRating(), c.shown);
    }
}

// A configurator whose answers are plain fields, so a test can change one between two configure
// calls. An unset optional means no value at all, which differs from an empty string.
class TableRow : public DetailsTableViewCellConfigurator {
public:
    std::optional<QString> display;
    std::optional<QString> placeholder;
    bool placeholderActive = false;
    std::optional<QString> icon;
    QString detailTitle() const override { return QStringLiteral("Country"); }
    std::optional<QString> displayTitle() const override { return display; }
    std::optional<QString> placeholderTitle() const override { return placeholder; }
    bool isPlaceholderActive() const override { return placeholderActive; }
    std::optional<QString> iconName() const override { return icon; }
};

TEST_F(DetailsCellsTest, DetailsTableCellShowsAnEmptyValueBeforeItsPlaceholder)
{
    DetailsTableViewCell cell;
    TableRow row;
    // An engaged but empty title is still a value: the cell shows it empty, in the disabled
    // colour, and leaves the placeholder out.
    row.display = QString();
    row.placeholder = QStringLiteral("required");
    cell.configure(row, DetailsTableViewCellOptions());
    EXPECT_EQ(cell.titleLabel()->text(), QString());
    EXPECT_EQ(cell.titleLabel()->textColor(), themeColor("kFVTableViewDisabledTitleColor"));
    EXPECT_TRUE(cell.iconImageView()->isHidden());

    // Only with the title unset does the placeholder appear, and being active gives it the main
    // title colour.
    row.display.reset();
    row.placeholderActive = true;
    row.icon = QStringLiteral("no such flag");
    cell.configure(row, DetailsTableViewCellOptions{true});
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("required"));
    EXPECT_EQ(cell.titleLabel()->textColor(), themeColor("kFVMainTitleColor"));
    EXPECT_FALSE(cell.iconImageView()->isHidden()) << "the generic icon stands in";
}

// Keeps the tapped indexes in order, so a test sees both which subcell was reported and how often.
class TapRecorder : public FVMovieDetailsTableViewCellDelegate {
public:
    QList<int> taps;
    void movieDetailsTableViewCellDidTapSubcellWithIndex(FVMovieDetailsTableViewCell *, int index) override { taps.append(index); }
};

TEST_F(DetailsCellsTest, MovieDetailsCellHeightsAndTaps)
{
    const QString description = FVMovieDetailsTableViewCell::descriptionSectionName;
    const auto height = [&](const QString &text, const QString &section) {
        return FVMovieDetailsTableViewCell::heightForDetailInfo({{FVMovieDetailsTableViewCell::titleValueKey, text}}, section, 260);
    };
    // Only the description section grows with its text; the same 300 letters in another section
    // keep the row at 44, which is also the height for a short description.
    EXPECT_EQ(height(QString(300, QLatin1Char('w')), QStringLiteral("Other")), 44);
    EXPECT_EQ(height(QStringLiteral("Short"), description), 44);
    // One letter over the limit is cut, so it measures as the limit does.
    EXPECT_EQ(height(QString(301, QLatin1Char('w')), description), height(QString(300, QLatin1Char('w')), description));
    EXPECT_GT(height(QString(300, QLatin1Char('w')), description), 44);

    FVMovieDetailsTableViewCell cell(QString(), 1);
    TapRecorder recorder;
    cell.setDelegate(&recorder);
    platform::TapGestureRecognizer *recognizer = cell.currentGestureRecognizer();
    // Setting the same delegate again must not replace the recogniser.
    cell.setDelegate(&recorder);
    EXPECT_EQ(cell.currentGestureRecognizer(), recognizer) << "the same delegate keeps its recogniser";
    cell.setIsSelectable(true, 1);
    // With a width of 400, x = 200 is exactly the middle and counts as subcell 1, which was made
    // selectable above. x = 100 falls in subcell 0, which was not, so the recorder ends with a
    // single 1.
    cell.cellDidTap(200, 400);
    cell.cellDidTap(100, 400);
    EXPECT_EQ(recorder.taps, QList<int>{1}) << "the middle goes right; a subcell that is not selectable calls nothing";

    // In layout 4 the arrow stays hidden even though the subcell is selectable.
    cell.setLayoutType(4, 0);
    cell.setIsSelectable(true, 0);
    EXPECT_TRUE(cell.disclosureImageViews().at(0)->isHidden());
    cell.setIsGrayed(true, 0);
    cell.setLayoutType(1, 0);
    // Graying is applied again after the change to layout 1, where it dims the title but leaves
    // the detail label in its normal colour.
    cell.setIsGrayed(true, 0);
    EXPECT_EQ(cell.titleLabels().at(0)->textColor(), themeColor("kFVTableViewDisabledTitleColor"));
    EXPECT_EQ(cell.detailLabels().at(0)->textColor(), themeColor("kFVMainDetailColor"));
    // The last row of a section swaps its left line for one across the full width.
    cell.setIsLastInTableViewSection(true);
    EXPECT_FALSE(cell.fullBottomLine()->isHidden());
    EXPECT_TRUE(cell.leftLine()->isHidden());
}

} // namespace

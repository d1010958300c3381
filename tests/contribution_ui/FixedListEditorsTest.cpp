/*
 * Drives the fixed-list contribution editors for digital copies, HDR formats and region codes by
 * tapping the rows of their chooser table. A test opens a screen on a stored disc, ticks rows
 * found by their value, then compares what the screen reports as chosen, the checkmarks drawn in
 * the cells and the state of the contribute button. Choices reach the disc's data when
 * fillCollectionItem() is called, so the tests that check stored data call it first and then read
 * m_disc. The disc is created by the first open() of a test and shared by later ones, while the
 * model is new for each screen.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionFixedListSelectionViewController.h"
#include "platform/views/BarButtonItem.h"

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

class FixedListEditorsTest : public ContributionUiTest {
protected:
    // Builds a model from title and type and opens the screen for that segue on the shared disc.
    // Leaving discKind out gives a model without a disc kind, which the region code test uses to
    // get an empty list.
    ContributionFixedListSelectionViewController *open(const QString &segue, Type type, const QString &title,
                                                       std::optional<QString> discKind = std::nullopt)
    {
        // A second open() in the same test keeps the first disc; the disc kind is held by the
        // model, so two screens can differ in kind while sharing the disc.
        if (!m_disc)
            m_disc = storedDisc();
        auto model = std::make_shared<ContributionDiscItemMainModel>(title, type);
        model->setDiscItemType(std::move(discKind));
        return openScreen<ContributionFixedListSelectionViewController>(segue, m_disc, model);
    }
    // Taps the row whose value is `value`.
    void tickValue(ContributionChooserViewController *chooser, const QString &value)
    {
        // The index in items() is used as the row number in section 0, so the helper relies on the
        // table showing the items in list order.
        const ContributionSelectRowModels &items = *chooser->items();
        for (int row = 0; row < items.size(); ++row)
            if (items.at(row)->value().toString() == value) {
                // A failed assertion leaves just this helper, and the calling test goes on to its
                // next line. That also holds for the FAIL() below.
                ASSERT_TRUE(harness().tapRow(chooser->tableView(), 0, row));
                return;
            }
        FAIL() << "no row with value " << value.toStdString();
    }
    // Reads the marks from the table's cells instead of the model, so a choice that was stored but
    // not redrawn shows up as a difference. The result is in row order, whatever order the rows
    // were tapped in, and a row without a cell counts as unticked.
    static QStringList checkedValues(ContributionChooserViewController *chooser)
    {
        QStringList values;
        const ContributionSelectRowModels &items = *chooser->items();
        for (int row = 0; row < items.size(); ++row)
            if (platform::TableViewCell *cell = ScreenHarness::cellAt(chooser->tableView(), 0, row);
                cell && cell->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark)
                values << items.at(row)->value().toString();
        return values;
    }
    // Gives the values in the order of the screen's own chosen list. No list and an empty list
    // both come back as an empty result, so callers can't tell them apart.
    static QStringList chosenValues(ContributionFixedListSelectionViewController *screen)
    {
        QStringList values;
        // value_or() returns the list by value, so the loop walks a copy that stays alive until it
        // ends, although the optional it came from is a temporary.
        for (const auto &row : screen->choosedItems().value_or(ContributionSelectRowModels{}))
            values << row->value().toString();
        return values;
    }
    // Builds the shape the disc data uses for these lists, one map with a "name" key per value:
    // DolbyVision and HDR10 become [{name: DolbyVision}, {name: HDR10}].
    static QVariantList names(const QStringList &values)
    {
        QVariantList list;
        for (const QString &value : values)
            list << QVariantMap{{QStringLiteral("name"), value}};
        return list;
    }

    // Empty until open() or the test itself fills it, so it must not be read before then.
    std::shared_ptr<DiscItem> m_disc;
};

// The exclusive value stands alone both ways, marks follow the chosen list, and the button
// follows whether anything is ticked.
TEST_F(FixedListEditorsTest, TheExclusiveValueStandsAlone)
{
    auto *screen = open(ContributionStoryboard::selectionDigitalCopySegue, Type::digitalCopy, QStringLiteral("Digital Copies"));
    ContributionChooserViewController *chooser = screen->contributionChooserViewController();
    ASSERT_TRUE(chooser);
    // The steps below need the exclusive row and two ordinary kinds.
    ASSERT_GE(chooser->items()->size(), 3);
    EXPECT_EQ(chooser->items()->first()->value(), QVariant(QStringLiteral("Not Included"))) << "the exclusive value is listed first";
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());

    // One tap and the complete choice expected after it, not just the change it makes.
    struct Step {
        QString tick;
        QStringList chosen;
    };
    const QString a = QStringLiteral("DigitalCopy"), b = QStringLiteral("UltraViolet"), none = QStringLiteral("Not Included");
    // The steps build on each other on one screen, so their order matters. A tap toggles: the
    // first "DigitalCopy" selects it, and the fifth step taps it again and empties the list.
    const QList<Step> steps{
        {a, {a}},
        {b, {a, b}},
        {none, {none}}, // the two kinds lose their marks
        {a, {a}},       // and "Not Included" loses its own
        {a, {}},
        {none, {none}},
        {none, {}},     // unticking it leaves nothing
    };
    for (const Step &step : steps) {
        tickValue(chooser, step.tick);
        // One expected list serves both checks, though chosenValues() follows the chosen list and
        // checkedValues() the rows. For the pair {a, b} they agree because "DigitalCopy" is tapped
        // first and its row also stands above "UltraViolet".
        EXPECT_EQ(chosenValues(screen), step.chosen) << "after ticking " << step.tick.toStdString();
        EXPECT_EQ(checkedValues(chooser), step.chosen) << "after ticking " << step.tick.toStdString();
        EXPECT_EQ(screen->contributeBarButtonItem()->isEnabled(), !step.chosen.isEmpty());
    }

    // The last step left nothing ticked, so this tap selects the value again instead of clearing
    // it.
    tickValue(chooser, none);
    screen->fillCollectionItem();
    EXPECT_EQ(m_disc->data().value(QStringLiteral("digital_copies")).toList(), names({none}));
}

// The exclusive row is found by its value: once the list is out of order, ticking it still
// ticks it and nothing else.
TEST_F(FixedListEditorsTest, TheExclusiveRowIsFoundByValueNotPosition)
{
    auto *screen = open(ContributionStoryboard::selectionDigitalCopySegue, Type::digitalCopy, QStringLiteral("Digital Copies"));
    ContributionChooserViewController *chooser = screen->contributionChooserViewController();
    // Adding a value of one's own changes the order of the rows; the assertion below makes sure
    // that "Not Included" has really left the first place, since otherwise a lookup by position
    // would pass as well.
    chooser->addCustomValue(QStringLiteral("Apple TV"));
    ASSERT_NE(chooser->items()->first()->value(), QVariant(QStringLiteral("Not Included")));
    // Ticked first so that the exclusive value has something to clear.
    tickValue(chooser, QStringLiteral("DigitalCopy"));
    tickValue(chooser, QStringLiteral("Not Included"));
    EXPECT_EQ(chosenValues(screen), QStringList{QStringLiteral("Not Included")});
    EXPECT_EQ(checkedValues(chooser), QStringList{QStringLiteral("Not Included")});
}

// The stored list must come out as DolbyVision, HDR10, the order of the two taps.
TEST_F(FixedListEditorsTest, HdrFormatsAreWrittenInTickOrder)
{
    auto *screen = open(ContributionStoryboard::selectionHighDynamicRangeSegue, Type::highDynamicRange, QStringLiteral("HDR"));
    // open() passes the title to nothing but the model, so the screen must have taken it from
    // there.
    EXPECT_EQ(screen->title(), u"HDR");
    ContributionChooserViewController *chooser = screen->contributionChooserViewController();
    tickValue(chooser, QStringLiteral("DolbyVision"));
    tickValue(chooser, QStringLiteral("HDR10"));
    screen->fillCollectionItem();
    EXPECT_EQ(m_disc->data().value(QStringLiteral("high_dynamic_ranges")).toList(),
              names({QStringLiteral("DolbyVision"), QStringLiteral("HDR10")}));
}

// Without a disc kind there is nothing to choose from; with one, "NoRegionCode" excludes the real
// codes in the same way as "Not Included" does for digital copies.
TEST_F(FixedListEditorsTest, RegionCodesFollowTheDiscKind)
{
    auto *kindless = open(ContributionStoryboard::selectionRegionCodeSegue, Type::regionCode, QStringLiteral("Region Codes"));
    EXPECT_TRUE(kindless->contributionChooserViewController()->items()->isEmpty());
    // The table is asked as well as the list, so rows left over in the view would be noticed.
    EXPECT_EQ(kindless->contributionChooserViewController()->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(kindless->contributeBarButtonItem()->isEnabled());

    auto *screen = open(ContributionStoryboard::selectionRegionCodeSegue, Type::regionCode, QStringLiteral("Region Codes"),
                        QStringLiteral("Blu-ray"));
    ContributionChooserViewController *chooser = screen->contributionChooserViewController();
    // Row 0 is the exclusive value and row 1 is read below, so two rows are the least this test
    // can work with.
    ASSERT_GE(chooser->items()->size(), 2);
    EXPECT_EQ(chooser->items()->first()->value(), QVariant(QStringLiteral("NoRegionCode")));
    const QString code = chooser->items()->at(1)->value().toString();
    // Code, then "NoRegionCode", then the code again: the single mark has to move in both
    // directions.
    tickValue(chooser, code);
    tickValue(chooser, QStringLiteral("NoRegionCode"));
    EXPECT_EQ(checkedValues(chooser), QStringList{QStringLiteral("NoRegionCode")});
    tickValue(chooser, code);
    EXPECT_EQ(checkedValues(chooser), QStringList{code});
}

// Each disc kind offers its own region codes, besides "No Region Code" and "Region Free".
TEST_F(FixedListEditorsTest, EachDiscKindOffersItsOwnRegionCodes)
{
    const QStringList dvd{QStringLiteral("Region 0"), QStringLiteral("Region 1"), QStringLiteral("Region 2"),
                          QStringLiteral("Region 3"), QStringLiteral("Region 4"), QStringLiteral("Region 5"),
                          QStringLiteral("Region 6"), QStringLiteral("Region 7"), QStringLiteral("Region 8")};
    const QStringList bluRay{QStringLiteral("Region A"), QStringLiteral("Region B"), QStringLiteral("Region C")};
    // own holds the titles expected between the two common rows. DVD therefore shows 1 + 9 + 1 =
    // 11 rows and Blu-ray 5, while HD DVD and 4K Ultra HD show just the two common ones.
    const struct {
        const char *kind;
        QStringList own;
    } cases[] = {{"DVD", dvd}, {"HD DVD", {}}, {"Blu-ray", bluRay}, {"4K Ultra HD", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        auto *screen = open(ContributionStoryboard::selectionRegionCodeSegue, Type::regionCode, QStringLiteral("Region Codes"),
                            QString::fromLatin1(c.kind));
        // Compares the titles on display, which differ from the values: the value "NoRegionCode"
        // is shown as "No Region Code".
        const QStringList shown = rowTitles(screen->contributionChooserViewController()->tableView());
        EXPECT_EQ(shown, QStringList{QStringLiteral("No Region Code")} + c.own + QStringList{QStringLiteral("Region Free")})
            << shown.join(u',').toStdString();
    }
}

TEST_F(FixedListEditorsTest, Screenshots)
{
    // Stored before the loop, so the four pictures show the same disc.
    m_disc = storedDisc();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // The harness comes first because open() shows its screen in the current one.
            newHarness(device, theme);
            auto *screen = open(ContributionStoryboard::selectionDigitalCopySegue, Type::digitalCopy, QStringLiteral("Digital Copies"));
            tickValue(screen->contributionChooserViewController(), QStringLiteral("Not Included"));
            harness().saveScreenshot(QStringLiteral("contribution-digital-copies"));
        }
    }
}

} // namespace
} // namespace filvano::test

/*
 * Checks how rows of a label and a count become pie slices, line series and axis texts. No window
 * is needed: the tests hand small literal lists to the static functions of StatisticChartData and
 * compare the structures that come back. They pin down when a slice's number moves into its label,
 * how colours follow position, where HD DVD goes, and how number texts follow the default locale.
 */
#include "statistics/StatisticChartData.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Keeps the order in which the values are written, which the tests rely on because slices are
// looked up by position.
QList<StatisticRow> rows(std::initializer_list<std::pair<const char *, qint64>> values)
{
    QList<StatisticRow> list;
    for (const auto &[label, value] : values)
        list.append({QString::fromUtf8(label), value});
    return list;
}

// Passes the slice's value through the pie's own formatter. The formatter gets the value alone, so
// it is the value and not the slice that decides whether a text is hidden; an empty result means
// hidden.
QString valueText(const platform::PieChartData &pie, int slice)
{
    return pie.valueFormatter(pie.slices.at(slice).value);
}

TEST(StatisticChartDataTest, SmallSlicesShowTheirNumberInTheLabel)
{
    const auto &colors = StatisticChartData::defaultSliceColors();
    const auto &texts = StatisticChartData::defaultValueTextColors();
    // 3 of 100 is not below the 3% threshold: it keeps its value text.
    platform::PieChartData pie = StatisticChartData::pieChartData(rows({{"Big", 97}, {"Small", 3}}), colors, texts);
    EXPECT_EQ(pie.slices.at(1).label, QStringLiteral("Small"));
    EXPECT_EQ(valueText(pie, 1), QStringLiteral("3"));
    // 2 of 100 is below 3%, so the number moves into the label, "Small (2)", and the value text
    // becomes empty: the number appears once, not twice.
    pie = StatisticChartData::pieChartData(rows({{"Big", 98}, {"Small", 2}}), colors, texts);
    EXPECT_EQ(pie.slices.at(0).label, QStringLiteral("Big"));
    EXPECT_EQ(valueText(pie, 0), QStringLiteral("98"));
    EXPECT_EQ(pie.slices.at(1).label, QStringLiteral("Small (2)"));
    EXPECT_EQ(valueText(pie, 1), QString());
    // Nothing at all: threshold 0, nothing extended or hidden.
    pie = StatisticChartData::pieChartData(rows({{"A", 0}, {"B", 0}}), colors, texts);
    EXPECT_EQ(pie.slices.at(1).label, QStringLiteral("B"));
    EXPECT_EQ(valueText(pie, 1), QStringLiteral("0"));
    // Colours go by position and repeat past the palette.
    QList<StatisticRow> many;
    // Eighteen slices for seventeen colours: index 16 takes the last colour and index 17 starts
    // over with the first, as 17 % 17 is 0.
    for (int i = 0; i < 18; ++i)
        many.append({QString::number(i), 10});
    pie = StatisticChartData::pieChartData(many, colors, texts);
    EXPECT_EQ(pie.slices.at(0).color, QColor(93, 156, 236));
    EXPECT_EQ(pie.slices.at(16).color, QColor(101, 109, 120));
    EXPECT_EQ(pie.slices.at(17).color, QColor(93, 156, 236));
}

TEST(StatisticChartDataTest, HdDvdGoesLastInRedOrNotAtAll)
{
    platform::PieChartData pie = StatisticChartData::discFormatsPieChartData(
        rows({{"4K Ultra HD", 3}, {"DVD", 5}, {"HD DVD", 0}, {"Blu-ray", 7}}));
    // A count of 0 drops HD DVD altogether, so four rows make three slices and Blu-ray moves up
    // from index 3 to 2.
    ASSERT_EQ(pie.slices.size(), 3);
    EXPECT_EQ(pie.slices.at(2).label, QStringLiteral("Blu-ray"));
    EXPECT_EQ(pie.slices.at(2).color, StatisticChartData::discFormatGrey());
    EXPECT_EQ(pie.slices.at(2).valueTextColor, QColor(Qt::black));

    pie = StatisticChartData::discFormatsPieChartData(rows({{"4K Ultra HD", 3}, {"DVD", 5}, {"HD DVD", 2}, {"Blu-ray", 7}}));
    // With a count of 2 HD DVD stays but moves from third place in the input to the end, so
    // Blu-ray is again at index 2.
    ASSERT_EQ(pie.slices.size(), 4);
    EXPECT_EQ(pie.slices.at(0).color, StatisticChartData::discFormatBlack());
    EXPECT_EQ(pie.slices.at(1).color, StatisticChartData::discFormatBlue());
    EXPECT_EQ(pie.slices.at(3).label, QStringLiteral("HD DVD"));
    EXPECT_EQ(pie.slices.at(3).color, StatisticChartData::hdDvdRed());
    EXPECT_EQ(pie.slices.at(3).valueTextColor, QColor(Qt::white));
}

TEST(StatisticChartDataTest, OneHdDvdInTheHistoryAddsTheFourthLine)
{
    // The later date comes first on purpose, to show the sorting. In these rows the third field is
    // HD DVD and the fourth Blu-ray.
    QList<MonthlyDiscFormatsRow> history{{200, 1, 0, 2, 0}, {100, 1, 0, 1, 0}};
    platform::LineChartData lines = StatisticChartData::discFormatsLineChartData(history);
    ASSERT_EQ(lines.series.size(), 3);
    EXPECT_EQ(lines.series.at(0).label, QStringLiteral("4K Ultra HD"));
    EXPECT_EQ(lines.series.at(1).label, QStringLiteral("Blu-ray"));
    EXPECT_EQ(lines.series.at(2).label, QStringLiteral("DVD"));
    // Sorted by date.
    EXPECT_EQ(lines.series.at(1).points, (QList<QPointF>{{100, 1}, {200, 2}}));
    // Compared with a tolerance because QColor rounds the alpha it stores.
    EXPECT_NEAR(lines.series.at(1).color.alphaF(), 0.75, 0.01);

    // One month with a single HD DVD is enough, although the two earlier months have none.
    history.append({300, 1, 1, 2, 0});
    lines = StatisticChartData::discFormatsLineChartData(history);
    ASSERT_EQ(lines.series.size(), 4);
    EXPECT_EQ(lines.series.at(3).label, QStringLiteral("HD DVD"));
    EXPECT_EQ(lines.series.at(3).color, StatisticChartData::hdDvdRed());
}

TEST(StatisticChartDataTest, CompactNumbersForTheLeftAxis)
{
    // A default-constructed QLocale takes on the current default, which is kept here because
    // setDefault() acts on the whole process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // From 1000 on the value is scaled and rounded to one decimal: 12345 / 1000 is 12.345 and
    // reads "12.3k". A decimal of zero is left out, so 2000000 reads "2m".
    const struct {
        double value;
        const char *text;
    } cases[] = {{999, "999"}, {1500, "1.5k"}, {2000000, "2m"}, {12345, "12.3k"}, {0, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(StatisticChartData::compactNumberText(c.value), QString::fromLatin1(c.text)) << c.value;
    // The locale's decimal mark.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StatisticChartData::compactNumberText(1500), QStringLiteral("1,5k"));
    // numberText() does not shorten: 1234 keeps its digits and gets the German group mark, a dot.
    EXPECT_EQ(StatisticChartData::numberText(1234), QStringLiteral("1.234"));
    // The checks above are EXPECT and not ASSERT, so a failing one still reaches this line and
    // later tests keep their locale.
    QLocale::setDefault(saved);
}

} // namespace
} // namespace filvano::test

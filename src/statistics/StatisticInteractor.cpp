/*
 * Answers a screen's requests for one statistic: it picks the query texts for the kind, runs them
 * on the database and passes the rows to StatisticChartData for shaping. The runners are called
 * through query(), which carries a block to the database and brings its result back. Pie, line and
 * texts do not depend on each other and can be asked for in any order. The database is held by
 * reference and must outlive the interactor.
 */
#include "statistics/StatisticInteractor.h"

#include "database/StatisticsQueries.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "statistics/StatisticChartData.h"

namespace {

using StatisticsQueries::Money;

// Taking the format by value lets replace() work on a copy. A format without the placeholder comes
// back unchanged.
QString fill(QString format, const QString &text)
{
    return format.replace(QStringLiteral("%@"), text);
}

// The count is written in plain digits, without the locale's grouping that the chart numbers have.
QString fillCount(QString format, qint64 count)
{
    return format.replace(QStringLiteral("%li"), QString::number(count));
}

} // namespace

StatisticInteractor::StatisticInteractor(VOVovazuduZeridav &database, StatisticType statisticType)
    : m_database(database), m_statisticType(statisticType)
{
}

// Runs one runner in a block on the database queue and hands back what it collected.
template <typename Result, typename Run>
Result StatisticInteractor::query(Run run) const
{
    // Starts as 0 or an empty list, which is what the caller gets if the block never runs. The
    // block writes to this local by reference, so the code relies on executeSQLQuery finishing the
    // block before it returns.
    Result result{};
    (void)m_database.executeSQLQuery([&] { result = run(m_database); });
    return result;
}

std::optional<platform::PieChartData> StatisticInteractor::pieChartData() const
{
    using Rows = QList<StatisticRow>;
    // The common path for kinds whose query needs no more than its text.
    const auto rows = [this](const QString &text) {
        return query<Rows>([&](VOVovazuduZeridav &db) { return StatisticsRunners::rows(db, text); });
    };
    // Prices and values are grouped into ranges, and the width of a range depends on the average
    // amount. That takes two queries before the one that fetches the rows.
    const auto money = [this, &rows](Money kind) {
        const qint64 sum = query<qint64>([&](VOVovazuduZeridav &db) {
            return StatisticsRunners::count(db, StatisticsQueries::moneySum(kind));
        });
        const qint64 count = query<qint64>([&](VOVovazuduZeridav &db) {
            return StatisticsRunners::count(db, StatisticsQueries::moneyCount(kind));
        });
        // Guards the division below. With nothing counted the pie is empty rather than absent, so
        // the screen still shows its chart.
        if (count <= 0)
            return Rows();
        // One width for every currency, from the whole-number average.
        const qint64 average = sum / count;
        // Integer division drops the fraction: a sum of 1019 over 20 entries averages 50 and uses
        // ranges of 5, while 1020 averages 51 and uses ranges of 10.
        return rows(average <= 50 ? StatisticsQueries::moneyBucketsOf5(kind) : StatisticsQueries::moneyBucketsOf10(kind));
    };

    Rows data;
    // Every kind is listed and there is no default, so a compiler that checks enum switches can
    // point out a kind added later.
    switch (m_statisticType) {
    case StatisticType::mediaFormats: data = rows(StatisticsQueries::mediaFormats()); break;
    // Returns at once because this pie brings its own colours and HD DVD rule. The shared ending
    // below would give it the default colours.
    case StatisticType::discTitleFormats:
        return StatisticChartData::discFormatsPieChartData(rows(StatisticsQueries::discFormats()));
    case StatisticType::mediaTypes: data = rows(StatisticsQueries::mediaTypes()); break;
    case StatisticType::genres: data = rows(StatisticsQueries::genres()); break;
    case StatisticType::categories: data = rows(StatisticsQueries::categories()); break;
    case StatisticType::lastWatchedYear: data = rows(StatisticsQueries::lastWatchedYears()); break;
    // No value, unlike a pie without slices, tells the screen to hide the chart.
    case StatisticType::watchHours: return std::nullopt;
    case StatisticType::purchasePrice: data = money(Money::purchase); break;
    case StatisticType::purchasePlace: data = rows(StatisticsQueries::purchasePlaces()); break;
    case StatisticType::purchaseYear: data = rows(StatisticsQueries::purchaseYears()); break;
    case StatisticType::value: data = money(Money::value); break;
    case StatisticType::condition: data = rows(StatisticsQueries::conditions()); break;
    case StatisticType::rating: data = rows(StatisticsQueries::ratings()); break;
    case StatisticType::personalRating: data = rows(StatisticsQueries::personalRatings()); break;
    case StatisticType::discTitleCoverTypes: data = rows(StatisticsQueries::discCoverTypes()); break;
    case StatisticType::discTitleReleaseCountry: data = rows(StatisticsQueries::discReleaseCountries()); break;
    case StatisticType::parentalRating: {
        // The rating scale is read before the block: the block may not call back into the manager.
        const QVariantList ratings = m_database.resourceLookups().getAllParentalRatingsForCountry(QString(), false, true);
        data = query<Rows>([&](VOVovazuduZeridav &db) {
            return StatisticsRunners::parentalRatings(db, StatisticsQueries::parentalRatings(), ratings);
        });
        break;
    }
    case StatisticType::runningTime: {
        // The unit is translated before the block starts and handed to the runner beside the query
        // text.
        const QString unit = platform::localized(QStringLiteral("min"));
        data = query<Rows>([&](VOVovazuduZeridav &db) {
            return StatisticsRunners::rows(db, StatisticsQueries::runningTimes(), {unit});
        });
        break;
    }
    case StatisticType::productionYearDecades:
        data = query<Rows>([](VOVovazuduZeridav &db) {
            return StatisticsRunners::decades(db, StatisticsQueries::productionDecades());
        });
        break;
    case StatisticType::productionCountries: data = rows(StatisticsQueries::productionCountries()); break;
    }
    return StatisticChartData::pieChartData(data, StatisticChartData::defaultSliceColors(),
                                            StatisticChartData::defaultValueTextColors());
}

std::optional<platform::LineChartData> StatisticInteractor::lineChartData() const
{
    switch (m_statisticType) {
    // The one kind with both charts: its pie shows the totals per format and this line the months.
    case StatisticType::discTitleFormats:
        return StatisticChartData::discFormatsLineChartData(
            query<QList<MonthlyDiscFormatsRow>>([](VOVovazuduZeridav &db) {
                return StatisticsRunners::monthlyDiscFormats(db, StatisticsQueries::monthlyDiscFormats());
            }));
    case StatisticType::watchHours:
        return StatisticChartData::watchHoursLineChartData(
            query<QList<MonthlyWatchHoursRow>>([](VOVovazuduZeridav &db) {
                // Shares the block with the monthly query and comes first, so both steps take one
                // trip through query().
                StatisticsRunners::ensureSupportingIndexes(db);
                return StatisticsRunners::monthlyWatchHours(db, StatisticsQueries::monthlyWatchHours());
            }));
    default:
        return std::nullopt;
    }
}

StatisticTexts StatisticInteractor::statisticTexts() const
{
    StatisticTexts texts;
    // StatisticTypes gives the heading and description in English, and they are translated here. A
    // missing text stays unset, so the screen can hide its label.
    if (const auto heading = StatisticTypes::headingText(m_statisticType))
        texts.heading = platform::localized(*heading);
    if (const auto description = StatisticTypes::descriptionText(m_statisticType))
        texts.description = platform::localized(*description);

    const auto count = [this](const QString &text) {
        return query<qint64>([&](VOVovazuduZeridav &db) { return StatisticsRunners::count(db, text); });
    };
    // The format is translated while its placeholders are still in it, then filled with the totals
    // and the untracked count. Without totals and with 4 untracked profiles, the English text
    // begins "0 Total Price" and ends "not tracked on 4 profiles."
    const auto moneySubtitle = [this, &count](Money kind, const char *format) {
        QString totals = query<QString>([&](VOVovazuduZeridav &db) {
            return StatisticsRunners::joinedText(db, StatisticsQueries::moneyTotals(kind));
        });
        // Keeps the sentence whole when no amounts were joined.
        if (totals.isEmpty())
            totals = QStringLiteral("0");
        return fillCount(fill(platform::localized(QString::fromUtf8(format)), totals),
                         count(StatisticsQueries::moneyUntrackedCount(kind)));
    };
    // Kinds that fall to the default have no subtitle, and the optional stays empty.
    switch (m_statisticType) {
    case StatisticType::discTitleFormats:
        texts.subtitle = fillCount(platform::localized(QStringLiteral("%li Blu-ray w. 3D")),
                                   count(StatisticsQueries::bluray3DCount()));
        break;
    case StatisticType::lastWatchedYear:
        texts.subtitle = fillCount(platform::localized(QStringLiteral("%li Not Watched")),
                                   count(StatisticsQueries::neverWatchedCount()));
        break;
    case StatisticType::purchasePrice:
        texts.subtitle = moneySubtitle(Money::purchase, "%@ Total Price\nPurchase price is not tracked on %li profiles.");
        break;
    case StatisticType::value:
        texts.subtitle = moneySubtitle(Money::value, "%@ Total Value\nValue is not tracked on %li profiles.");
        break;
    default:
        break;
    }
    return texts;
}

// Gives the screen the left axis format without a statistic at hand: 1500 becomes "1.5k" in an
// English locale.
QString StatisticInteractor::compactNumberText(double value)
{
    return StatisticChartData::compactNumberText(value);
}

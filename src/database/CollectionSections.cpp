/*
 * Turns a title's value into the headings of the sections it is listed under, according to a mode
 * fixed when the Titler is made. sharedTitlesFor picks a memo key for the value and calls compute
 * on a miss, or each time for values not worth keeping; compute does the work for each mode. Watch
 * times go to WatchedTitler, which keeps its own localized texts and years. An empty optional
 * means that there is no value or no known mode, which differs from an empty list of headings.
 */
#include "database/CollectionSections.h"

#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "model/RecordDisplay.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"
#include "settings/DateCustoms.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace {

const QString databaseTable = QStringLiteral("Database");

// An invalid variant and a null of a given type both count as no value.
bool present(const QVariant &v) { return v.isValid() && !v.isNull(); }

// The kind of a memo key that holds a number's tens rather than the number (no type's id).
constexpr int kTensKind = -1;

qint64 tens(const QVariant &value)
{
    return CollectionSections::Titler::tensOf(value.toDouble());
}

// Each full star stands for two points and an open star for a remaining one: 7 halves to 3.5 and
// gives three full stars and an open one. Below 1 the title is a null string.
QString ratingTitle(double v)
{
    if (v < 1)
        return QString();
    const double half = v * 0.5;
    const qint64 stars = qint64(std::floor(half));
    QString title(int(stars), QChar(0x2605));
    if (half - double(stars) >= 0.5)
        title += QChar(0x2606);
    return title;
}

void appendOnce(QStringList &titles, const QString &title)
{
    if (!titles.contains(title))
        titles.append(title);
}

// Anything but a QDateTime is read as seconds since 1970 in UTC, with fractions cut off.
QDateTime dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return QDateTime::fromSecsSinceEpoch(qint64(value.toDouble()), Qt::UTC);
}

} // namespace

QStringList CollectionSections::watchedSections(const QString &times, bool extended, const QDateTime &now)
{
    return WatchedTitler().titles(times, extended, now);
}

const QString &CollectionSections::WatchedTitler::text(const QString &key)
{
    auto it = m_texts.constFind(key);
    if (it == m_texts.constEnd())
        it = m_texts.insert(key, platform::localized(key));
    return *it;
}

// Keeps the local year by UTC day, to spare a time zone conversion per watch time. A null string
// marks a day in which the local year turns, such as 1 January 2024 in UTC at five hours behind,
// which starts in 2023; times in it are converted one by one.
QString CollectionSections::WatchedTitler::yearOf(qint64 time)
{
    const auto localYear = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t).date().year(); };
    // Rounds down for times before 1970 too: -1 belongs to day -1, where plain division would give
    // 0.
    const qint64 day = time >= 0 ? time / 86400 : (time - 86399) / 86400;
    auto it = m_dayYears.constFind(day);
    if (it == m_dayYears.constEnd()) {
        const int first = localYear(day * 86400);
        it = m_dayYears.insert(day, first == localYear(day * 86400 + 86399) ? QString::number(first) : QString());
    }
    return it->isNull() ? QString::number(localYear(time)) : *it;
}

// Without extended there is one heading for all. With it, each comma-separated time is placed by
// its distance from now, and an empty text gives no headings.
QStringList CollectionSections::WatchedTitler::titles(const QString &times, bool extended, const QDateTime &now)
{
    const QString &watched = text(QStringLiteral("Watched"));
    if (!extended)
        return {watched};
    QStringList parts = times.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::sort(parts.begin(), parts.end());
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    QStringList titles;
    for (const QString &part : parts) {
        const qint64 time = qint64(RecordDisplay::watchedTime(part));
        // One time that reads as 0 replaces the headings gathered so far with the plain one.
        if (time == 0)
            return {watched};
        // Counts whole spans of 24 hours, not calendar dates, on either side of now: 30 hours is
        // 108000 seconds and gives 1, 8 days falls in the past two weeks, and 91 days is the first
        // to be titled by year.
        const qint64 days = std::llabs(nowSeconds - time) / 86400;
        QString title;
        if (days == 0)
            title = text(QStringLiteral("Today"));
        else if (days == 1)
            title = text(QStringLiteral("Yesterday"));
        else if (days <= 7)
            title = text(QStringLiteral("Past Week"));
        else if (days <= 14)
            title = text(QStringLiteral("Past 2 Weeks"));
        else if (days <= 30)
            title = text(QStringLiteral("Past Month"));
        else if (days <= 90)
            title = text(QStringLiteral("Past 3 Months"));
        else
            title = yearOf(time);
        appendOnce(titles, title);
    }
    return titles;
}

// Makes a Titler for a single value, so nothing is memoized from one call to the next.
std::optional<QStringList> CollectionSections::sectionsFor(const CollectionItem &item, const QVariant &value,
                                                            const QString &mode, const QVariantList &groupsInfo)
{
    return Titler(mode, groupsInfo, QDateTime::currentDateTimeUtc()).titlesFor(item, value);
}

CollectionSections::Titler::Titler(const QString &mode, const QVariantList &groupsInfo, const QDateTime &now)
    : m_groupsInfo(groupsInfo), m_now(now)
{
    static const QHash<QString, Mode> modes{
        {QStringLiteral("type"), Mode::value},
        {QStringLiteral("value"), Mode::value},
        {QStringLiteral("localized_value"), Mode::localizedValue},
        {QStringLiteral("title"), Mode::title},
        {QStringLiteral("collection_num"), Mode::collectionNum},
        {QStringLiteral("rating"), Mode::rating},
        {QStringLiteral("time"), Mode::time},
        {QStringLiteral("parental_rating"), Mode::parentalRating},
        {QStringLiteral("date"), Mode::date},
        {QStringLiteral("watched"), Mode::watched},
        {QStringLiteral("groups"), Mode::groups},
        {QStringLiteral("concat_values"), Mode::concatValues},
    };
    // An unknown mode name becomes Mode::none, for which no value gets headings.
    m_mode = modes.value(mode, Mode::none);
    // Read once here, so a later change of the setting does not reach this Titler.
    if (m_mode == Mode::watched)
        m_watchedExtended = RecordSettings::watchedOptionExtended();
}

// Cuts towards zero: 47 gives 40 and -15 gives -10. Both the memo key and the headings are made
// from it, so they must agree.
qint64 CollectionSections::Titler::tensOf(double value)
{
    return qint64(std::trunc(value / 10.0)) * 10;
}

CollectionSections::Titler::Titles CollectionSections::Titler::sharedTitlesFor(const CollectionItem &item,
                                                                                const QVariant &value)
{
    static const Titles none = std::make_shared<const std::optional<QStringList>>();
    if (!present(value) || m_mode == Mode::none)
        return none;
    const auto computed = [&] { return std::make_shared<const std::optional<QStringList>>(compute(item, value)); };
    // Titles hang on the value alone (a parental name also on the rating country); other kinds
    // of value are titled each time. Letter titles and watch times of texts are nearly all
    // distinct: not kept.
    const auto memoizedValue = [&](ValueKey key) -> const Titles & {
        // compute looks the name up with the country and the serie rating as well, so without them
        // the same level from two countries would share one heading.
        if (m_mode == Mode::parentalRating) {
            key.country = item.parentalRatingCountry();
            key.serie = item.serieParentalRating();
        }
        return memoized(m_valueMemo, key, item, value);
    };
    switch (value.typeId()) {
    case QMetaType::QString: {
        if (m_mode == Mode::title || m_mode == Mode::watched)
            return computed();
        if (m_mode != Mode::parentalRating)
            return memoized(m_textMemo, value.toString(), item, value);
        ValueKey key(value.typeId(), 0);
        key.text = value.toString();
        return memoizedValue(std::move(key));
    }
    // Collection numbers 131 and 137 both get the key 130, and the heading computed for the first
    // serves the second. kTensKind keeps that key apart from a plain number 130.
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Bool: case QMetaType::Double:
        // Collection numbers are nearly all distinct, their titles (tens) ten times fewer.
        if (m_mode == Mode::collectionNum)
            return memoizedValue({kTensKind, quint64(tens(value))});
        // The bits of the double are the key, because converting to an integer would give 7.0 and
        // 7.5 the same entry.
        if (value.typeId() == QMetaType::Double)
            return memoizedValue({value.typeId(), std::bit_cast<quint64>(value.toDouble())});
        // The type is part of the key since true and 1 have the same number but different texts.
        return memoizedValue({value.typeId(), quint64(value.toLongLong())});
    // The same instant can fall in another month under another offset, so the time spec and the
    // offset are packed into the key as well. The cast to quint32 keeps a negative offset within
    // the low 32 bits.
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        return memoizedValue({value.typeId(), quint64(date.toMSecsSinceEpoch()),
                              quint64(quint32(date.timeSpec())) << 32 | quint32(date.offsetFromUtc())});
    }
    default:
        return computed();
    }
}

const QString &CollectionSections::Titler::localizedName(const QString &name) const
{
    auto it = m_localizedNames.constFind(name);
    if (it == m_localizedNames.constEnd())
        it = m_localizedNames.insert(name, platform::localized(name, databaseTable));
    return *it;
}

// The first item with a key decides the headings for all later ones, so whatever compute reads
// from the item must be in the key.
template <typename Key>
const CollectionSections::Titler::Titles &CollectionSections::Titler::memoized(QHash<Key, Titles> &memo, const Key &key,
                                                                               const CollectionItem &item,
                                                                               const QVariant &value)
{
    auto it = memo.constFind(key);
    if (it == memo.constEnd())
        it = memo.insert(key, std::make_shared<const std::optional<QStringList>>(compute(item, value)));
    return *it;
}

std::optional<QStringList> CollectionSections::Titler::compute(const CollectionItem &item, const QVariant &value) const
{
    switch (m_mode) {
    case Mode::none:
        return std::nullopt;
    case Mode::value:
        return QStringList{value.toString()};
    case Mode::localizedValue:
        return QStringList{platform::localized(value.toString(), databaseTable)};
    case Mode::title:
        return QStringList{platform::Collation::sectionIndexTitle(value.toString())};
    case Mode::collectionNum: {
        // 47 is listed under "40 - 49".
        const qint64 n = tens(value);
        return QStringList{QStringLiteral("%1 - %2").arg(n).arg(n + 9)};
    }
    case Mode::rating:
        return QStringList{ratingTitle(value.toDouble())};
    case Mode::time: {
        // Minutes go down to the ten below and are shown as hours and minutes: 127 becomes 120 and
        // then "2:00", 95 becomes "1:30".
        const qint64 m = tens(value);
        return QStringList{QString::asprintf("%lld:%.2lld", m / 60, m % 60)};
    }
    case Mode::parentalRating: {
        const qint64 level = value.toLongLong();
        const QString name = VOVovazuduZeridav::sharedManager().resourceLookups().getParentalRating(level, item.parentalRatingCountry(),
                                                                                  item.serieParentalRating());
        // Levels below 1 show the name without a country.
        if (level >= 1)
            return QStringList{QStringLiteral("%1 (%2)").arg(name, item.localizedParentalRatingCountry())};
        return QStringList{name};
    }
    case Mode::date:
        return QStringList{DateCustoms::monthAndYearFormat(dateOf(value))};
    case Mode::watched:
        // m_now is fixed for the Titler's life, so the values of one list are measured from the
        // same moment.
        return m_watched.titles(value.toString(), m_watchedExtended, m_now);
    case Mode::groups: {
        QStringList titles;
        for (const QString &name : value.toString().split(kListSeparator, Qt::SkipEmptyParts)) {
            QString title;
            // The first group with this English name and a localized name wins; a match lacking
            // the latter is passed over and the search goes on.
            for (const QVariant &entry : m_groupsInfo) {
                const QVariantMap group = entry.toMap();
                if (group.value(QStringLiteral("name_english")).toString() == name
                    && group.contains(QStringLiteral("name_localized"))) {
                    title = group.value(QStringLiteral("name_localized")).toString();
                    break;
                }
            }
            // With no group found, or a null localized name in it, the string table supplies the
            // title. Names that end up with the same title give one heading.
            appendOnce(titles, title.isNull() ? localizedName(name) : title);
        }
        return titles;
    }
    case Mode::concatValues: {
        QStringList titles;
        for (const QString &part : value.toString().split(kListSeparator, Qt::SkipEmptyParts))
            appendOnce(titles, localizedName(part));
        return titles;
    }
    }
    return std::nullopt;
}

/*
 * Shows a date on three wheels, ordered as the locale writes dates, and keeps day, month and year
 * as plain numbers from which the rows are chosen. A selection goes through didSelectRow(), which
 * turns the row into a value, cuts the day to the month's length, pulls the date back within the
 * limits and then sends ValueChanged. setDate() goes the other way, from numbers to rows. Both
 * paths need valueForRow() to undo rowForValue(). The limits are enforced on selection and
 * otherwise only show in the colour of the rows.
 */
#include "ui/controls/FVCustomDatePicker.h"

#include "platform/views/Label.h"
#include "settings/DateCustoms.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <utility>
#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

QString fromUnicode(const icu::UnicodeString &text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

// Wheels of 32767 rows are turned back to the middle after every selection, so the day and
// month wheels seem endless in either direction.
constexpr int middleRow = 16383;
constexpr double sampleMargin = 25;

} // namespace

FVCustomDatePicker *FVCustomDatePicker::datePickerWithFrame(const QRectF &frame)
{
    auto *picker = new FVCustomDatePicker(QRectF(frame.topLeft(), QSizeF(frame.width(), pickerHeight())));
    picker->setAutoresizingMask(platform::View::FlexibleWidth);
    return picker;
}

FVCustomDatePicker::FVCustomDatePicker(const QRectF &frame, QWidget *parent) : platform::Control(parent)
{
    setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), pickerHeight())));
    commonInit();
}

void FVCustomDatePicker::commonInit()
{
    // The month names are read before the picker gets its data source, because row titles and the
    // month column's width come from them. If the locale data cannot be loaded, the list stays
    // empty and month titles are blank.
    m_font = platform::Label::systemFont(23);
    m_localeName = QLocale().name();
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(m_localeName.toUtf8().constData()), status);
    if (U_SUCCESS(status)) {
        int32_t count = 0;
        const icu::UnicodeString *months =
            symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
        for (int32_t i = 0; months && i < count; ++i)
            m_monthSymbols << fromUnicode(months[i]);
    }
    m_picker = new platform::PickerView(bounds());
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    addSubview(m_picker);
    // The wheel order must be settled before setDate(), which finds each value by its column.
    updateComponentsOrder();
    setDate(QDateTime::currentDateTime());
}

void FVCustomDatePicker::layoutSubviews()
{
    m_picker->setFrame(bounds());
}

void FVCustomDatePicker::updateComponentsOrder()
{
    if (m_components.isEmpty()) {
        m_components = {{QStringLiteral("m"), Component::month, 0},
                        {QStringLiteral("d"), Component::day, 1},
                        {QStringLiteral("y"), Component::year, 2}};
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(m_localeName.toUtf8().constData()), status));
    if (U_FAILURE(status) || !generator)
        return;
    // Asks for the locale's way to write year, full month name and day. "MMMM d, y" becomes "mmmm
    // d, y" below, where m is at 0, d at 5 and y at 8, so the wheels run month, day, year.
    const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString("yMMMMd"), status);
    if (U_FAILURE(status))
        return;
    const QString pattern = fromUnicode(best).toLower();
    // Sorted on a copy, so a pattern lacking one of the letters leaves the present order whole.
    QList<ComponentRecord> ordered = m_components;
    for (ComponentRecord &record : ordered) {
        const auto position = pattern.indexOf(record.stringValue);
        if (position < 0)
            return;
        record.index = static_cast<int>(position);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ComponentRecord &a, const ComponentRecord &b) { return a.index < b.index; });
    m_components = ordered;
    m_picker->reloadAllComponents();
}

QDateTime FVCustomDatePicker::date() const
{
    return QDateTime(lenientDate(m_year, m_month, m_day), QTime(0, 0), Qt::LocalTime);
}

// The limits are not applied and no action is sent here; didSelectRow() does both.
void FVCustomDatePicker::setDate(const QDateTime &date, bool animated)
{
    if (!date.isValid())
        return;
    // Converted to local time first, since the same moment can fall on another day in another time
    // zone.
    const QDate day = date.toLocalTime().date();
    m_day = day.day();
    m_month = day.month();
    m_year = day.year();
    m_picker->reloadAllComponents();
    setIndicesAnimated(animated);
}

void FVCustomDatePicker::setMinimumDate(const std::optional<QDateTime> &date)
{
    // Dates are compared at local midnight, so a minimum that kept a time such as 15:00 would rule
    // out its own day. Storing it neither moves the date nor redraws the rows.
    m_minimumDate = date ? std::optional(DateCustoms::dateByRemovingTime(*date)) : std::nullopt;
}

void FVCustomDatePicker::setMaximumDate(const std::optional<QDateTime> &date)
{
    m_maximumDate = date ? std::optional(DateCustoms::dateByRemovingTime(*date)) : std::nullopt;
}

int FVCustomDatePicker::columnOfComponent(Component component) const
{
    for (int column = 0; column < m_components.size(); ++column)
        if (m_components.at(column).intValue == component)
            return column;
    return -1;
}

FVCustomDatePicker::Component FVCustomDatePicker::componentForIndex(int column) const
{
    return m_components.value(column, ComponentRecord{QString(), Component::day, 0}).intValue;
}

FVCustomDatePicker::Range FVCustomDatePicker::rangeForComponent(Component component) const
{
    UErrorCode status = U_ZERO_ERROR;
    static const icu::GregorianCalendar calendar(status);
    switch (component) {
    case Component::day:
        return {calendar.getMinimum(UCAL_DATE), calendar.getMaximum(UCAL_DATE) - calendar.getMinimum(UCAL_DATE) + 1};
    case Component::month:
        // The calendar counts months from 0; dates count them from 1.
        return {calendar.getMinimum(UCAL_MONTH) + 1, calendar.getMaximum(UCAL_MONTH) - calendar.getMinimum(UCAL_MONTH) + 1};
    case Component::year:
        return {calendar.getMinimum(UCAL_YEAR), calendar.getMaximum(UCAL_YEAR) - calendar.getMinimum(UCAL_YEAR) + 1};
    }
    return {0, 0};
}

int FVCustomDatePicker::valueForRow(int row, Component component) const
{
    const Range range = rangeForComponent(component);
    // Rows repeat the range: day row 16383 leaves 15 when divided by 31 and so shows 16.
    return range.location + (range.length > 0 ? row % range.length : row);
}

int FVCustomDatePicker::rowForValue(int value, Component component) const
{
    const Range range = rangeForComponent(component);
    // Starts at a whole multiple of the range, so valueForRow() gets the same value back: for day
    // 16 the multiple is 16368 and the row 16383. A range longer than middleRow gives 0, and the
    // row is then the plain offset.
    const int middle = range.length > 0 ? (middleRow / range.length) * range.length : 0;
    return value - range.location + middle;
}

QString FVCustomDatePicker::titleForRow(int row, Component component) const
{
    const int value = valueForRow(row, component);
    if (component == Component::month)
        return m_monthSymbols.value(value - 1);
    return QString::number(value);
}

int &FVCustomDatePicker::currentValue(Component component)
{
    switch (component) {
    case Component::day: return m_day;
    case Component::month: return m_month;
    case Component::year: break;
    }
    return m_year;
}

int FVCustomDatePicker::currentValue(Component component) const
{
    return const_cast<FVCustomDatePicker *>(this)->currentValue(component);
}

QDate FVCustomDatePicker::lenientDate(int year, int month, int day)
{
    // Days past the month's end run on into the next: 30 February 2023 becomes 2 March.
    return QDate(year, month, 1).addDays(day - 1);
}

int FVCustomDatePicker::daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

bool FVCustomDatePicker::isEnabledRow(int row, int column) const
{
    const Component component = componentForIndex(column);
    // Tries the row's value on copies, with the other two parts as they are now.
    int day = m_day, month = m_month, year = m_year;
    const int value = valueForRow(row, component);
    (component == Component::day ? day : component == Component::month ? month : year) = value;
    const QDateTime candidate(lenientDate(year, month, day), QTime(0, 0), Qt::LocalTime);
    if (m_minimumDate && *m_minimumDate > candidate)
        return false;
    if (m_maximumDate && candidate > *m_maximumDate)
        return false;
    // Only day rows are checked against the month's length. A month too short for the present day
    // is not disabled for that, as didSelectRow() then shortens the day.
    if (component == Component::day && value > daysInMonth(m_year, m_month))
        return false;
    return true;
}

void FVCustomDatePicker::setIndicesAnimated(bool animated)
{
    for (int column = 0; column < 3; ++column)
        setIndexForComponentIndex(column, animated);
}

void FVCustomDatePicker::setIndexForComponentIndex(int column, bool animated)
{
    const Component component = componentForIndex(column);
    m_picker->selectRow(rowForValue(currentValue(component), component), column, animated);
}

double FVCustomDatePicker::widthOfText(const QString &text) const
{
    return std::ceil(QFontMetricsF(m_font).horizontalAdvance(text));
}

double FVCustomDatePicker::widthForComponent(platform::PickerView *, int column)
{
    switch (componentForIndex(column)) {
    case Component::day:
        return widthOfText(QStringLiteral("00")) + sampleMargin;
    case Component::year:
        return widthOfText(QStringLiteral("0000")) + sampleMargin;
    case Component::month:
        break;
    }
    // Wide enough for the widest name, so the column keeps its width while turning.
    double widest = 0;
    for (const QString &name : std::as_const(m_monthSymbols))
        widest = std::max(widest, widthOfText(name));
    return widest + sampleMargin;
}

platform::View *FVCustomDatePicker::viewForRow(platform::PickerView *, int row, int column, platform::View *reusingView)
{
    // A null or foreign view to reuse makes the cast null, and a new label is made.
    auto *label = qobject_cast<platform::Label *>(reusingView);
    if (!label) {
        label = new platform::Label();
        label->setFont(m_font);
    }
    const Component component = componentForIndex(column);
    label->setText(titleForRow(row, component));
    const auto &themes = FVThemeManager::sharedManager();
    label->setTextColor(themes.colorForKey(isEnabledRow(row, column) ? ThemeKey::MainTitleColor
                                                                     : ThemeKey::TableViewDisabledTitleColor));
    label->setTextAlignment(component == Component::month ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
    return label;
}

void FVCustomDatePicker::didSelectRow(platform::PickerView *, int row, int column)
{
    const Component component = componentForIndex(column);
    currentValue(component) = valueForRow(row, component);
    const int days = daysInMonth(m_year, m_month);
    // From 31 January to April the day becomes 30: the month wheel goes back to its middle without
    // animation and the day wheel turns visibly. If the day wheel itself was turned, only the
    // animated move is made.
    if (m_day > days) {
        m_day = days;
        if (component != Component::day)
            setIndexForComponentIndex(column, false);
        setIndexForComponentIndex(columnOfComponent(Component::day), true);
    } else {
        setIndexForComponentIndex(column, false);
    }
    const QDateTime current = date();
    // setDate() reloads the rows itself; without a correction they are reloaded here, as the new
    // date changes which rows are enabled.
    if (m_minimumDate && current < *m_minimumDate)
        setDate(*m_minimumDate, true);
    else if (m_maximumDate && current > *m_maximumDate)
        setDate(*m_maximumDate, true);
    else
        m_picker->reloadAllComponents();
    // Sent last, so a receiver that reads date() gets the corrected one.
    sendActions(ValueChanged);
}

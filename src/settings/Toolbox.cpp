/*
 * Converts dates and Booleans to and from the service's text forms, checks barcodes and answers
 * questions about the device. The public date functions differ only in form, zone and, when
 * reading, the list of no-date texts; they go through read() or write(), which hold dateLock
 * around parse() and format(). The barcode entry points all end in validateBarcode(). The activity
 * indicator keeps its flag and handler in file-level state, and the flag is changed on the main
 * thread.
 */
#include "settings/Toolbox.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <atomic>
#include <mutex>

namespace {

// One lock for every date text made or read, as the shared formatters had.
std::mutex dateLock;

enum class Form { Full, Short };

// These texts would parse as valid dates, so read() has to filter them out before parse() sees
// them. The match is on the exact text.
const QStringList fullNoDateTexts = {QStringLiteral("1/1/1753 12:00:00 AM"),
                                     QStringLiteral("1/1/9999 12:00:00 AM"),
                                     QStringLiteral("1/1/0001 12:00:00 AM")};
// parse() wants dashes in the short form, so the slashed entry gives no date with or without this
// list; the shorter local list below therefore has the same effect.
const QStringList serviceShortNoDateTexts = {QStringLiteral("1-1-1753"), QStringLiteral("1-1-9999"),
                                             QStringLiteral("1/1/0001")};
const QStringList localShortNoDateTexts = {QStringLiteral("1-1-1753"), QStringLiteral("1-1-9999")};

// Reads 1..maxDigits ASCII digits at pos.
bool readNumber(const QString &text, qsizetype &pos, int maxDigits, int &out)
{
    // Callers pass at most 4 for maxDigits, so value cannot overflow. pos stays put when there is
    // no digit to read.
    int digits = 0;
    int value = 0;
    // isDigit() also accepts digits of other scripts; the test against 128 keeps the subtraction
    // of '0' valid.
    while (pos < text.size() && digits < maxDigits && text.at(pos).isDigit()
           && text.at(pos).unicode() < 128) {
        value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        ++digits;
    }
    out = value;
    return digits > 0;
}

bool expect(const QString &text, qsizetype &pos, QChar c)
{
    if (pos >= text.size() || text.at(pos) != c)
        return false;
    ++pos;
    return true;
}

// The month comes first: "3-5-2021" is 5 March in the short form, "3/5/2021 1:07:09 PM" in the
// full one. Any mismatch gives an invalid QDateTime; a match is read in the given zone and
// returned in UTC.
QDateTime parse(const QString &text, Form form, Qt::TimeSpec zone)
{
    qsizetype pos = 0;
    int month = 0, day = 0, year = 0;
    const QChar separator = form == Form::Full ? QLatin1Char('/') : QLatin1Char('-');
    if (!readNumber(text, pos, 2, month) || !expect(text, pos, separator)
        || !readNumber(text, pos, 2, day) || !expect(text, pos, separator)
        || !readNumber(text, pos, 4, year))
        return {};
    QTime time(0, 0);
    if (form == Form::Full) {
        int hour = 0, minute = 0, second = 0;
        if (!expect(text, pos, QLatin1Char(' ')) || !readNumber(text, pos, 2, hour)
            || !expect(text, pos, QLatin1Char(':')) || !readNumber(text, pos, 2, minute)
            || !expect(text, pos, QLatin1Char(':')) || !readNumber(text, pos, 2, second)
            || !expect(text, pos, QLatin1Char(' ')))
            return {};
        // The whole rest is taken as the marker, so trailing characters fail the comparison and
        // pos can jump to the end for the length check below.
        const QString marker = text.mid(pos).toUpper();
        pos = text.size();
        if (hour < 1 || hour > 12 || (marker != QLatin1String("AM") && marker != QLatin1String("PM")))
            return {};
        // 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
        hour = hour % 12 + (marker == QLatin1String("PM") ? 12 : 0);
        time = QTime(hour, minute, second);
        if (!time.isValid())
            return {};
    }
    // Catches leftovers in the short form, such as a fifth year digit, where readNumber() has
    // stopped.
    if (pos != text.size())
        return {};
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    const QDateTime result(date, time, zone);
    return result.isValid() ? result.toUTC() : QDateTime();
}

// An invalid date gives a null text. Midnight on 5 March 2021 becomes "03-05-2021" in the short
// form and "3/5/2021 12:00:00 AM" in the full one: only the short form pads month and day, and
// hour 0 is written as 12.
QString format(const QDateTime &date, Form form, Qt::TimeSpec zone)
{
    if (!date.isValid())
        return {};
    const QDateTime inZone = date.toTimeSpec(zone);
    const QDate d = inZone.date();
    if (form == Form::Short) {
        return QStringLiteral("%1-%2-%3")
            .arg(d.month(), 2, 10, QLatin1Char('0'))
            .arg(d.day(), 2, 10, QLatin1Char('0'))
            .arg(d.year(), 4, 10, QLatin1Char('0'));
    }
    const QTime t = inZone.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1/%2/%3 %4:%5:%6 %7")
        .arg(d.month())
        .arg(d.day())
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(hour12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QDateTime read(const QString &text, Form form, Qt::TimeSpec zone, const QStringList &noDate)
{
    if (text.isEmpty() || noDate.contains(text))
        return {};
    std::lock_guard lock(dateLock);
    return parse(text, form, zone);
}

QString write(const QDateTime &date, Form form, Qt::TimeSpec zone)
{
    std::lock_guard lock(dateLock);
    return format(date, form, zone);
}

// At the phones' own scale of 2: the window's scale follows the desktop screen it is drawn on,
// which says nothing of the phone it stands for (at 1 the large phone passed for a small one).
double screenHeightInPixels()
{
    constexpr double phoneScale = 2;
    const QSizeF size = platform::Device::screenSize();
    // The longer side is used, so a turned device gives the same figure. The heights compared
    // below are 480 * 2 = 960 and 568 * 2 = 1136.
    return qMax(size.width(), size.height()) * phoneScale;
}

std::mutex indicatorMutex;
std::function<void(bool)> indicatorHandler;
std::atomic<bool> indicatorVisible{false};

void applyIndicator(bool visible)
{
    // Set before the handler runs, so a handler that asks isNetworkActivityIndicatorVisible() sees
    // the new state.
    indicatorVisible = visible;
    std::function<void(bool)> handler;
    {
        // Only the copy is made under the lock. The handler runs without it and can install
        // another handler without a deadlock.
        std::lock_guard lock(indicatorMutex);
        handler = indicatorHandler;
    }
    if (handler)
        handler(visible);
}

int digitAt(const QString &text, qsizetype index)
{
    return text.at(index).unicode() - '0';
}

int checkDigit(int sum)
{
    // A sum of 58 gives 2; a sum of 60 gives 0, where the plain subtraction would give 10.
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

} // namespace

QDateTime Toolbox::dateWithServiceString(const QString &text)
{
    return read(text, Form::Full, Qt::UTC, fullNoDateTexts);
}

QDateTime Toolbox::dateWithServiceShortString(const QString &text)
{
    return read(text, Form::Short, Qt::UTC, serviceShortNoDateTexts);
}

QDateTime Toolbox::dateLocalWithServiceString(const QString &text)
{
    return read(text, Form::Full, Qt::LocalTime, fullNoDateTexts);
}

QDateTime Toolbox::dateLocalWithServiceStringShort(const QString &text)
{
    return read(text, Form::Short, Qt::LocalTime, localShortNoDateTexts);
}

QString Toolbox::serviceStringWithDate(const QDateTime &date)
{
    return write(date, Form::Full, Qt::UTC);
}

QString Toolbox::serviceShortStringWithDate(const QDateTime &date)
{
    return write(date, Form::Short, Qt::UTC);
}

QString Toolbox::localStringWithDate(const QDateTime &date)
{
    return write(date, Form::Full, Qt::LocalTime);
}

QString Toolbox::localShortStringWithDate(const QDateTime &date)
{
    return write(date, Form::Short, Qt::LocalTime);
}

bool Toolbox::boolFromServiceString(const QString &text)
{
    // Any other text, "1" and the empty text included, reads as false.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QVariant Toolbox::boolNumFromServiceString(const QString &text)
{
    return QVariant(boolFromServiceString(text));
}

QString Toolbox::serviceStringWithBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString Toolbox::serviceStringWithBoolNum(const QVariant &value)
{
    // An invalid variant is written as "False".
    return serviceStringWithBool(value.isValid() && value.toBool());
}

bool Toolbox::isIPad()
{
    return platform::Device::isPad();
}

bool Toolbox::isIPhone4Model()
{
    // The fuzzy comparison absorbs rounding in the floating-point screen size.
    return !isIPad() && qFuzzyCompare(screenHeightInPixels(), 960.0);
}

bool Toolbox::isIPhone5Model()
{
    return !isIPad() && qFuzzyCompare(screenHeightInPixels(), 1136.0);
}

bool Toolbox::isIPhone6ModelOrHigher()
{
    return !isIPad() && screenHeightInPixels() > 1136.0;
}

bool Toolbox::isiPad2Model()
{
    return devicePlatform().contains(QLatin1String("iPad2"));
}

QString Toolbox::devicePlatform()
{
    return platform::Device::hardwareModel();
}

qint64 Toolbox::systemVersionAsInteger()
{
    return systemVersionAsInteger(platform::Device::systemVersion());
}

qint64 Toolbox::systemVersionAsInteger(const QString &version)
{
    static const qint64 weights[] = {10000, 100, 1};
    const QStringList parts = version.split(QLatin1Char('.'));
    qint64 result = 0;
    // "9.3.5" gives 90305 and "10" gives 100000. A part that is no number counts as 0 and parts
    // after the third are ignored. Results sort like the versions as long as the second and third
    // parts stay below 100.
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        result += parts.at(i).toLongLong() * weights[i];
    return result;
}

QStringList Toolbox::currenciesList()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Currencies"), QStringLiteral("plist"));
    const auto list = platform::PropertyList::readFile(path);
    // The currencies list is a bundled resource.
    if (!list.ok() || list.value().typeId() != QMetaType::QVariantList)
        qFatal("%s", qPrintable(platform::logFormat("Can't load currenciesList at path: %@.", path)));
    // Reached only with a list, because qFatal() ends the program otherwise.
    return list.value().toStringList();
}

void Toolbox::addSkipBackupAttributeToItemAtPath(const QString &path)
{
    // A failure is only logged; the caller is not told.
    if (!platform::Paths::excludeFromBackup(path))
        platform::logf("Skip iCloud add error for path: %@", path);
}

// A null text passes, while an empty one fails as not being a number. The error is written on
// failure only, so success leaves whatever it held.
bool Toolbox::validateBarcode(const QString &text, platform::Error *error)
{
    // The assertion works in debug builds only, so the lambda below still tests the pointer.
    Q_ASSERT(error);
    auto fail = [error](qint64 code, const char *message) {
        if (error)
            *error = platform::Error(barcodeErrorDomain, code, platform::localized(QString::fromUtf8(message)));
        return false;
    };
    if (text.isNull())
        return true;
    const bool allDigits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= '0' && c.unicode() <= '9';
    });
    if (!allDigits)
        return fail(BarcodeNotANumber, "Barcode must be a number");
    if (text.size() == 12) {
        int sum = 0;
        // Positions count from 1 here but from 0 in the 13-digit branch; the first digit weighs 3
        // here and 1 there.
        for (int position = 1; position <= 11; ++position)
            sum += digitAt(text, position - 1) * (position % 2 == 1 ? 3 : 1);
        return checkDigit(sum) == digitAt(text, 11) ? true : fail(BarcodeWrongUPC, "Wrong UPC barcode");
    }
    if (text.size() == 13) {
        int sum = 0;
        // For 1234567890128 the sum is 26 + 3 * 22 = 92, so the check digit is 8.
        for (int position = 0; position <= 11; ++position)
            sum += digitAt(text, position) * (position % 2 == 0 ? 1 : 3);
        return checkDigit(sum) == digitAt(text, 12) ? true : fail(BarcodeWrongEAN13, "Wrong EAN13 barcode");
    }
    return fail(BarcodeWrongLength, "Barcode must be 12-13 digits length");
}

bool Toolbox::validateBarcodeString(const QString &text, platform::Error *error)
{
    return validateBarcode(text, error);
}

platform::Result<bool> Toolbox::validateBarcodeStringSwift(const QString &text)
{
    platform::Error error;
    const bool valid = validateBarcode(text, &error);
    // validateBarcode() fills the error on each path that returns false, so a rejected barcode
    // leaves here as an error and not as a false value.
    if (!error.isNull())
        return error;
    return valid;
}

platform::Result<bool> Toolbox::validateBarcodeText(const QString &text)
{
    return validateBarcodeStringSwift(text);
}

// On the main thread the change is complete on return; from another thread it is queued, so the
// flag may still show the old state for a while.
void Toolbox::setNetworkActivityIndicatorVisibleInMainThread(bool visible)
{
    if (platform::DispatchQueue::isMainThread())
        applyIndicator(visible);
    else
        platform::DispatchQueue::main().async([visible] { applyIndicator(visible); });
}

bool Toolbox::isNetworkActivityIndicatorVisible()
{
    return indicatorVisible;
}

void Toolbox::setNetworkActivityIndicatorHandler(std::function<void(bool)> handler)
{
    std::lock_guard lock(indicatorMutex);
    // The new handler is not told the current state and first hears of the next change. An empty
    // handler turns the calls off, while the flag is still kept.
    indicatorHandler = std::move(handler);
}

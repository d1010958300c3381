/*
 * Builds what the editor shows for one raw personal value: the value paired with its display text,
 * or none when field and value don't fit together. The makeFieldModel overloads differ by the type
 * of the value; each checks the field against small predicates and then picks the formatter.
 * Number and flag values share the same display rules, whether they arrive as a variant or as a
 * bool. The one lasting state is a price formatter per thread, rebuilt when the default locale
 * changes.
 */
#include "model/PersonalFieldValues.h"

#include "platform/foundation/Localization.h"

#include <QLocale>
#include <cmath>
#include <memory>
#include <optional>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace {

using PersonalCase = PersonalDataFieldType::Case;

// Tells floating from other types only, so a text would count as whole too. Call it after
// isNumberValue has accepted the value.
bool isWholeNumberKind(const QVariant &value)
{
    return value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

// These fields are the ones personalNumberDisplay may be asked for. A new number field must be
// added here and, unless it is shown as a price, there as well.
bool isPersonalNumberField(PersonalCase field)
{
    return field == PersonalCase::collectionNumber || field == PersonalCase::rating || field == PersonalCase::purchasePrice
        || field == PersonalCase::valuePerPrice;
}

bool isPersonalFlagField(PersonalCase field)
{
    return field == PersonalCase::invisibleToFriends || field == PersonalCase::excludeFromOnlineCollection;
}

// Categories are absent because they are held as a list and have their own overload. Date and
// display-only fields fall to the default and so get no model.
bool isPersonalTextField(PersonalCase field)
{
    switch (field) {
    case PersonalCase::group:
    case PersonalCase::location:
    case PersonalCase::notes:
    case PersonalCase::tags:
    case PersonalCase::type:
    case PersonalCase::purchaseCurrency:
    case PersonalCase::purchasePlace:
    case PersonalCase::valuePerCurrency:
    case PersonalCase::condition:
        return true;
    default:
        return false;
    }
}

QString personalFlagText(bool on)
{
    return platform::localized(on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
}

// The display text of a number field; none when the formatter writes nothing.
std::optional<QString> personalNumberDisplay(PersonalCase field, const QVariant &number)
{
    // The default branch serves the two price fields, as the callers have already ruled out fields
    // that hold no number.
    switch (field) {
    case PersonalCase::collectionNumber:
        return collectionNumberText(number);
    case PersonalCase::rating:
        return ratingText(number.toDouble());
    default:
        return priceText(number);
    }
}

// One price formatter per thread and locale; made again when the locale changes. Compared as
// locales, so a batch of thousands of prices does not build a locale name each time.
icu::NumberFormat *priceFormatter(const QLocale &locale)
{
    // Formatter and locale belong to the calling thread, so no lock is needed and the returned
    // pointer must not be handed to another thread. It also becomes invalid when a later call on
    // the same thread sees a new locale.
    thread_local std::optional<QLocale> madeFor;
    thread_local std::unique_ptr<icu::NumberFormat> formatter;
    if (!madeFor || *madeFor != locale) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale(locale.name().toUtf8().constData());
        formatter.reset(icu::NumberFormat::createInstance(icuLocale, UNUM_DECIMAL, status));
        if (U_FAILURE(status))
            formatter.reset();
        if (formatter) {
            formatter->setGroupingUsed(false);
            formatter->setMinimumFractionDigits(0);
            formatter->setMaximumFractionDigits(2);
            // Halves go to the even neighbour: 0.125 is shown as 0.12 and 0.375 as 0.38.
            formatter->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
        }
        // Set after a failure as well, so a locale ICU can't serve is not tried again on each
        // price; null is returned until the locale changes.
        madeFor = locale;
    }
    return formatter.get();
}

} // namespace

// Flags count as numbers here but not in isIntegerValue. Code that must tell a flag from the
// number 1 has to test the type itself.
bool isNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isIntegerValue(value);
    }
}

// The match is on the exact stored type: a numeric text, or an integer stored as Short or Long, is
// not accepted.
bool isIntegerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

std::optional<QString> priceText(const QVariant &number)
{
    if (!isNumberValue(number))
        return std::nullopt;
    // The default locale is read on each call, so a change of language or region shows in the next
    // price.
    icu::NumberFormat *formatter = priceFormatter(QLocale());
    if (!formatter)
        return std::nullopt;
    icu::UnicodeString text;
    if (isWholeNumberKind(number)) {
        // Whole numbers go to ICU as 64-bit integers, because a double would lose digits above
        // 2^53.
        formatter->format(int64_t(number.toLongLong()), text);
    } else {
        const double value = number.toDouble();
        // ICU would write a text for infinity or for a value that is no number; neither is a
        // price, so none is returned.
        if (!std::isfinite(value))
            return std::nullopt;
        formatter->format(value, text);
    }
    if (text.isEmpty())
        return std::nullopt;
    // ICU and Qt both hold UTF-16.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString collectionNumberText(const QVariant &number)
{
    if (!isNumberValue(number))
        return {};
    if (isWholeNumberKind(number))
        return QString::number(number.toLongLong());
    return QLocale::c().toString(number.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QString ratingText(double rating)
{
    // The step through float matters for halves: 0.15 as a double lies just below 0.15 and would
    // print "0.1", while the nearest float lies just above it.
    return QString::asprintf("%.1f", double(float(rating)));
}

std::optional<PersonalDataFieldModel<QString>> makeFieldModel(PersonalDataFieldType fieldType,
                                                              const std::optional<QString> &value,
                                                              const std::optional<QString> &displayTitle)
{
    if (!value || !isPersonalTextField(fieldType.value()))
        return std::nullopt;
    // A group is shown under the title the caller passes, not under its raw value, so without a
    // title there is no model. The lower-case raw value becomes the third part: "Movies" gives
    // "movies".
    if (fieldType == PersonalCase::group) {
        if (!displayTitle)
            return std::nullopt;
        return PersonalDataFieldModel<QString>{*value, *displayTitle, value->toLower()};
    }
    return PersonalDataFieldModel<QString>{*value, *value, std::nullopt};
}

std::optional<PersonalDataFieldModel<QVariant>> makeFieldModel(PersonalDataFieldType fieldType,
                                                               const std::optional<QVariant> &value,
                                                               const std::optional<QString> &)
{
    if (!value || !isNumberValue(*value))
        return std::nullopt;
    const PersonalCase field = fieldType.value();
    if (isPersonalFlagField(field)) {
        // Comparing as double lets an integer 1, a floating 1.0 and true all switch the flag on,
        // while 2 or 0.5 gives no model.
        const double number = value->toDouble();
        if (number != 1.0 && number != 0.0)
            return std::nullopt;
        return PersonalDataFieldModel<QVariant>{*value, personalFlagText(number == 1.0), std::nullopt};
    }
    if (!isPersonalNumberField(field))
        return std::nullopt;
    // A flag passed for a number field is the number 1 or 0.
    const QVariant number = value->typeId() == QMetaType::Bool ? QVariant(qint64(value->toBool() ? 1 : 0)) : *value;
    const std::optional<QString> display = personalNumberDisplay(field, number);
    if (!display)
        return std::nullopt;
    // The model keeps the value as it was passed, even a flag; only the shown text uses the
    // converted number. A rating of 8 is shown as "8.0" and still holds the 8.
    return PersonalDataFieldModel<QVariant>{*value, *display, std::nullopt};
}

std::optional<PersonalDataFieldModel<QStringList>> makeFieldModel(PersonalDataFieldType fieldType,
                                                                  const std::optional<QStringList> &value,
                                                                  const std::optional<QString> &)
{
    if (!value || fieldType != PersonalCase::categories)
        return std::nullopt;
    // An empty list still gives a model, with empty text. Only a missing list gives none.
    return PersonalDataFieldModel<QStringList>{*value, value->join(QStringLiteral(", ")), std::nullopt};
}

std::optional<PersonalDataFieldModel<bool>> makeFieldModel(PersonalDataFieldType fieldType,
                                                           const std::optional<bool> &value,
                                                           const std::optional<QString> &)
{
    if (!value)
        return std::nullopt;
    const PersonalCase field = fieldType.value();
    if (isPersonalFlagField(field))
        return PersonalDataFieldModel<bool>{*value, personalFlagText(*value), std::nullopt};
    if (!isPersonalNumberField(field))
        return std::nullopt;
    // The flag is turned into a number first so that it follows the field's number format: true
    // reads "1.0" as a rating and "1" as a collection number.
    const std::optional<QString> display = personalNumberDisplay(field, QVariant(qint64(*value ? 1 : 0)));
    if (!display)
        return std::nullopt;
    return PersonalDataFieldModel<bool>{*value, *display, std::nullopt};
}

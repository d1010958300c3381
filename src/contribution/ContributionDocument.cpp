/*
 * Turns chosen field values of a record into the XML of a contribution. For each key, build() asks
 * the record for the data type and valueElement() converts the stored value, led by the entry key
 * or value kind the record names. The resulting elements stay unnamed until build() knows which
 * place they fill and appends them to a small skeleton. A stored value of the wrong type mostly
 * becomes an empty text or drops its pair; it does not make build() fail.
 */
#include "contribution/ContributionDocument.h"

#include "contribution/ContributionDataType.h"
#include "contribution/XMLBuilderDocument.h"
#include "contribution/XMLElementWrapper.h"
#include "model/CollectionItem.h"
#include "service/ServiceConfiguration.h"
#include "settings/Toolbox.h"

#include <QLocale>
#include <cmath>

namespace {

// One key's contribution; the value element has no name until build() assigns its place.
struct Pair {
    QString dataType;
    XMLBuilderElement value;
};

QString textOf(const QVariant &value)
{
    // Strict on purpose of type: a stored number 5 gives an empty text here, where toString()
    // alone would give "5".
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The entry texts of a list field joined by "|"; empty unless the value is a list of maps.
QString joinedEntries(const QVariant &stored, const QString &entryKey)
{
    if (stored.typeId() != QMetaType::QVariantList)
        return {};
    QStringList pieces;
    for (const QVariant &entry : stored.toList()) {
        // One entry that is not a map empties the whole text, not just its own piece. An entry
        // without a text under the key leaves an empty piece, so "Drama" followed by such an entry
        // gives "Drama|".
        if (entry.typeId() != QMetaType::QVariantMap)
            return {};
        pieces.append(textOf(entry.toMap().value(entryKey)));
    }
    return pieces.join(QLatin1Char('|'));
}

// The value element of one key, or none when the key makes no pair (a date without a number).
std::optional<XMLBuilderElement> valueElement(const CollectionItem &item, const QString &key)
{
    const QVariant stored = item.data().value(key);
    // The entry key is asked for first, so a list field's value kind is never looked at.
    if (const auto entryKey = item.getValueKeyForKey(key))
        return XMLBuilderElement(QString(), joinedEntries(stored, *entryKey));

    // A raw value outside the enum is treated as plain text.
    const auto kind = contributionDataTypeFromRaw(item.getValueTypeForKey(key))
                          .value_or(ContributionDataType::stringValue);
    switch (kind) {
    case ContributionDataType::dateValue:
        // Without a number there is no pair at all, so a later key can move up into this place.
        if (!ContributionDocument::isNumber(stored))
            return std::nullopt;
        // Rounding down differs from cutting off for dates before 1970: -0.5 becomes second -1,
        // not 0.
        return XMLBuilderElement(QString(), Toolbox::localShortStringWithDate(QDateTime::fromSecsSinceEpoch(
                                                qint64(std::floor(stored.toDouble())))));
    case ContributionDataType::boolValue:
        // A missing value or a text counts as false; only a non-zero number or a true Bool counts
        // as true.
        return XMLBuilderElement(QString(), Toolbox::serviceStringWithBool(ContributionDocument::isNumber(stored)
                                                                           && stored.toDouble() != 0));
    case ContributionDataType::numberValue:
        return XMLBuilderElement(QString(), ContributionDocument::numberText(stored));
    case ContributionDataType::customValue:
        return XMLBuilderElement(QString(), item.getCustomValueForKey(key));
    case ContributionDataType::customNodeElement: {
        // The outer element only collects the children; with no wrappers it stays empty but still
        // makes a pair.
        XMLBuilderElement element{QString()};
        for (const XMLElementWrapper &wrapper : item.getCustomNodeElementForKey(key))
            element.addChild(wrapper.xmlElement());
        return element;
    }
    case ContributionDataType::stringValue:
        break;
    }
    return XMLBuilderElement(QString(), textOf(stored));
}

} // namespace

bool ContributionDocument::isNumber(const QVariant &value)
{
    // The test is on the stored type, so the text "12" is not a number, while a Bool is one. The
    // boolean fields above depend on Bool being accepted.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString ContributionDocument::numberText(const QVariant &value)
{
    if (!isNumber(value))
        return {};
    // Integer types and Bool skip the floating-point path; true gives "1".
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return QString::number(value.toLongLong());
    const double number = value.toDouble();
    // Whole doubles lose their decimal point, 1995.0 becoming "1995". Below 1e15 the cast to
    // qint64 is exact and cannot overflow; the finite check keeps infinities and NaN away from it.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    // The C locale keeps the decimal separator a point whatever the user's language: 7.5 gives
    // "7.5".
    return QLocale::c().toString(number, 'g', QLocale::FloatingPointShortest);
}

platform::Result<QByteArray> ContributionDocument::build(const CollectionItem &item, const QStringList &keys,
                                                         const std::optional<QString> &userMessage)
{
    QList<Pair> pairs;
    for (const QString &key : keys) {
        const auto dataType = item.getDataTypeForKey(key);
        // Checked for all keys, even those past the two places, so a third key without a data type
        // still fails the whole document.
        if (!dataType)
            return platform::Error(QStringLiteral("Contribution"), 3,
                                   QStringLiteral("Can't find data type for key: %1").arg(key));
        if (auto value = valueElement(item, key))
            pairs.append({*dataType, *value});
    }

    auto document = XMLBuilderDocument::fromSkeleton(
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><Contribution/>"));
    if (!document)
        return document.error();
    XMLBuilderDocument &doc = document.value();
    // The value elements are named after the place they fill, whatever the key's position.
    for (int i = 0; i < 2; ++i) {
        // The first place has no number and the second has 2: DataType and DataValue, then
        // DataType2 and DataValue2.
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        // A place with no pair is still written, with empty elements. With one pair, DataType2 and
        // DataValue2 are present but empty.
        XMLBuilderElement value = i < pairs.size() ? pairs[i].value : XMLBuilderElement(QString());
        value.setName(QStringLiteral("DataValue") + suffix);
        doc.appendToRoot(XMLBuilderElement(QStringLiteral("DataType") + suffix, i < pairs.size() ? pairs[i].dataType : QString()));
        doc.appendToRoot(value);
    }
    doc.appendToRoot(XMLBuilderElement(QStringLiteral("UserMessage"), userMessage.value_or(QString())));
    const QString client = ServiceConfiguration::clientText();
    const QString version = ServiceConfiguration::appVersion();
    // The element is left out unless both parts are known, so it never holds half a text.
    if (!client.isEmpty() && !version.isEmpty())
        doc.appendToRoot(XMLBuilderElement(QStringLiteral("Client"), client + QLatin1Char(' ') + version));
    return doc.data();
}

/*
 * Turns the personal fields of one record into the XML body of an upload. The first step picks the
 * section of a resource table that fits the record's kind and converts the listed fields to the
 * service's text forms, giving a map from XML key to text or to a list. The second step writes
 * such a map under one root element and needs the record no more. No state is kept between calls.
 */
#include "model/PersonalDataUpload.h"

#include "model/CollectionItem.h"
#include "platform/foundation/PropertyList.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QSet>
#include <libxml/tree.h>
#include <memory>

namespace {

// The returned name must match a key of the resource table: a section that is absent there reads
// as an empty list, and nothing is uploaded for the record. Kinds without a case of their own
// share the disc section.
QString sectionFor(const CollectionItem &item)
{
    switch (item.itemType()) {
    case CollectionItemType::TVSeries: return QStringLiteral("serieItemKeys");
    case CollectionItemType::Episode: return QStringLiteral("episodeItemKeys");
    case CollectionItemType::Movie: return QStringLiteral("movieItemKeys");
    default: return QStringLiteral("discItemKeys");
    }
}

// "-1" stands for no value: it is given for a missing value and for whatever falls below 1 once
// the fraction is cut, so 0.5 becomes "-1" too. Floating numbers and numeric texts keep up to 15
// significant digits ("12.50" becomes "12.5"); other types are written as whole numbers.
QString numberText(const QVariant &v)
{
    const double number = v.toDouble();
    if (!v.isValid() || qint64(number) < 1)
        return QStringLiteral("-1");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::QString)
        return QString::number(number, 'g', 15);
    return QString::number(v.toLongLong());
}

// The pointer is valid only while `bytes` lives. A temporary passed here lasts until the end of
// the full call expression, long enough for libxml2 to copy the text.
const xmlChar *xml(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

} // namespace

QString PersonalDataUpload::serviceStringWithDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The hour runs from 1 to 12 with AM or PM: 14:07:09 UTC on 5 March 2024 gives "3/5/2024
    // 2:07:09 PM". The fixed locale keeps the text the same under each user's settings.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date.toUTC(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QVariantMap PersonalDataUpload::personalDataToUpload(const CollectionItem &item, const std::optional<QStringList> &keys)
{
    QVariantMap result;
    const auto resource = platform::PropertyList::readResource(QStringLiteral("PersonalKeysToUpload"));
    // An unreadable table gives an empty map, which a caller can't tell from a record with nothing
    // to send.
    if (!resource.ok())
        return result;
    const QVariantList entries = resource.value().toMap().value(sectionFor(item)).toList();
    const QVariantMap data = item.data();
    for (const QVariant &e : entries) {
        const QVariantMap entry = e.toMap();
        const QString field = entry.value(QStringLiteral("dbField")).toString();
        const QString xmlKey = entry.value(QStringLiteral("xmlKey")).toString();
        if (xmlKey.isEmpty())
            continue;
        // With a key filter, a field without a value is left out. Without one it goes on and gets
        // the placeholder of its type, such as "-1" or "False".
        if (keys && (!keys->contains(field) || !data.value(field).isValid()))
            continue;
        const QString type = entry.value(QStringLiteral("type")).toString();
        const QVariant v = data.value(field);
        // This empty text remains for an unknown type and for an array entry that names no sub
        // key.
        QVariant out = QString(QLatin1String(""));
        if (type == QLatin1String("numb") || type == QLatin1String("float")) {
            out = numberText(v);
        } else if (type == QLatin1String("text")) {
            out = v.typeId() == QMetaType::QString ? v.toString() : QString(QLatin1String(""));
        } else if (type == QLatin1String("date")) {
            // Dates are stored as seconds since 1970, while Qt takes milliseconds. Zero, negative
            // and missing values give the far date in the year 9999 instead.
            const double seconds = v.toDouble();
            out = seconds > 0 ? serviceStringWithDate(QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC))
                              : QStringLiteral("1/1/9999 12:00:00 AM");
        } else if (type == QLatin1String("bool")) {
            out = serviceStringWithBool(v.toBool());
        } else if (type == QLatin1String("array")) {
            const QString joinedKey = entry.value(QStringLiteral("dbFieldJoined")).toString();
            const QString subField = entry.value(QStringLiteral("dbSubField")).toString();
            const QString subKey = entry.value(QStringLiteral("xmlSubKey")).toString();
            if (!subKey.isEmpty()) {
                QVariantList items;
                // The list of maps comes first. The joined text is read only when the entry names
                // no sub field or the list itself is missing.
                if (!subField.isEmpty() && v.isValid()) {
                    for (const QVariant &element : v.toList()) {
                        const QVariant sub = element.toMap().value(subField);
                        if (sub.isValid())
                            items.append(QVariantMap{{subKey, sub.toString()}});
                    }
                } else if (!joinedKey.isEmpty() && data.value(joinedKey).isValid()) {
                    QStringList names = data.value(joinedKey).toString().split(kListSeparator);
                    // Repeated names are sent once, at their first position.
                    names.removeDuplicates();
                    for (const QString &name : names)
                        items.append(QVariantMap{{subKey, name}});
                }
                out = items;
            }
        }
        result.insert(xmlKey, out);
    }
    return result;
}

QByteArray PersonalDataUpload::personalDataXMLRepWithServiceId(const QVariantMap &map, const QString &serviceId,
                                                               const QString &idKey)
{
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(xmlNewDoc(BAD_CAST "1.0"), &xmlFreeDoc);
    doc->standalone = 0; // declared standalone="no"
    // The document owns its root and the nodes below it once the root is set, so freeing the
    // document frees the whole tree, and no node is freed by hand.
    xmlNodePtr root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "PersonalData", nullptr);
    xmlDocSetRootElement(doc.get(), root);
    xmlNewProp(root, xml(idKey.toUtf8()), xml(serviceId.toUtf8()));
    // QVariantMap iterates in key order, so the elements come out sorted by XML key, not in the
    // order of the table.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        if (it.value().typeId() == QMetaType::QVariantList) {
            xmlNodePtr element = xmlNewChild(root, nullptr, xml(name), nullptr);
            for (const QVariant &entry : it.value().toList()) {
                const QVariantMap one = entry.toMap();
                for (auto sub = one.constBegin(); sub != one.constEnd(); ++sub)
                    xmlNewTextChild(element, nullptr, xml(sub.key().toUtf8()), xml(sub.value().toString().toUtf8()));
            }
        } else {
            // xmlNewTextChild takes raw text and escapes characters such as & on output.
            // xmlNewChild would expect content that is already escaped; above it is used only
            // without content.
            xmlNewTextChild(root, nullptr, xml(name), xml(it.value().toString().toUtf8()));
        }
    }
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &buffer, &size, "UTF-8", 0);
    // The bytes are copied before the libxml2 buffer is released with its own xmlFree.
    QByteArray bytes(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return bytes;
}

#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class CollectionItem;

// The personal fields of a record as the service's upload document: first a map from XML key to
// text (or to a list of one-entry maps) driven by the resource "PersonalKeysToUpload", then the
// XML document with the root element PersonalData.
class PersonalDataUpload {
public:
    // `keys` none takes every field of the kind's section; with keys, only listed fields that
    // have a value.
    static QVariantMap personalDataToUpload(const CollectionItem &item, const std::optional<QStringList> &keys);
    static QByteArray personalDataXMLRepWithServiceId(const QVariantMap &map, const QString &serviceId,
                                                      const QString &idKey);

    // "M/d/yyyy h:mm:ss a" in US English, UTC; "True" / "False".
    static QString serviceStringWithDate(const QDateTime &date);
    static QString serviceStringWithBool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <libxml/xmlstring.h>
#include <memory>

// The title document of a user-made disc title: the form's values (field tag -> value) as the
// XML text the service takes with "UploadPersonalTitleDataAndCovers". Children of "Title" come
// in a fixed order, so the same values always give the same bytes.
namespace CreateTitleDocument {

struct XmlFree {
    void operator()(::xmlChar *buffer) const;
};
using XmlText = std::unique_ptr<::xmlChar, XmlFree>;

// Element name -> value, in the order they are written; only the values that are set.
QList<QPair<QString, QVariant>> xmlTagsDict(const QVariantMap &dataToSend);
// The text as a zero-terminated UTF-8 buffer that went through libxml2's input conversion;
// null (logged) when the conversion fails. A null text is a programming error and stops.
XmlText xmlChar(const QString &text);
QByteArray xmlData(const QVariantMap &dataToSend);

} // namespace CreateTitleDocument

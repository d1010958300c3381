// The record's side of the contribution document that lives with the document: the element
// hook every kind that sends elements overrides, and the document of a record's keys.
#include "model/CollectionItem.h"

#include "contribution/ContributionDocument.h"
#include "contribution/XMLElementWrapper.h"

QList<XMLElementWrapper> CollectionItem::getCustomNodeElementForKey(const QString &) const
{
    // Every record class overrides it; only a new class that forgot to reaches here.
    qFatal("Not implemented in base class: getCustomNodeElement");
}

platform::Result<QByteArray> CollectionItem::contributionDataXMLRepresentation(
    const QStringList &keys, const std::optional<QString> &userMessage) const
{
    return ContributionDocument::build(*this, keys, userMessage);
}

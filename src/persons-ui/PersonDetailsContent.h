#pragma once

#include "model/CollectionItem.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// What the person screen shows of a person: the collection's titles crediting the person and
// what the title service knows of the person.
namespace PersonDetailsContent {

// The collection's titles whose persons' names contain `name`, under the parental limits and
// without connected titles, by conclusive sort title (plain comparison). Blocking: the
// catalogue's queue runs the search. Empty when the search failed.
CollectionItemList collectionItemsForPerson(const QString &name);

// The second detail of a title row: the role the person plays, then "Director", "Writer" and
// "Producer" for the kinds of credit, localized and joined by ", ".
QString creditText(const CollectionItem &item);
// The first detail: the production year of a disc title or movie, a series' network.
QString firstDetailText(const CollectionItem &item);

// "LoadPersonByName", silent. `done` gets the reply ("Photo", "Biography", each only when not
// empty), or none when the request failed; on the main thread, and never once `target` is gone.
void loadPersonByName(const QString &name, QObject *target, std::function<void(const std::optional<QVariantMap> &)> done);

} // namespace PersonDetailsContent

#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Queries of the forced rebuild of the catalogue.
namespace CatalogueRepair {
// Some service id occurs more than once among the titles; none when the query failed.
std::optional<bool> hasDuplicateServiceIds();
// The titles that exist only on this device ("OFFLINE..."), which a rebuild from the service
// could not bring back: their table ("disc_items", "movie_items", "serie_items") and id.
QList<QPair<QString, QString>> offlineTitles();
} // namespace CatalogueRepair

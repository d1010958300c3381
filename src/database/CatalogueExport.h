#pragma once

#include <QList>
#include <QVariantMap>

class VOVovazuduZeridav;

// The collection export: every disc title, movie and TV series as a plain list and as a CSV file.
class CatalogueExport {
public:
    explicit CatalogueExport(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueExport(const CatalogueExport &) = delete;
    CatalogueExport &operator=(const CatalogueExport &) = delete;

    // The export rows of one kind (1 disc titles, 2 TV series, 4 movies; another value stops the
    // program) in query order: result column name to text, a null column the empty text.
    QList<QVariantMap> generateExportCollectionItemsInfoFor(quint64 collectionItemType);
    // "csv" and "txt": the CSV file and the plain list of every title, sorted by title, UTF-8.
    QVariantMap generateExportData();

private:
    VOVovazuduZeridav &m_catalogue;
};

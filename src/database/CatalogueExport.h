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

    QList<QVariantMap> generateExportCollectionItemsInfoFor(quint64 collectionItemType);
    QVariantMap generateExportData();

private:
    VOVovazuduZeridav &m_catalogue;
};

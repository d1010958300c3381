#pragma once

#include <QtGlobal>

class VOVovazuduZeridav;

// The collection's counts: the titles of the collection query, of the published list, and the persons.
class CatalogueCounts {
public:
    explicit CatalogueCounts(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueCounts(const CatalogueCounts &) = delete;
    CatalogueCounts &operator=(const CatalogueCounts &) = delete;

    qint64 getCollectionItemsCount();
    qint64 getCollectionItemsQueueCount();
    void getItemsCount(qint64 *itemsCount, qint64 *personsCount);

private:
    VOVovazuduZeridav &m_catalogue;
};

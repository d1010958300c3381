#pragma once

#include <QtGlobal>

class VOVovazuduZeridav;

// The collection's counts: the titles of the collection query, of the published list, and the persons.
class CatalogueCounts {
public:
    explicit CatalogueCounts(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueCounts(const CatalogueCounts &) = delete;
    CatalogueCounts &operator=(const CatalogueCounts &) = delete;

    // Titles of the collection query with default options; the sum so far when a count fails.
    qint64 getCollectionItemsCount();
    qint64 getCollectionItemsQueueCount();
    // -1 for a count that is switched off ("ShowTitlesCount", "ShowPersonsCount") or failed.
    void getItemsCount(qint64 *itemsCount, qint64 *personsCount);

private:
    VOVovazuduZeridav &m_catalogue;
};

#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class CatalogueCollectionList;
class CollectionItem;
class VOVovazuduZeridav;

// The local title search: titles of the catalogue whose own texts, or whose persons' names,
// contain a text. The titles' fields come from the rows the catalogue holds for its lists, so a
// search reads only the titles changed since the last.
class CatalogueSearch {
public:
    CatalogueSearch(VOVovazuduZeridav &catalogue, CatalogueCollectionList &heldRows)
        : m_catalogue(catalogue), m_heldRows(heldRows)
    {
    }
    CatalogueSearch(const CatalogueSearch &) = delete;
    CatalogueSearch &operator=(const CatalogueSearch &) = delete;

    // New disc title, series and movie records whose searchable texts (or, searching in person
    // names, whose persons' names) contain the text, through "search-by-string-query" or
    // "search-by-person-query". The empty text finds every title. None when a statement failed.
    std::optional<QList<std::shared_ptr<CollectionItem>>>
    getCollectionItemsForSearchString(const QString &searchString, bool searchInPersonNames, bool checkParentalRating,
                                      bool filterConnectedItems = false);

private:
    VOVovazuduZeridav &m_catalogue;
    CatalogueCollectionList &m_heldRows;
};

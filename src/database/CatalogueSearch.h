#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class VOVovazuduZeridav;
class CollectionItem;

// The local title search: titles of the catalogue whose own texts, or whose persons' names,
// contain a text.
class CatalogueSearch {
public:
    explicit CatalogueSearch(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueSearch(const CatalogueSearch &) = delete;
    CatalogueSearch &operator=(const CatalogueSearch &) = delete;

    std::optional<QList<std::shared_ptr<CollectionItem>>>
    getCollectionItemsForSearchString(const QString &searchString, bool searchInPersonNames, bool checkParentalRating,
                                      bool filterConnectedItems);

private:
    VOVovazuduZeridav &m_catalogue;
};

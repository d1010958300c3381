#pragma once

#include <QList>
#include <memory>

class CollectionItem;
class VOVovazuduZeridav;

// The list's check marks and the stored favourite flag: the checked and favourite titles of the
// published list, the favourites filter, and storing the flag for every checked title.
class CatalogueFavourites {
public:
    explicit CatalogueFavourites(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueFavourites(const CatalogueFavourites &) = delete;
    CatalogueFavourites &operator=(const CatalogueFavourites &) = delete;

    // List check mark 1, each once, in list order.
    QList<std::shared_ptr<CollectionItem>> checkedItems();
    // Stored favourite flag 1, each once.
    QList<std::shared_ptr<CollectionItem>> favouriteItems();
    bool favouritesFilterEnabled();
    void toggleFavouritesFilter();
    void addToFavouritesCheckedItems() { updateCheckedItemsWithFavouritesValue(true); }
    void removeFromFavouritesCheckedItems() { updateCheckedItemsWithFavouritesValue(false); }
    // Stores the favourite flag of every checked title; the records in memory keep theirs until
    // the next rebuild.
    void updateCheckedItemsWithFavouritesValue(bool favourite);
    void checkAllItems();
    void uncheckAllItems();

private:
    VOVovazuduZeridav &m_catalogue;
};

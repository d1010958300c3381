#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QStringList>

class FVNetworkManager;
class VOVovazuduZeridav;
class UserDefaultsManager;

// What an add-to-collection task works with: the synchroniser, the catalogue, the settings
// store, and the records to add in their order.
struct AddToCollectionOperationOptions {
    FVNetworkManager *networkManager = nullptr;
    VOVovazuduZeridav *databaseManager = nullptr;
    UserDefaultsManager *userDefaultsManager = nullptr;
    CollectionItemList collectionItems;

    // The service ids in order, joined by "-"; records without one are left out.
    QString optionsHash() const
    {
        QStringList ids;
        for (const auto &item : collectionItems) {
            if (item && !item->serviceId().isEmpty())
                ids.append(item->serviceId());
        }
        return ids.join(u'-');
    }
};

// Success of an add carries nothing.
struct AddToCollectionOperationResult {};

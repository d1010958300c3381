#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// The service's answer to a contribution of a user-created disc title.
class ContributeUserCreatedItemResponseModel {
public:
    // One contributed title: its change dates (seconds since 1970) and ids.
    struct ItemData {
        std::optional<double> dataChanged;
        std::optional<double> coversChanged;
        std::optional<double> personalDataChanged;
        std::optional<QString> offlineID;
        std::optional<QString> webServiceID;
        std::optional<QString> titleID;
        qint64 collectionID = 0;
        std::optional<QString> timeStamp;
        std::optional<QString> additionDetails;
        std::optional<QString> message;
    };

    struct ResponseData {
        qint64 points = 0;
        qint64 bonus = 0;
        std::optional<QString> timeStamp;
        std::optional<QString> status;
        std::optional<QString> message;
        bool confirmationRequired = false;
        QList<ItemData> itemsData;
    };
};

Q_DECLARE_METATYPE(ContributeUserCreatedItemResponseModel::ResponseData)

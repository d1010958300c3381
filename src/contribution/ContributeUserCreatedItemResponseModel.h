#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// The outcome of a contribution of a user-created disc title: the service's answer, or the
// error of the step that ended the contribution. Exactly one of the two is present.
class ContributeUserCreatedItemResponseModel {
public:
    // One title the reply names: its change dates (seconds since 1970) and ids. A field the
    // reply leaves out is none.
    struct ItemData {
        std::optional<double> dataChanged;
        std::optional<double> coversChanged;
        std::optional<double> personalDataChanged;
        std::optional<QString> offlineID;
        std::optional<QString> webServiceID;
        std::optional<QString> titleID;
        std::optional<qint64> collectionID;
        std::optional<QString> timeStamp;
        std::optional<QString> additionDetails;
        std::optional<QString> message;
    };

    // The reply's totals and message. A count the reply leaves out is none; an absent
    // "ConfirmationRequired" reads false.
    struct ResponseData {
        std::optional<qint64> points;
        std::optional<qint64> bonus;
        std::optional<QString> timeStamp;
        std::optional<QString> status;
        std::optional<QString> message;
        bool confirmationRequired = false;
        std::optional<qint64> userPoints;
        QList<ItemData> itemsData;
    };

    ContributeUserCreatedItemResponseModel(std::optional<ResponseData> responseData,
                                           std::optional<platform::Error> error)
        : m_responseData(std::move(responseData)), m_error(std::move(error))
    {
    }

    const std::optional<ResponseData> &responseData() const { return m_responseData; }
    const std::optional<platform::Error> &error() const { return m_error; }

    // The reply's message, then two line breaks and each title's non-empty message.
    QString joinedMessages() const
    {
        if (!m_responseData)
            return {};
        QString text = m_responseData->message.value_or(QString());
        for (const ItemData &item : m_responseData->itemsData) {
            if (item.message && !item.message->isEmpty())
                text += QStringLiteral("\n\n") + *item.message;
        }
        return text;
    }

private:
    std::optional<ResponseData> m_responseData;
    std::optional<platform::Error> m_error;
};

Q_DECLARE_METATYPE(ContributeUserCreatedItemResponseModel::ResponseData)

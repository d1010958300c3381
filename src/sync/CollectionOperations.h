#pragma once

#include "model/CollectionItem.h"
#include "sync/ContributionOperationRun.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class FVNetworkManager;
class FVNetworkOperation;
class PosterModel;

// The operations that change the user's collection on the service for one stored item: the
// removal, personal data, contributions, country and language, the poster choice and the user's
// own version of a title. Made, not queued.
class CollectionOperations {
public:
    explicit CollectionOperations(FVNetworkManager &manager) : m_manager(manager) {}
    CollectionOperations(const CollectionOperations &) = delete;
    CollectionOperations &operator=(const CollectionOperations &) = delete;

    std::shared_ptr<FVNetworkOperation> removeFromCollectionOperationForItem(const CollectionItemPtr &item);
    std::shared_ptr<FVNetworkOperation> uploadToCollectionPersonalDataOperationForItem(
        const CollectionItemPtr &item, const std::optional<QStringList> &keys);
    std::shared_ptr<FVNetworkOperation> contributeToCollectionDataOperationForItem(const CollectionItemPtr &item,
                                                                                  const QStringList &keys,
                                                                                  const std::optional<QString> &userMessage);
    std::shared_ptr<FVNetworkOperation> contributeToCollectionCoversOperationForItem(
        const CollectionItemPtr &item, const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
        const QVariantMap &params);
    std::shared_ptr<FVNetworkOperation> updateInCollectionOperationForItem(const CollectionItemPtr &item,
                                                                          bool languageData, bool countryData);
    std::shared_ptr<FVNetworkOperation> updateMovieUserSelectedImageOperationForMovieItem(
        const CollectionItemPtr &movie, const PosterModel &poster, const QString &pictureType);
    std::shared_ptr<FVNetworkOperation> updateSerieUserSelectedImageOperation(const CollectionItemPtr &serie,
                                                                             const PosterModel &poster,
                                                                             const QString &pictureType);
    // `onStop` hears the outcome (an error or none) and the title's id as the stop reports them.
    std::shared_ptr<FVNetworkOperation> uploadPersonalTitleDataOperationForItem(
        const CollectionItemPtr &item, const QImage &evidenceImage, const std::optional<QString> &userMessage,
        ContributionOperationRun::StopObserver onStop = {});

private:
    FVNetworkManager &m_manager;
};

#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CollectionOperations;
class FVNetworkManager;
class FVNetworkOperation;
class PosterModel;

// The requests through which screens ask for one or a few stored titles to be carried to the
// service or reloaded from it. Each checks its arguments, refuses while a whole-collection job
// runs and queues operations made for copies, so worker threads never touch a screen's record.
class ItemRequests {
public:
    explicit ItemRequests(FVNetworkManager &manager) : m_manager(manager) {}
    ItemRequests(const ItemRequests &) = delete;
    ItemRequests &operator=(const ItemRequests &) = delete;

    void removeCollectionItems(const CollectionItemList &items);
    // Reloads data, personal data, episodes and covers.
    void reloadCollectionItems(const CollectionItemList &items);
    void reloadCollectionItems(const CollectionItemList &items, const QVariantMap &params, bool checkSyncState = true,
                               bool silent = false);
    // False when nothing was queued (busy, or every record skipped): no stop will follow.
    bool uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemPtr &item)
    {
        return uploadPersonalDataKeys(keys, CollectionItemList{item});
    }
    bool uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemList &items);
    void contributeDataKeys(const QStringList &keys, const CollectionItemPtr &item,
                            const std::optional<QString> &userMessage);
    void contributeFrontCover(const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
                              const CollectionItemPtr &item, const QVariantMap &params);
    void updateCountryData(bool countryData, bool languageData, const CollectionItemPtr &item);
    // The completion runs on the main queue once the operation has finished, whatever its outcome.
    // False when nothing was queued (busy, or an id or the picture type missing): no completion
    // will come.
    bool updateMovieUserSelectedImageForMovieItem(const CollectionItemPtr &movie, const PosterModel &poster,
                                                  const QString &pictureType, std::function<void()> completion);
    bool updateSerieUserSelectedImage(const CollectionItemPtr &serie, const PosterModel &poster,
                                      const QString &pictureType, std::function<void()> completion);
    void addToCollectionConnectedMovieItemForDiscItem(const CollectionItemPtr &disc);
    // A user's own version of a stored title as personal data of the copy (type 8). The
    // completion runs on the main queue with the outcome (none on success) and the title's
    // service id as the service left it, also when the request is refused (then with
    // FVNetworkManager's not-queued or busy error) or the operation cancelled (its cancelled
    // error).
    using PersonalTitleCompletion =
        std::function<void(const std::optional<platform::Error> &error, const QString &serviceId)>;
    void uploadPersonalTitleDataAndCovers(const CollectionItemPtr &item, const QImage &evidenceImage,
                                          const std::optional<QString> &userMessage,
                                          PersonalTitleCompletion completion);

private:
    // The two poster requests share their checks and queueing.
    using PosterOperationFactory = std::shared_ptr<FVNetworkOperation> (CollectionOperations::*)(
        const CollectionItemPtr &, const PosterModel &, const QString &);
    bool requestPosterChoice(const CollectionItemPtr &item, const PosterModel &poster, const QString &pictureType,
                             std::function<void()> completion, const char *refusal, PosterOperationFactory factory);

    FVNetworkManager &m_manager;
};

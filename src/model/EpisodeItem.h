#pragma once

#include "model/CollectionItem.h"

#include <mutex>

class SerieItem;

// The record of one episode of a series, as far as the series' persistence needs it.
class EpisodeItem : public CollectionItem {
public:
    static std::shared_ptr<EpisodeItem> create();
    static std::shared_ptr<EpisodeItem> episodeWithServiceId(const QString &serviceId);

    QString className() const override { return QStringLiteral("EpisodeItem"); }
    CollectionItemType itemType() const override { return CollectionItemType::Episode; }
    QString sqliteRowidKey() const override { return QStringLiteral("episode_item_id"); }
    QString templateKey() const override { return QStringLiteral("episode_item"); }
    QString tableName() const override { return QStringLiteral("episode_items"); }

    QVariant seasonNumber() const { return value(QStringLiteral("season_number")); }
    QVariant episodeNumber() const { return value(QStringLiteral("episode_number")); }
    // Transient: whether a disc title of the series holds the episode.
    bool isDiscConnected() const { return m_isDiscConnected; }
    void setIsDiscConnected(bool v) { m_isDiscConnected = v; }

    std::shared_ptr<SerieItem> serieItem() const { return m_serie.lock(); }
    bool setRecordProperty(const QString &name, const CollectionItemPtr &record) override;

    CollectionItemPtr copy() const override;
    CompletenessInfo generateCompletenessInfo() override;

    // Series link and service operations (EpisodeItemService.cpp).
    bool isInCollection() const { return boolValue(QStringLiteral("_is_in_collection")); }
    bool isWatched() const { return !value(QStringLiteral("watched_events")).toList().isEmpty(); }
    // The linked series; without a link a fresh record of "serie_item_id_on_server" (loaded from
    // the catalogue when stored), or null.
    std::shared_ptr<SerieItem> serie() const;
    void setSerie(const std::shared_ptr<SerieItem> &serie);
    QVariantList dunePaths() const override;
    using CollectionItem::loadDataFromServer;
    platform::Status loadDataFromServer(const QVariantMap &options, LoadDataSource source) override;
    platform::Status addToCollection() override;
    platform::Status removeFromCollection() override;
    platform::Status uploadPersonalDataKeys(const std::optional<QStringList> &keys) override;

protected:
    EpisodeItem() = default;
    CollectionItemPtr makeEmpty() const override { return create(); }

private:
    std::atomic_bool m_isDiscConnected{false};
    std::weak_ptr<SerieItem> m_serie;
    mutable std::mutex m_serieMutex;

    platform::Status changeOwnership(bool add);
};

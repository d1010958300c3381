#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

class DetailsContentProvider;
class DetailsTopViewCollectionViewCell;

namespace platform {
class CollectionView;
class OperationQueue;
} // namespace platform

// The shown record's own data: from the user's row of the catalogue when the user owns it, else
// from the service, on the serial queue its media load on after it. It loads again when a sync
// of the record (or of its episodes, discs or movie) stops or the title preference changes, and
// the content regenerates from it when the edit mode or the groups configuration change.
class DetailsRecordLoader : public QObject {
    Q_OBJECT
public:
    // What the content shows, as the screen is configured.
    struct Choices {
        int contentMode = 0;
        bool allowPersonalData = true;
        bool showConnected = true;
    };

    struct Host {
        std::function<CollectionItemPtr()> item;
        std::function<Choices()> choices;
        // The record's data is in: the screen may still narrow its choices for it.
        std::function<void(const CollectionItemPtr &)> arrived;
        // The content regenerated from the record (or from none): the screen shows it.
        std::function<void(bool record)> shown;
        // A sync of the record stopped: its covers and backdrop load again.
        std::function<void()> synced;
        std::function<platform::OperationQueue &()> queue;
        std::function<platform::CollectionView *()> collectionView;
        // Null while the head cell is scrolled away.
        std::function<DetailsTopViewCollectionViewCell *()> topCell;
        std::function<void(const QString &text)> showProgress;
        std::function<void()> hideProgress;
    };

    DetailsRecordLoader(DetailsContentProvider &content, Host host);
    ~DetailsRecordLoader() override;

    // Observes the syncs, the title preference and the groups configuration from now on.
    void observe();
    void load();
    // Regenerates the content for the edit mode and the configuration, with the changed sections
    // animated.
    void updateContent();

    // The record is a row of the catalogue (as the last load found).
    bool isInCollection() const { return m_inCollection; }
    // Nobody signed in is the device's own catalogue, which the user owns.
    bool ownerSupports(qint64 permission) const;
    // The shown record is the user's own row of the catalogue.
    bool storedInCatalogue() const;

private:
    bool skipsPersonalData() const;
    void resetTopCell();
    void syncDidStop(const QVariantMap &userInfo);

    DetailsContentProvider &m_content;
    Host m_host;
    bool m_inCollection = false;
    std::vector<platform::NotificationToken> m_observers;
};

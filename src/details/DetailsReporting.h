#pragma once

#include "ui/services/DetailsPlayMenu.h"
#include "model/CollectionItem.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DetailsFooterCollectionViewCell;
class DetailsTopViewCollectionViewCell;
class FVActionSheetViewController;

namespace platform {
class BarButtonItem;
class CollectionView;
class NavigationController;
class OperationQueue;
class View;
class ViewController;
} // namespace platform

// What the details screen sends about the shown title or does with its place in the collection:
// reporting wrong data, contributing missing data, removing, and playing.
class DetailsReporting : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        // The shown record is the user's own, stored in the catalogue.
        std::function<bool()> storedInCatalogue;
        // The serial queue the record loads on; the freshness check waits its turn there.
        std::function<platform::OperationQueue &()> queue;
        // Loads the record anew from the service.
        std::function<void()> reload;
        std::function<platform::CollectionView *()> contentView;
        std::function<DetailsFooterCollectionViewCell *()> footerCell;
        std::function<DetailsTopViewCollectionViewCell *()> topCell;
        std::function<void()> removeCurrentSheets;
        // Tablet: a popover at the rectangle; phone: pushed.
        std::function<void(platform::ViewController *editor, const QRectF &rect)> presentEditor;
        std::function<void()> closeEditor;
        std::function<void(const QString &text)> showProgress;
        std::function<void()> hideProgress;
        // Runs `granted` with the lock's answer and the shown record unless cancelled.
        std::function<void(std::function<void(int answer, const CollectionItemPtr &)> granted)> withEditingLock;
        // The delete question, anchored at the last toolbar button on the tablet; `confirmed`
        // runs on Delete.
        std::function<void(const QString &question, std::function<void()> confirmed)> askToDelete;
        std::function<void(bool afterDeletion)> getBack;
    };

    DetailsReporting(platform::ViewController *screen, Host host);
    ~DetailsReporting() override;

    // Locked data refuses; an out-of-date record offers an update first.
    void reportIncorrectData();
    // The description editor; what the user writes goes to the service.
    void reportIncorrectDataInternal();
    void addMissingData();
    void contributeToService();
    void deleteCollectionItemIfNeeded();
    // 1: the trailer; 2: the play menu.
    void startPlaybackWithTag(int tag);
    void playTrailer();
    void dismissPlayViewControllerWithCompletion(std::function<void()> completion);
    // A disc title of a series whose structure is unknown warns instead of opening episodes.
    bool showDoesntWorkAsTVSeriesWarningIfNeeded();

private:
    // Closes the sheets; a locked record gets the locked alert.
    bool refusedAsLocked();
    void checkFreshnessThen(platform::View *frozen, std::function<void()> upToDate);
    // The lock and freshness checks, then `screen` of the contribution storyboard, wrapped for
    // presenting with the shown record.
    void presentContribution(const QString &screen,
                             std::function<platform::NavigationController *(platform::ViewController *, const CollectionItemPtr &)> wrap);
    void sendReport(const QString &text);
    void removeAndGoBack();
    void handlePlayItem(const std::optional<FVPlayItem> &item);

    platform::ViewController *m_screen;
    Host m_host;
    QPointer<platform::ViewController> m_playViewController;
};

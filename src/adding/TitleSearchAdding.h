#pragma once

#include "ui/services/CollectionActionsInteractor.h"
#include "adding/CollectionActionsPresenter.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class FVBaseViewController;

namespace platform {
class Error;
class ViewController;
} // namespace platform

// The title search's adding: the checked results go to the collection through the add
// interactor, plainly, into a chosen group or through the personal-data editor, as the
// personalization setting says; the results' checks follow the synchroniser's queue. The
// screen owns it and shows the results it asks for through Host.
class TitleSearchAdding {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // The shown results; none before the first search.
        virtual std::optional<CollectionItemList> results() const = 0;
        virtual void reloadResults() = 0;
        // The toolbar and the rest that follows the checks.
        virtual void updateUI() = 0;
        // Brings records up to date with the catalogue, then completes on the main thread.
        virtual void refill(const CollectionItemList &items, std::function<void(const CollectionItemList &filled)> completion) = 0;
        virtual void showPersonalizationSettings() = 0;
    };

    TitleSearchAdding(FVBaseViewController &screen, Host &host);
    ~TitleSearchAdding();
    TitleSearchAdding(const TitleSearchAdding &) = delete;
    TitleSearchAdding &operator=(const TitleSearchAdding &) = delete;

    // From now on the results' checks follow the synchroniser's queue.
    void startObservingSyncQueue();

    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }
    const std::unique_ptr<CollectionActionsPresenter> &presenter() const { return m_presenter; }
    CollectionItemList checkedItems() const;
    // Adds the checked results with their child records, after the passcode and the
    // second-edition question.
    void addCheckedItems();
    void addCollectionItems(const CollectionItemList &items);
    void resetCheckedStateForAllCollectionItems();
    // The editor of the titles to add finished: it closes and they are added.
    void personalDataEditorDidFinishEditingItems(platform::ViewController *editor, const CollectionItemList &items);

    // Interactor output.
    void addToCollectionDidStart(const QStringList &serviceIDs);
    void addToCollectionDidFinish(const QStringList &serviceIDs);
    void addToCollectionDidSucceed(const QStringList &serviceIDs);
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error);

private:
    class Answers;

    void addWithPersonalizationType(const CollectionItemList &items);
    void refillAndReload(const CollectionItemList &items);
    void uncheckAndRefill(const QStringList &serviceIDs);
    void collectionItemDidAddToSyncQueue(const QVariantMap &userInfo);
    void collectionItemSyncOperationDidStop(const QVariantMap &userInfo);

    FVBaseViewController &m_screen;
    Host &m_host;
    std::shared_ptr<Answers> m_answers;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
    std::unique_ptr<CollectionActionsPresenter> m_presenter;
    QList<platform::NotificationToken> m_observers;
};

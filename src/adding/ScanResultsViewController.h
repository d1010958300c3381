#pragma once

#include "ui/services/CollectionActionsInteractorOutput.h"
#include "adding/TitleResultsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/containers/StartupScreenRoles.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class CollectionActionsInteractor;
class CollectionActionsPresenter;
class ScanResultsAnswers;

namespace platform {
class OperationQueue;
}

// The disc titles a barcode scan found, marked against the catalogue: the user checks titles and
// adds the checked ones with the stored defaults, into a chosen group, or through the
// personal-data editor. Titles sent to the add after a multi-scan are also cached, so an add
// that never completes can be offered again at the next start.
class ScanResultsViewController : public TitleResultsViewController, public StartupScanResults {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("ScanResultsViewControllerStoryboardIdentifier");
    static constexpr int checkAllTag = 11;
    static constexpr int uncheckAllTag = 10;
    // The synchroniser's operation type of a removal from the collection.
    static constexpr quint64 removeFromCollectionOperation = 2;

    explicit ScanResultsViewController(QObject *parent = nullptr);
    ~ScanResultsViewController() override;

    void setDiscItems(const CollectionItemList &items) override;
    bool shouldSaveScanResults() const { return m_shouldSaveScanResults; }
    void setShouldSaveScanResults(bool save) override { m_shouldSaveScanResults = save; }

    void updateUI() override;
    platform::Image imageForDiscItem(const CollectionItem &item) const override;
    // The first screen of its navigation stack: shown at start from the cache.
    bool isModal() const;
    void closeViewController();
    void saveScanResultsIfNeeded(const CollectionItemList &items);
    // Re-reads the records from the catalogue on the screen's queue and renews their marks. The
    // table never sees a record change under it: the refresh works on copies, which replace the
    // rows on the main queue before the completion runs.
    void fillItems(const CollectionItemList &items, std::function<void()> completion = {});

    // Actions.
    void toggleCheckDidPress();
    void addDiscItemsDidPress();
    void checkButtonDidPress(const QPointF &pointInTable) override;
    void settingsBarButtonItemDidPress();
    void closeButtonDidPress();

    // The adding half: interactor and presenter, the editor's answer, the reports.
    std::shared_ptr<CollectionActionsInteractor> instantiateInteractor();
    std::shared_ptr<CollectionActionsPresenter> instantiatePresenter();
    const std::shared_ptr<CollectionActionsInteractor> &interactor() const { return m_interactor; }
    void personalDataEditorDidFinishEditingItems(const CollectionItemList &items);
    void addToCollectionDidStart();
    void addToCollectionDidFinish();
    void addToCollectionDidSucceed(const QStringList &serviceIDs);
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error);

    platform::BarButtonItem *toggleCheckBarButtonItem() const { return m_toggleCheckBarButtonItem; }
    platform::BarButtonItem *addDiscItemsBarButtonItem() const { return m_addDiscItemsBarButtonItem; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    TitleResultCell *makeCell(const QString &reuseIdentifier) const override;
    void decorateCell(TitleResultCell *cell, const CollectionItem &item) const override;
    bool allowsDetailsActions() const override { return true; }

private:
    void observeSyncNotifications();
    // Hands the list to the add and closes, as every way to add ends.
    void addAndClose(const CollectionItemList &items);
    bool isOpen(const CollectionItem &item) const;
    bool isBusy(const CollectionItem &item) const;
    qsizetype rowOfServiceId(const QString &serviceId) const;
    void replaceRows(const CollectionItemList &originals, const CollectionItemList &refreshed);

    bool m_shouldSaveScanResults = false;
    std::shared_ptr<ScanResultsAnswers> m_answers;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
    std::shared_ptr<CollectionActionsPresenter> m_presenter;
    std::unique_ptr<platform::OperationQueue> m_queue;
    QPointer<platform::BarButtonItem> m_toggleCheckBarButtonItem;
    QPointer<platform::BarButtonItem> m_addDiscItemsBarButtonItem;
    std::vector<platform::NotificationToken> m_observers;
};

// What the interactor holds of the screen: forwards while the screen exists, so an add that
// outlives the closed screen reports to nobody.
class ScanResultsAnswers : public CollectionActionsInteractorOutput {
public:
    explicit ScanResultsAnswers(ScanResultsViewController *screen) : m_screen(screen) {}

    void addToCollectionDidStart(const QStringList &) override;
    void addToCollectionDidFinish(const QStringList &) override;
    void addToCollectionDidSucceed(const QStringList &serviceIDs) override;
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error) override;

private:
    QPointer<ScanResultsViewController> m_screen;
};

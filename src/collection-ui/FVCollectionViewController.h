#pragma once

#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <vector>

class FVChromecastBarController;
class InfoView;

namespace platform {
class View;
}

// The collection screen: shows the current collection list through one of its browse
// controllers (cover wall and small list; on tablets also big list and cover flow), made once
// and switched with a cross-dissolve. The chosen one persists as the collection view type.
class FVCollectionViewController : public FVBaseViewController, public FVCollectionParentViewControllerPublicInterface {
    Q_OBJECT
public:
    static constexpr int loadingOverlayTag = 902;
    static inline const QString selectionMessageShownKey = QStringLiteral("SelectionMessageShown");

    explicit FVCollectionViewController(QObject *parent = nullptr);
    ~FVCollectionViewController() override;

    // View type <-> controller index; the table is its own inverse, unknown values give 0.
    static qint64 indexForViewType(qint64 type);
    qint64 currentControllerIndexFromUsersDefaults() const;
    qint64 currentCollectionViewType() const;
    qint64 currentControllerIndex() const { return m_currentControllerIndex; }
    platform::ViewController *currentMovieController() const { return m_currentMovieController; }
    FVCollectionChildViewControllerPublicInterface *currentBrowseController() const;
    const QList<platform::ViewController *> &viewControllers() const { return m_viewControllers; }
    InfoView *infoView() const { return m_infoView; }

    void showCurrentViewControllerAnimated(bool animated);
    void selectNextViewControllerAnimated(bool animated);
    void setCurrentControllerVisible(bool visible);
    void reloadCurrentControllerData();
    void openDetailsForItem(const CollectionItemPtr &item);
    void updateSectionIndexView();
    void updateUI() {}
    void updateBarButtonItems(bool) {}
    void updateAddToCollectionViewOrigin() {}
    // The one-time selection notice; true when it was shown now.
    bool showSelectionAndLongTouchHelpIfNeeded();

    // Parent side of the browse-controller contract.
    void collectionMovieTouched(const CollectionItemPtr &item) override;
    void collectionMovieLongTouched(const CollectionItemPtr &item) override;
    void deleteCollectionItem(const CollectionItemPtr &item) override;
    void currentControllerViewDidScrollToTop(platform::ScrollView *) override {}
    void currentControllerViewDidScroll(platform::ScrollView *) override {}
    void currentControllerViewWillBeginDragging(platform::ScrollView *) override {}
    void currentControllerViewWillEndDragging(platform::ScrollView *, const QPointF &, QPointF *) override {}

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void registerObservers();
    void buildBrowseControllers();
    void collectionItemsLoadingDidStart();
    void collectionItemsLoadingDidStop();

    qint64 m_currentControllerIndex = 0;
    QPointer<platform::ViewController> m_currentMovieController;
    QList<platform::ViewController *> m_viewControllers;
    InfoView *m_infoView = nullptr;
    platform::View *m_chromecastBarContainer = nullptr;
    FVChromecastBarController *m_chromecastBarController = nullptr;
    std::vector<platform::NotificationToken> m_observers;
};

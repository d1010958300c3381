#pragma once

#include "details/DetailsLinkedScreens.h"
#include "artwork-ui/PostersSelectionTableViewCell.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "service/PosterModel.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/HelpViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>


// The posters, or the backdrops, the service holds for one movie or TV series: choose the one
// the service uses for the title (or hand the choice back), rate one, preview one full size,
// report one, contribute a new one and, for posters, show the title's language or all.
class PostersSelectionViewController : public FVBaseViewController,
                                       public PostersSelectionScreen,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public DropdownMenuViewControllerDelegate,
                                       public PostersSelectionTableViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = DetailsLinkedScreens::postersSelection;
    static inline const QString navigationStoryboardIdentifier = DetailsLinkedScreens::postersSelectionNavigation;

    explicit PostersSelectionViewController(QObject *parent = nullptr);
    ~PostersSelectionViewController() override;

    // Set by the caller. A title set once the view has loaded loads its list at once.
    const CollectionItemPtr &collectionItem() const { return m_collectionItem; }
    void setCollectionItem(const CollectionItemPtr &item) override;
    // 0 movie, 1 TV series.
    int imageSelectionItemType() const { return m_imageSelectionItemType; }
    void setImageSelectionItemType(int type) override { m_imageSelectionItemType = type; }
    // 0 posters, 1 backdrops.
    unsigned imageSelectionMode() const { return m_imageSelectionMode; }
    void setImageSelectionMode(unsigned mode) override;

    const PosterModelList &postersModels() const { return m_postersModels; }
    const std::optional<PosterModel> &selectedPosterModel() const { return m_selectedPosterModel; }
    // "Poster" or "Backdrop", as the commands carry it.
    QString pictureType() const;
    platform::BarButtonItem *uploadBarButtonItem() const { return m_uploadBarButtonItem; }
    platform::BarButtonItem *languageFilterBarButtonItem() const { return m_languageFilterBarButtonItem; }
    platform::BarButtonItem *helpBarButtonItem() const { return m_helpBarButtonItem; }
    DropdownMenuViewController *dropdownMenuViewController();
    QList<HelpItem> helpItems();

    void loadPosters();

    void uploadPosterBarButtonItemDidPress();
    void languageFilterBarButtonItemDidPress();
    void helpBarButtonItemDidPress();
    // The rating picker's answer; -1 is "No Rating".
    void ratingViewControllerDidSelectRating(double rating);
    // The text entry's answer for that image.
    void reportTextDidArrive(const QString &text, const PosterModel &image);

    void menuRowSelected(const QString &row) override;

    void posterImageViewDidTap(PostersSelectionTableViewCell *cell) override;
    void topButtonDidPress(PostersSelectionTableViewCell *cell) override;
    void ratingViewDidTap(PostersSelectionTableViewCell *cell) override;
    void reportIncorrectDataDidPress(PostersSelectionTableViewCell *cell) override;
    void selectButtonDidPress(PostersSelectionTableViewCell *cell) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_postersModels.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override;
    void willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    void didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const platform::IndexPath &path) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void setupBarButtons();
    void recolourFilterButton();
    void closeScreen();
    // Tablet: dismisses what this screen presented; phone: one step back.
    void closeEditor();
    void presentAnchored(platform::ViewController *shown, PostersSelectionTableViewCell *cell);
    bool isMovie() const { return m_imageSelectionItemType == 0; }
    bool hasValidItemType() const { return m_imageSelectionItemType == 0 || m_imageSelectionItemType == 1; }
    // The row of a cell still in the table; -1 otherwise.
    int rowOfCell(PostersSelectionTableViewCell *cell) const;
    void showOverlay(const QString &text);
    void removeOverlay();
    void syncOperationDidStop(const platform::Notification &notification);

    CollectionItemPtr m_collectionItem;
    int m_imageSelectionItemType = 0;
    unsigned m_imageSelectionMode = 0;
    PosterModelList m_postersModels;
    std::optional<PosterModel> m_selectedPosterModel;
    QPointer<platform::BarButtonItem> m_uploadBarButtonItem;
    QPointer<platform::BarButtonItem> m_languageFilterBarButtonItem;
    QPointer<platform::BarButtonItem> m_helpBarButtonItem;
    QPointer<DropdownMenuViewController> m_dropdownMenuViewController;
    std::optional<QList<HelpItem>> m_helpItems;
    platform::NotificationToken m_syncStopToken;
};

#pragma once

#include "ui/services/CellCovers.h"
#include "details/DetailsLinkedScreens.h"
#include "model/CollectionItem.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

class FVMoviesTableView;
class FVMoviesTableViewCell;
namespace platform {
class OperationQueue;
}

// The screen of one person known by name: photo and name, the biography the title service
// gives and the collection's titles crediting the person. Reached from the persons browser
// (pushed on phones, the split view's detail column on tablets) and from the person rows of the
// details screens; it always lives in a navigation controller.
class PersonDetails : public FVBaseViewController,
                      public PersonDetailsScreen,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString segueIdentifier = QStringLiteral("PersonDetailsViewControllerSegueIdentifier");
    static inline const QString storyboardIdentifier = DetailsLinkedScreens::personDetails;
    // The photo shows in at most this many points.
    static constexpr double photoWidth = 100;
    static constexpr double photoHeight = 150;

    explicit PersonDetails(QObject *parent = nullptr);
    ~PersonDetails() override;

    std::optional<QString> personName() const { return m_personName; }
    // The only way callers choose the person. The same name again changes nothing; before the
    // view is loaded the name waits for it; an empty name is stored but loads nothing.
    void setPersonName(const std::optional<QString> &name);
    void setPersonName(const QString &name) override { setPersonName(std::optional<QString>(name)); }
    std::optional<QString> personToLoad() const { return m_personToLoad; }

    bool dontAllowOpenTitles() const { return m_dontAllowOpenTitles; }
    void setDontAllowOpenTitles(bool dont) override { m_dontAllowOpenTitles = dont; }
    bool allowSelectPersons() const { return m_allowSelectPersons; }
    void setAllowSelectPersons(bool allow) override { m_allowSelectPersons = allow; }
    bool shouldOpenMasterViewController() const { return m_shouldOpenMasterViewController; }

    QString personBio() const { return m_personBio; }
    // The service's reply; none when the request failed or none was asked yet.
    std::optional<QVariantMap> personInfo() const { return m_personInfo; }
    const CollectionItemList &personCollectionItems() const { return m_personCollectionItems; }
    // Loads started since the screen was made, and the number of the last one whose content
    // shows (equal when none is running).
    int startedLoads() const { return m_loadGeneration; }
    int finishedLoads() const { return m_finishedLoads; }
    // Whether a photo download is running.
    bool isLoadingPhoto() const { return m_photoDownloads > 0; }
    // Covers asked for rows on screen and not delivered yet.
    int pendingCoverRequests() const { return m_covers.pendingCount(); }

    FVMoviesTableView *personTableView() const;
    platform::ImageView *photoImageView() const { return m_photoImageView; }
    platform::ActivityIndicator *photoActivityIndicatorView() const { return m_photoActivityIndicatorView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::View *containerView() const { return m_containerView; }
    platform::View *containerSeparatorView() const { return m_containerSeparatorView; }

    void loadContent();
    void contentDidLoad();

    void applicationThemeDidChange() override;

    // Table.
    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell, const platform::IndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadPhoto(const QUrl &url, int generation);
    void showPhoto(const platform::Image &image);
    void layoutHeader();
    CollectionItemPtr itemAt(const platform::IndexPath &indexPath) const;
    void configureTitleCell(FVMoviesTableViewCell *cell, const platform::IndexPath &indexPath, const CollectionItem &item);
    void requestCover(FVMoviesTableViewCell *cell, const CollectionItemPtr &item);
    void cancelCover(const platform::TableViewCell *cell);

    std::optional<QString> m_personName;
    std::optional<QString> m_personToLoad;
    QString m_personBio;
    std::optional<QVariantMap> m_personInfo;
    CollectionItemList m_personCollectionItems;
    bool m_dontAllowOpenTitles = false;
    bool m_allowSelectPersons = false;
    bool m_shouldOpenMasterViewController = false;

    // Each load counts up; an answer of an older load (the name changed meanwhile) is dropped.
    int m_loadGeneration = 0;
    int m_finishedLoads = 0;
    int m_photoDownloads = 0;
    platform::Image m_photo;
    CellCovers m_covers{this};
    // The catalogue search, one at a time.
    std::unique_ptr<platform::OperationQueue> m_queue;

    QPointer<platform::View> m_headerView;
    QPointer<platform::View> m_containerView;
    QPointer<platform::View> m_containerSeparatorView;
    QPointer<platform::ImageView> m_photoImageView;
    QPointer<platform::ActivityIndicator> m_photoActivityIndicatorView;
    QPointer<platform::Label> m_nameLabel;
};

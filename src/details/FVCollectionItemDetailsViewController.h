#pragma once

#include "details/DetailsCollectionContent.h"
#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCellOptions.h"
#include "details/DetailsContentProvider.h"
#include "ui/services/DetailsPlayMenu.h"
#include "details/DetailsScreenKinds.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/HelpViewController.h"
#include "ui/controls/SeparatorCollectionViewFlowLayout.h"

#include <QList>
#include <QPointer>
#include <QRecursiveMutex>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

class DetailsActions;
class DetailsCastBar;
class DetailsCollectionAdding;
class DetailsActionAnswers;
class DetailsFieldsEditMode;
class DetailsMediaLoader;
class DetailsPersonalEditors;
class DetailsRating;
class DetailsRecordLoader;
class DetailsReporting;
class DetailsRowActions;
class DetailsSheets;
class DetailsOpeners;
class DetailsToolbar;
class FVActionSheetViewController;
struct HelpItem;

namespace platform {
class ActivityIndicator;
class BarButtonItem;
class GestureRecognizer;
class Toolbar;
} // namespace platform

// The screen of one title: a disc title, movie or series from the collection, a search, a scan
// or a friend's collection. It loads the record (from the catalogue when the user owns it, else
// from the service), its covers, backdrop, trailer id, rating and the friends who own it on two
// serial background queues, and lays the details content out as sections of rows.
class FVCollectionItemDetailsViewController : public FVBaseViewController, public platform::NavigationControllerDelegate {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVCollectionItemDetailsViewControllerStoryboardIdentifier");
    static inline const QString inFriendsSegueIdentifier = QStringLiteral("InFriendsCollectionViewControllerSegueIdetifier");

    // From the screen registry; a missing or wrong entry stops the program.
    static FVCollectionItemDetailsViewController *makeCollectionItemDetailsViewController();

    explicit FVCollectionItemDetailsViewController(QObject *parent = nullptr);
    ~FVCollectionItemDetailsViewController() override;

    // ---- configuration (set before the screen is shown)
    bool modal() const { return m_modal; }
    void setModal(bool modal) { m_modal = modal; }
    bool embededMode() const { return m_embededMode; }
    void setEmbededMode(bool embeded) { m_embededMode = embeded; }
    platform::NavigationController *customNavigationController() const { return m_customNavigationController; }
    void setCustomNavigationController(platform::NavigationController *controller) { m_customNavigationController = controller; }
    // The embedding screen's navigation stack when set.
    platform::NavigationController *navigationController() const;
    bool allowAdd() const { return m_allowAdd; }
    void setAllowAdd(bool allow) { m_allowAdd = allow; }
    bool allowAddWhenInCollection() const { return m_allowAddWhenInCollection; }
    void setAllowAddWhenInCollection(bool allow) { m_allowAddWhenInCollection = allow; }
    bool allowRemove() const { return m_allowRemove; }
    void setAllowRemove(bool allow) { m_allowRemove = allow; }
    bool allowPersonalData() const { return m_allowPersonalData; }
    void setAllowPersonalData(bool allow) { m_allowPersonalData = allow; }
    bool disablePersonalDataForNonStandalone() const { return m_disablePersonalDataForNonStandalone; }
    void setDisablePersonalDataForNonStandalone(bool disable) { m_disablePersonalDataForNonStandalone = disable; }
    bool allowSelectPersons() const { return m_allowSelectPersons; }
    void setAllowSelectPersons(bool allow) { m_allowSelectPersons = allow; }
    bool dontAllowOpenTitles() const { return m_dontAllowOpenTitles; }
    void setDontAllowOpenTitles(bool dont) { m_dontAllowOpenTitles = dont; }
    bool allowSelectConnectedItems() const { return m_allowSelectConnectedItems; }
    void setAllowSelectConnectedItems(bool allow) { m_allowSelectConnectedItems = allow; }
    bool showOnDiscConnectedDiscMovieAndSerieItems() const { return m_showOnDiscConnected; }
    void setShowOnDiscConnectedDiscMovieAndSerieItems(bool show) { m_showOnDiscConnected = show; }
    unsigned contentMode() const { return m_contentMode; }
    void setContentMode(unsigned mode) { m_contentMode = mode; }
    unsigned imageSelectionMode() const { return m_imageSelectionMode; }
    void setImageSelectionMode(unsigned mode) { m_imageSelectionMode = mode; }
    int imageSelectionItemType() const { return m_imageSelectionItemType; }
    void setImageSelectionItemType(int type) { m_imageSelectionItemType = type; }

    // ---- state
    bool viewOnScreen() const { return m_viewOnScreen; }
    CollectionItemPtr itemObj() const;
    // Before the view loads the record only waits; after, another record replaces everything
    // and starts its loads. The same record again does nothing.
    void setItemObj(const CollectionItemPtr &item);
    void collectionItemChanged(const CollectionItemPtr &item) { setItemObj(item); }
    DetailsContentProvider &detailsContentProvider() { return m_detailsContentProvider; }
    // Where the record's data comes from and when the content regenerates from it.
    DetailsRecordLoader &recordLoader() const { return *m_record; }
    // ---- adding the title to the collection
    DetailsCollectionAdding &collectionAdding() const { return *m_adding; }
    // Covers, backdrop, trailer, rating and friends, and the serial queue the record loads on.
    DetailsMediaLoader &mediaLoader() const { return *m_media; }
    platform::CollectionView *contentView() const { return collectionView(); }

    platform::View *chromecastBarContainer() const;

    // ---- toolbar: the bar buttons, the action menu, Share, Configure and the home server
    DetailsToolbar &toolbar() const { return *m_toolbar; }

    // ---- collection view (data source, cells and sizes)
    platform::CollectionView *collectionView() const { return FVBaseViewController::collectionView(); }
    DetailsCollectionContent &collectionContent() const { return *m_content; }

    // ---- actions of the toolbar, cells and gestures: the screen's own actions (going back and
    // the shake among them), its sheets, and the Answers source
    DetailsActions &actions() const { return *m_actions; }
    void showProgressWithText(const QString &text);
    void hideProgress();
    FVActionSheetViewController *currentActionSheet() const;
    // Closes the sheet or popover on screen; a sheet closed so reports its cancel index.
    void removeCurrentSheets();
    void deleteButtonDidPress(platform::BarButtonItem *);
    virtual void handleCoverTapAction();
    void handleCoverDoubleTapAction() { showCoverView(); }
    void showCoverView();

    // Rating (the rectangle in the collection view's coordinates).
    virtual void presentRatingViewFromRect(const QRectF &rect);
    // ---- the personal-field editors: lending, watched, country, group, text and choice fields
    DetailsPersonalEditors &personalEditors() const { return *m_personalEditors; }

    // ---- report, contribute, remove and play
    DetailsReporting &reporting() const { return *m_reporting; }

    // ---- openers: connected titles, episodes, persons, texts, IMDb and web sites
    DetailsOpeners &openers() const { return *m_openers; }
    void unwindToCollectionItemDetailsViewController() {}

    // The rating screen's answer.
    void ratingsSelected(std::optional<double> firstRating, std::optional<double> secondRating);
    void sendScreenPresentedAnalyticsEvent();

    // ---- fields edit mode and section order
    DetailsFieldsEditMode &fieldsEditMode() const { return *m_fieldsEditMode; }

    void showCollapsePersonalDataHint();

    // ---- backdrop transition: the screen is its navigation controller's delegate while shown
    platform::ViewControllerAnimatedTransitioning *animationControllerForOperation(platform::NavigationController *, Operation,
                                                                                  platform::ViewController *from,
                                                                                  platform::ViewController *to) override;
    platform::ViewControllerInteractiveTransitioning *interactionControllerForAnimationController(
        platform::NavigationController *, platform::ViewControllerAnimatedTransitioning *animator) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillTransitionToSize(const QSizeF &size) override;

private:
    // The screen's own steps, reached through its buttons, cells, gestures and loads.
    void fillWithTitleData();

    DetailsActionAnswers &actionAnswers();

    void initialSetup();
    void performInitialSetup();
    void observeNotifications();
    std::unique_ptr<DetailsRecordLoader> makeRecordLoader();
    std::unique_ptr<DetailsSheets> makeSheets();
    std::unique_ptr<DetailsActions> makeActions();
    std::unique_ptr<DetailsRowActions> makeRowActions();
    std::unique_ptr<DetailsToolbar> makeToolbar();
    std::unique_ptr<DetailsFieldsEditMode> makeFieldsEditMode();
    std::unique_ptr<DetailsCollectionAdding> makeCollectionAdding();
    std::unique_ptr<DetailsPersonalEditors> makePersonalEditors();
    // The cell callbacks open these through the screen, so a test can record them.
    virtual void changeGroup(const QRectF &rect);
    virtual void changeStringValue(const QString &value, const QString &title, const QString &placeholder, const QString &key,
                                   bool isNumeric, bool isMultiline, const QRectF &rect);
    virtual void changePurchaseData(const QRectF &rect);
    std::unique_ptr<DetailsReporting> makeReporting();
    virtual void reportIncorrectData();
    virtual void addMissingData();
    virtual void startPlaybackWithTag(int tag);
    std::unique_ptr<DetailsOpeners> makeOpeners();
    std::unique_ptr<DetailsCollectionContent> makeCollectionContent();
    virtual void openTruncatedText(const QString &text, const QRectF &rect);
    virtual void openIMDB(const QString &imdbId);

    // Configuration.
    bool m_modal = false;
    bool m_embededMode = false;
    QPointer<platform::NavigationController> m_customNavigationController;
    bool m_allowAdd = true;
    bool m_allowAddWhenInCollection = false;
    bool m_allowRemove = true;
    bool m_allowPersonalData = true;
    bool m_disablePersonalDataForNonStandalone = false;
    bool m_allowSelectPersons = true;
    bool m_dontAllowOpenTitles = false;
    bool m_allowSelectConnectedItems = true;
    bool m_showOnDiscConnected = true;
    unsigned m_contentMode = 0;
    unsigned m_imageSelectionMode = 0;
    int m_imageSelectionItemType = 0;

    // State.
    bool m_viewOnScreen = false;
    mutable QRecursiveMutex m_lock;
    CollectionItemPtr m_itemObj;
    CollectionItemPtr m_itemObjToLoad;
    DetailsContentProvider m_detailsContentProvider;
    std::shared_ptr<DetailsActionAnswers> m_actionAnswers;
    std::vector<platform::NotificationToken> m_observers;
    std::unique_ptr<DetailsRecordLoader> m_record;
    std::unique_ptr<DetailsMediaLoader> m_media;
    std::unique_ptr<DetailsSheets> m_sheets;
    std::unique_ptr<DetailsActions> m_actions;
    std::unique_ptr<DetailsCastBar> m_castBar;
    std::unique_ptr<DetailsToolbar> m_toolbar;
    std::unique_ptr<DetailsFieldsEditMode> m_fieldsEditMode;
    std::unique_ptr<DetailsCollectionAdding> m_adding;
    std::unique_ptr<DetailsPersonalEditors> m_personalEditors;
    std::unique_ptr<DetailsReporting> m_reporting;
    std::unique_ptr<DetailsRating> m_rating;
    std::unique_ptr<DetailsOpeners> m_openers;
    std::unique_ptr<DetailsCollectionContent> m_content;
    std::unique_ptr<DetailsRowActions> m_rows;

    // Views.
    SeparatorCollectionViewFlowLayout *m_layout = nullptr;
    QPointer<platform::ActivityIndicator> m_coverActivityIndicator;
};

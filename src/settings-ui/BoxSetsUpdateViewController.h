/*
 * Declares a scan screen and the helper that hears how its adds end. The screen works through
 * m_parentDiscItems, gathers what it finds in m_tableContent, and serves its own table as data
 * source and delegate from that list. The two classes point at each other with different strength:
 * the screen shares ownership of the helper, while the helper merely watches the screen, so the
 * helper can outlive it without keeping it alive.
 */
#pragma once

#include "platform/views/StoryboardSegue.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "ui/containers/HelpViewController.h"

#include "ui/services/CollectionActionsInteractorOutput.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

// Declarations are enough because this header just stores pointers to these types. Code that calls
// into them needs the full headers.
class APIRequest;
class CollectionActionsInteractor;
class FVMoviesTableView;
class BoxSetsUpdateAnswers;

// One section of the list: a box set and the titles of it the collection lacks.
struct ParentDiscItemInfo {
    QString title;
    CollectionItemList childDiscItems;
};

// Finds the parts missing from the collection's box sets, one box set at a time, lists them by
// box set, all ticked, and adds the ticked ones into the group of their box set.
class BoxSetsUpdateViewController : public FVBaseViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::SegueSource,
                                    public platform::ViewControllerTransitioningDelegate {
    Q_OBJECT
public:
    // Inline statics have one definition for the whole program, so they can be initialised in the
    // header. The strings are built at start-up, so static initialisers in other source files
    // can't count on them being ready; the constexpr tags have no such limit.
    static inline const QString navigationIdentifier = QStringLiteral("FVBoxSetsUpdateNCStoryboardIdentifier");
    static inline const QString isCheckedKey = QStringLiteral("isChecked");
    static inline const QString helpModalSegueIdentifier = QStringLiteral("FVBoxSetsUpdateHelpViewControllerModalSegueIdentifier");
    static inline const QString helpPopoverSegueIdentifier = QStringLiteral("FVBoxSetsUpdateHelpViewControllerPopoverSegueIdentifier");
    static constexpr int checkAllTag = 11;
    static constexpr int uncheckAllTag = 10;

    explicit BoxSetsUpdateViewController(QObject *parent = nullptr);
    ~BoxSetsUpdateViewController() override;

    // The pointer getters from here to helpLabel() read QPointers, so they return null before the
    // view is made and again after it is destroyed. Test the result before use.
    platform::BarButtonItem *checkAllBarButtonItem() const { return m_checkAllBarButtonItem; }
    platform::BarButtonItem *addBarButtonItem() const { return m_addBarButtonItem; }
    platform::BarButtonItem *cancelBarButtonItem() const { return m_cancelBarButtonItem; }
    platform::BarButtonItem *helpBarButtonItem() const { return m_helpBarButtonItem; }
    platform::Label *notFoundLabel() const { return m_notFoundLabel; }
    platform::Label *helpLabel() const { return m_helpLabel; }
    bool isGenerationFinished() const { return m_isGenerationFinished; }
    // A reference to the live list: later changes of the list show through it. Take a copy for a
    // snapshot, which is cheap as QList shares its data until one side is changed.
    const QList<ParentDiscItemInfo> &tableContent() const { return m_tableContent; }
    // Reads a stored number, not the size of m_parentDiscItems, so changing that list does not
    // change this by itself.
    int parentDiscItemsCount() const { return m_parentDiscItemsCount; }
    // Returned by value, so a caller that keeps the result shares ownership and prolongs the
    // interactor's life beyond the screen's own hold.
    std::shared_ptr<CollectionActionsInteractor> interactor() const { return m_interactor; }

    void cancelBarButtonDidPress();
    void checkAllBarButtonItemDidPress();
    // A check button pressed at this point of the table.
    void checkButtonDidPress(const QPointF &pointInTable);
    void addBarButtonItemDidPress();
    // Opens the help: faded in over the screen on a phone, a popover from the button on a tablet.
    void helpBarButtonItemDidPress();
    void updateToolbar();
    // Static, so the list can be had without a screen and can't depend on the state of one.
    static QList<HelpItem> helpItems();

    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(
        platform::ViewController *presented, platform::ViewController *presenting, platform::ViewController *source) override;
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(
        platform::ViewController *dismissed) override;

    int numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    // An empty optional and 0.0 are different answers: the first gives no height, the second gives
    // a height of zero. The same holds for the row heights below.
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void willDisplayCell(platform::TableView *tableView, platform::TableViewCell *cell,
                         const platform::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                              const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadBoxSets();
    void loadNextBoxSet();
    // The parent travels with the answer, so the titles are tied to their box set by this argument
    // and not by a position in m_parentDiscItems, which may have changed since the request was
    // sent.
    void handleBoxSetTitles(const QVariant &result, const platform::Error &error, const std::shared_ptr<DiscItem> &parent);
    void finishScan();
    void close();
    CollectionItemPtr itemAt(const platform::IndexPath &indexPath) const;
    // Static because the tick is read from the item alone. The screen has no list of ticks of its
    // own that would have to follow the rows.
    static bool isChecked(const CollectionItemPtr &item);
    // No field stores this number, so it has to be worked out from the items and can't lag behind
    // a tick.
    int checkedCount() const;

    // The QPointers here do not own their views; they turn null when the view is destroyed. The
    // table has no inline getter above because turning its QPointer into a plain pointer needs the
    // full class, which is just declared here.
    QPointer<platform::BarButtonItem> m_checkAllBarButtonItem;
    QPointer<platform::BarButtonItem> m_addBarButtonItem;
    QPointer<platform::BarButtonItem> m_cancelBarButtonItem;
    QPointer<platform::BarButtonItem> m_helpBarButtonItem;
    QPointer<platform::Label> m_notFoundLabel;
    QPointer<platform::Label> m_helpLabel;
    QPointer<platform::View> m_helpContainerView;
    QPointer<platform::View> m_helpLineView;
    QPointer<FVMoviesTableView> m_table;
    // Dropping this reference does not have to end the helper, as it can hold another one to
    // itself.
    std::shared_ptr<BoxSetsUpdateAnswers> m_answers;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
    // Weak, so the screen does not keep a request alive. lock() returns null once its owners have
    // let it go, and that has to be tested before each use.
    std::weak_ptr<APIRequest> m_currentRequest;
    bool m_isGenerationFinished = false;
    // Kept apart from m_isGenerationFinished because an empty m_tableContent alone can't tell a
    // failed scan from one that found nothing missing.
    bool m_scanFailed = false;
    QList<ParentDiscItemInfo> m_tableContent;
    // Shared pointers, so a disc handed on to a callback stays valid even if this list is changed
    // or cleared meanwhile.
    QList<std::shared_ptr<DiscItem>> m_parentDiscItems;
    int m_parentDiscItemsCount = 0;
};

// The add interactor's reports. The add goes on after the screen has closed: while it runs,
// the answers keep themselves and the interactor, so a failure is still shown.
class BoxSetsUpdateAnswers : public CollectionActionsInteractorOutput,
                             public std::enable_shared_from_this<BoxSetsUpdateAnswers> {
public:
    // Create this object through a shared_ptr: shared_from_this() throws std::bad_weak_ptr when no
    // shared_ptr owns the object, and that includes calls made inside this constructor.
    explicit BoxSetsUpdateAnswers(BoxSetsUpdateViewController *screen) : m_screen(screen) {}
    void keepUntilFinished(const std::shared_ptr<CollectionActionsInteractor> &interactor);
    void addToCollectionDidFinish(const QStringList &serviceIDs) override;
    void addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error) override;

private:
    // Null once the screen is destroyed, which can happen while an add still runs. Test it before
    // each use.
    QPointer<BoxSetsUpdateViewController> m_screen;
    std::shared_ptr<CollectionActionsInteractor> m_interactor;
    // A reference to itself. While it is set the count can't reach zero, so the object lives on
    // without outside owners; it has to be reset when the add ends, or the object is never freed.
    std::shared_ptr<BoxSetsUpdateAnswers> m_self;
};

#pragma once

#include "details/DetailsSectionsViewController.h"
#include "ui/cells/DetailsCellDelegates.h"
#include "details/DetailsSection.h"
#include "platform/views/IndexPath.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class DetailsContentProvider;
class FVActionSheetViewController;
class FVBaseViewController;
struct HelpItem;

namespace platform {
class BarButtonItem;
class CollectionView;
class CollectionViewCell;
class GestureRecognizer;
class NavigationController;
} // namespace platform

// The details screen's fields edit mode: hide, move, re-add and reset fields in place, its
// toolbar and help, and the section-order screen it opens.
class DetailsFieldsEditMode : public QObject,
                              public DetailsSectionsViewControllerDelegate,
                              public DetailsCollectionViewCellDelegate,
                              public DetailsCollectionViewNoTitleCellDelegate,
                              public DetailsCollectionViewRatingCellDelegate,
                              public DetailsCollectionViewDiscsCellDelegate {
    Q_OBJECT
public:
    struct Host {
        DetailsContentProvider *content = nullptr;
        std::function<platform::NavigationController *()> navigationController;
        std::function<bool()> isEditing;
        std::function<void(bool editing)> setEditing;
        // Regenerates the content for the mode and rebuilds the bar buttons.
        std::function<void()> updateContent;
        std::function<void()> createButtons;
        std::function<bool(const platform::IndexPath &)> isFillerItem;
        std::function<int(int section)> numberOfItemsInSection;
        std::function<CollectionItemPtr()> item;
        std::function<platform::BarButtonItem *()> configureButton;
        std::function<void()> removeCurrentSheets;
        // The sheet on screen, for the screen's one-at-a-time rule.
        std::function<void(FVActionSheetViewController *)> setCurrentSheet;
        std::function<FVActionSheetViewController *()> currentSheet;
    };

    DetailsFieldsEditMode(FVBaseViewController *screen, Host host);
    ~DetailsFieldsEditMode() override;

    void showDetailsFieldsEditMode();
    // Keeps the layout the user made and leaves the mode.
    void saveDetailsFieldsConfiguration();
    void updateEditToolbar();
    void addDidTap();
    void resetToDefaultsDidTap();
    void addDetailsRow(const DetailsSectionRowPtr &row);
    // The fields "Add" offers: hidden fields whose default section is shown, by title.
    QList<DetailsSectionRowPtr> addableDetailsRows() const;
    platform::BarButtonItem *addBarButtonItem() const;
    void removeRowForCell(platform::CollectionViewCell *cell);
    // The cells' delete buttons, shown in the mode, hide their field.
    void detailsCollectionViewCellDidTapDeleteButton(DetailsCollectionViewCell *cell, platform::Button *) override;
    void detailsCollectionViewNoTitleCellDidTapDeleteButton(DetailsCollectionViewNoTitleCell *cell, platform::Button *) override;
    void detailsCollectionViewRatingCellDidTapDeleteButton(DetailsCollectionViewRatingCell *cell, platform::Button *) override;
    void detailsCollectionViewDiscsCellDidTapDeleteButton(DetailsCollectionViewDiscsCell *cell, platform::Button *) override;

    static QList<HelpItem> editModeHelpItems();
    void helpBarButtonItemDidPress(platform::BarButtonItem *item);
    // How often the help was asked for.
    int helpRequests() const { return m_helpRequests; }

    // Reordering by a long press.
    bool canMoveItemAtIndexPath(const platform::IndexPath &indexPath) const;
    platform::IndexPath targetIndexPathForMove(const platform::IndexPath &from, const platform::IndexPath &proposed) const;
    void moveItemAtIndexPath(const platform::IndexPath &from, const platform::IndexPath &to);
    void handleLongGestureWithGesture(platform::GestureRecognizer *recognizer);
    platform::IndexPath selectedIndexPath() const { return m_selectedIndexPath; }

    void showDetailsSectionEditMode();
    void detailsSectionsViewControllerDidFinish(DetailsSectionsViewController *controller) override;

private:
    void updateAddBarButtonItem();
    void setLiftedShadowOpacity(double opacity);
    platform::CollectionView *collectionView() const;

    FVBaseViewController *m_screen;
    Host m_host;
    QPointer<platform::BarButtonItem> m_addBarButtonItem;
    platform::IndexPath m_selectedIndexPath;
    int m_helpRequests = 0;
};

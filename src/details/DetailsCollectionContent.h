/*
 * Declares the object that answers a collection view's questions and receives what its cells
 * report, so counts, cells, sizes and taps are handled over one set of state. Content is read from
 * a DetailsContentProvider held by reference, while the owner is reached only through the
 * callbacks in Host. The view drives the data source and layout overrides; taps come back through
 * the cell delegate methods. The flags and the map of opened types live here rather than in the
 * cells, so they outlast a cell that is recycled.
 */
#pragma once

#include "ui/cells/DetailsCellDelegates.h"
#include "ui/cells/DetailsCellOptions.h"
#include "details/DetailsSection.h"
#include "model/CollectionItem.h"
#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewDelegateFlowLayout.h"
#include "platform/views/IndexPath.h"
#include "ui/controls/SeparatorCollectionViewFlowLayout.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

// Forward declarations are enough because this header uses these types only behind pointers and
// references or as arguments of QPointer and std::function. Code that calls into them has to
// include their full headers.
class DetailsCompletenessCollectionViewCell;
class DetailsContentProvider;
class DetailsDescriptionCollectionViewCell;
class DetailsFieldsEditMode;
class DetailsFooterCollectionViewCell;
class DetailsTopViewCollectionViewCell;

namespace platform {
class CollectionView;
class ScrollView;
} // namespace platform

// The details screen's collection view: sections and items from the content provider, the cell
// for each row and the answers of its buttons, headers, and the sizes of the flow layout (two
// columns on the tablet). What a row or a button leads to is the screen's.
class DetailsCollectionContent : public platform::CollectionViewDataSource,
                                 public platform::CollectionViewDelegateFlowLayout,
                                 public SeparatorCollectionViewFlowLayoutDelegate,
                                 public DetailsTopViewCollectionViewCellDelegate,
                                 public DetailsDescriptionCollectionViewCellDelegate,
                                 public DetailsCompletenessCollectionViewCellDelegate,
                                 public DetailsMoreCellDelegate,
                                 public DetailsFooterCollectionViewCellDelegate {
public:
    // The cells' buttons that lead out of the collection view.
    enum class Action { tapCoverFront, doubleTapCoverFront, tapCoverBack, reportData, addMissingData };

    // The way back to the owner. The callbacks are stored and called later, so whatever they
    // capture has to stay alive as long as this object. An empty std::function throws when called,
    // and collectionView() and contentMode() below call theirs without a check, so at least those
    // two must be filled in.
    struct Host {
        std::function<CollectionItemPtr()> item;
        // A getter rather than a stored pointer: the owner is asked at each use, so a view that is
        // created late or replaced is picked up without telling this class.
        std::function<platform::CollectionView *()> collectionView;
        // 0 shows the title, 1 edits its fields.
        std::function<unsigned()> contentMode;
        std::function<void(DetailsTopViewCollectionViewCell *top)> configureTopCell;
        // The rows' delete buttons and the reordering.
        std::function<DetailsFieldsEditMode &()> fieldsEditMode;
        // A row of data or of personal data was tapped.
        std::function<void(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)> openRow;
        // One callback serves all the values of Action, so a new value there also needs a branch
        // in the owner's handler.
        std::function<void(Action action)> perform;
        std::function<void(int tag)> play;
        // The rectangle in the collection view's coordinates; empty on the phone.
        std::function<void(const QRectF &rect)> rate;
        // The collapsed personal data is opened.
        std::function<void()> personalDataExpanding;
        std::function<void()> scrollingEnded;
    };

    // The provider is kept as a reference and not owned, so it must outlive this object. Host is
    // taken by value, so later changes to the caller's copy have no effect here.
    DetailsCollectionContent(DetailsContentProvider &content, Host host);
    ~DetailsCollectionContent() override;

    // A new record: collapsed personal data as the settings say, long texts cut again.
    void reset(bool hidePersonal);
    void registerNibs();
    // Static, so the code that registers a cell and the code that asks for one can form the
    // identifier without an instance. Both have to pass the same class name and theme to arrive at
    // the same string.
    static QString cellIdentifier(const QString &className, const QString &theme);
    static const QStringList &cellClassNames();

    // The plain stored flag, which has no setter of its own; isPersonalDataCollapsed() is a
    // separate question and should not be swapped for it.
    bool isHidePersonal() const { return m_isHidePersonal; }
    bool isCollectionViewScrolling() const { return m_isCollectionViewScrolling; }
    bool isShowMoreButtonHidden() const { return m_isShowMoreButtonHidden; }
    // Only stores the flag. Nothing is redrawn or measured again here, so a caller that wants the
    // change on screen has to bring that about itself.
    void setIsShowMoreButtonHidden(bool hidden) { m_isShowMoreButtonHidden = hidden; }
    bool isAddMissingDataHidden() const { return m_isAddMissingDataHidden; }
    void setIsAddMissingDataHidden(bool hidden) { m_isAddMissingDataHidden = hidden; }
    // A type that was never set gives an invalid QVariant, not false. Test isValid() where "never
    // chosen" matters, because toBool() turns both an invalid value and a stored false into false.
    QVariant isOpenedForType(const QString &type) const { return m_openedInfo.value(type); }
    // Inserting replaces the earlier value for the type, so the last call wins. Storing false
    // keeps an entry, which isOpenedForType() still tells apart from a missing one.
    void setIsOpened(const QVariant &value, const QString &type) { m_openedInfo.insert(type, value); }

    bool isFillerItem(const platform::IndexPath &indexPath) const;
    bool isPersonalDataCollapsed() const;
    DetailsCellDisclosureState disclosureState(const DetailsCollectionViewCellConfigurator &row) const;
    // Upper case; the country details name the country.
    QString sectionHeaderTitle(int section) const;
    DetailsTopViewCollectionViewCell *findDetailsTopViewCollectionViewCell() const;
    DetailsFooterCollectionViewCell *findDetailsFooterCollectionViewCell() const;
    // On the tablet, where the item is drawn; empty on the phone.
    QRectF itemRect(const platform::IndexPath &indexPath) const;
    void expandPersonalData();

    int numberOfSections(platform::CollectionView *) override;
    int numberOfItemsInSection(platform::CollectionView *collectionView, int section) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                         const platform::IndexPath &indexPath) override;
    platform::ReusableView *viewForSupplementaryElementOfKind(platform::CollectionView *, const QString &kind,
                                                              const platform::IndexPath &indexPath) override;
    // Asked before a drag may start; targetIndexPathForMoveFromItemAtIndexPath() can then redirect
    // the drop, and moveItemAtIndexPath() carries it out. The three have to agree on which rows
    // may move and where, or a row could be dropped at a place the data does not accept.
    bool canMoveItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &indexPath) override;
    void moveItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &from, const platform::IndexPath &to) override;
    bool shouldHighlightItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &) override;
    void didSelectItemAtIndexPath(platform::CollectionView *collectionView, const platform::IndexPath &indexPath) override;
    platform::IndexPath targetIndexPathForMoveFromItemAtIndexPath(platform::CollectionView *, const platform::IndexPath &from,
                                                                  const platform::IndexPath &proposed) override;
    // The optional keeps "no size given" apart from a real size: std::nullopt carries none, while
    // QSizeF(0, 0) is an answer of zero width and height. The same holds for the header size
    // below.
    std::optional<QSizeF> sizeForItemAtIndexPath(platform::CollectionView *, platform::CollectionViewLayout *,
                                                 const platform::IndexPath &indexPath) override;
    std::optional<QSizeF> referenceSizeForHeaderInSection(platform::CollectionView *, platform::CollectionViewLayout *,
                                                          int section) override;
    bool separatorLayoutShouldShowSeparators(SeparatorCollectionViewFlowLayout *, const platform::IndexPath &indexPath) override;
    // Scrolling holds the backdrop back.
    void scrollViewWillBeginDragging(platform::ScrollView *) override;
    // Lifting the finger does not always end the scrolling. With willDecelerate true the view
    // glides on and scrollViewDidEndDecelerating() marks the end; with false no deceleration
    // follows, so this call is the last one.
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *) override;

    void detailsTopViewCellDidPressPlayButton(DetailsTopViewCollectionViewCell *, platform::SegmentedControl *control) override;
    void detailsTopViewCellDidTapRatingContainer(DetailsTopViewCollectionViewCell *, platform::View *view) override;
    void detailsTopViewCellDidTapCoverFront(DetailsTopViewCollectionViewCell *, platform::View *) override;
    void detailsTopViewCellDidDoubleTapCoverFront(DetailsTopViewCollectionViewCell *, platform::View *) override;
    void detailsTopViewCellDidTapCoverBack(DetailsTopViewCollectionViewCell *, platform::View *) override;
    // The callback brings the cell, not an index path. Cells are reused for other rows, so the row
    // has to be worked out at the moment of the tap and not remembered from an earlier one.
    void detailsDescriptionCollectionViewCellDidTapDeleteButton(DetailsDescriptionCollectionViewCell *cell, platform::Button *) override;
    void detailsDescriptionCollectionViewCellDidTapShowMoreButton(DetailsDescriptionCollectionViewCell *cell, platform::Button *) override;
    void detailsCompletenessCollectionViewCellDidTapAddMissingDataButton(DetailsCompletenessCollectionViewCell *, platform::Button *) override;
    void detailsCompletenessCollectionViewCellDidTapShowMoreButton(DetailsCompletenessCollectionViewCell *cell, platform::Button *) override;
    void detailsFooterCollectionViewCellDidTapReportDataButton(DetailsFooterCollectionViewCell *, platform::Button *) override;
    void detailsFooterCollectionViewCellDidTapAddMissingDataButton(DetailsFooterCollectionViewCell *, platform::Button *) override;
    void detailsMoreCellDidTapShowMoreButton(DetailsMoreCell *, platform::Button *) override;

private:
    // Goes through the host on every call and passes the result on unchecked, so a null from the
    // owner reaches the caller.
    platform::CollectionView *collectionView() const { return m_host.collectionView(); }
    unsigned contentMode() const { return m_host.contentMode(); }
    DetailsCellCompletenessState completenessState(const DetailsCollectionViewCellConfigurator &row) const;
    void updateAddMissingDataHidden();
    static QString headerIdentifier(const QString &theme);
    double gridWidth() const;
    double rowHeight() const;
    // Long texts are cut unless the user opened them on the tablet.
    bool shouldCut(const DetailsCollectionViewCellConfigurator &row) const;
    DetailsCompletenessCollectionViewCellOptions completenessOptions(const DetailsCollectionViewCellConfigurator &row) const;
    DetailsDescriptionCollectionViewCell *descriptionSizingCell();
    DetailsCompletenessCollectionViewCell *completenessSizingCell();

    DetailsContentProvider &m_content;
    Host m_host;
    // False until something sets it, so before the first reset() personal data does not count as
    // hidden.
    bool m_isHidePersonal = false;
    bool m_isCollectionViewScrolling = false;
    bool m_isShowMoreButtonHidden = false;
    bool m_isAddMissingDataHidden = false;
    // Keyed by type and not by index path: the state survives rows being moved or inserted, and
    // rows of the same type share one entry.
    QVariantMap m_openedInfo;
    // The measuring cells are never shown, so no view owns them.
    QPointer<DetailsDescriptionCollectionViewCell> m_descriptionSizingCell;
    // QPointer only observes. It starts out null and becomes null again when the cell is
    // destroyed, but it never deletes the cell, so letting go of the pointer alone would leak it.
    QPointer<DetailsCompletenessCollectionViewCell> m_completenessSizingCell;
};

/*
 * Declares one callback interface for each kind of details cell, through which a tap is passed to
 * the screen. The cell hands over itself first, so one object can serve many cells and tell them
 * apart, and then the control or view that was touched. Method names carry the kind of cell, so a
 * screen class can inherit several of these interfaces without the names clashing.
 */
#pragma once

// How the details cells talk back to their screen: each request names the cell and the button
// touched. Every request has an empty default, so a delegate answers only what it needs.

namespace platform {
// Pointers need no more than these declarations; an implementer that uses the objects includes
// their headers itself.
class Button;
class SegmentedControl;
class View;
} // namespace platform

class DetailsCollectionViewCell;
class DetailsCollectionViewNoTitleCell;
class DetailsCollectionViewRatingCell;
class DetailsCollectionViewDiscsCell;
class DetailsDescriptionCollectionViewCell;
class DetailsMoreCell;
class DetailsFooterCollectionViewCell;
class DetailsCompletenessCollectionViewCell;
class DetailsCompletenessTableViewCell;
class DetailsTopViewCollectionViewCell;

// The cell just reports the tap from its sendDeleteRequest and removes nothing itself; changing
// the data and the list is up to the delegate.
class DetailsCollectionViewCellDelegate {
public:
    // Virtual, here and in the interfaces below, so that deleting an implementer through an
    // interface pointer runs its full destructor.
    virtual ~DetailsCollectionViewCellDelegate() = default;
    virtual void detailsCollectionViewCellDidTapDeleteButton(DetailsCollectionViewCell *, platform::Button *) {}
};

// Separate from the interface above because this cell is its sibling, not its subclass: a screen
// that shows both kinds must answer both.
class DetailsCollectionViewNoTitleCellDelegate {
public:
    virtual ~DetailsCollectionViewNoTitleCellDelegate() = default;
    // Mark implementations with override: with a slightly different signature the empty default
    // would go on running and the tap would be lost without an error.
    virtual void detailsCollectionViewNoTitleCellDidTapDeleteButton(DetailsCollectionViewNoTitleCell *, platform::Button *) {}
};

class DetailsCollectionViewRatingCellDelegate {
public:
    virtual ~DetailsCollectionViewRatingCellDelegate() = default;
    virtual void detailsCollectionViewRatingCellDidTapDeleteButton(DetailsCollectionViewRatingCell *, platform::Button *) {}
};

class DetailsCollectionViewDiscsCellDelegate {
public:
    virtual ~DetailsCollectionViewDiscsCellDelegate() = default;
    virtual void detailsCollectionViewDiscsCellDidTapDeleteButton(DetailsCollectionViewDiscsCell *, platform::Button *) {}
};

// Deleting and showing more are separate requests; overriding one leaves the other doing nothing.
class DetailsDescriptionCollectionViewCellDelegate {
public:
    virtual ~DetailsDescriptionCollectionViewCellDelegate() = default;
    virtual void detailsDescriptionCollectionViewCellDidTapDeleteButton(DetailsDescriptionCollectionViewCell *, platform::Button *) {}
    virtual void detailsDescriptionCollectionViewCellDidTapShowMoreButton(DetailsDescriptionCollectionViewCell *, platform::Button *) {}
};

class DetailsMoreCellDelegate {
public:
    virtual ~DetailsMoreCellDelegate() = default;
    virtual void detailsMoreCellDidTapShowMoreButton(DetailsMoreCell *, platform::Button *) {}
};

class DetailsFooterCollectionViewCellDelegate {
public:
    virtual ~DetailsFooterCollectionViewCellDelegate() = default;
    virtual void detailsFooterCollectionViewCellDidTapReportDataButton(DetailsFooterCollectionViewCell *, platform::Button *) {}
    virtual void detailsFooterCollectionViewCellDidTapAddMissingDataButton(DetailsFooterCollectionViewCell *, platform::Button *) {}
};

class DetailsCompletenessCollectionViewCellDelegate {
public:
    virtual ~DetailsCompletenessCollectionViewCellDelegate() = default;
    virtual void detailsCompletenessCollectionViewCellDidTapAddMissingDataButton(DetailsCompletenessCollectionViewCell *, platform::Button *) {}
    virtual void detailsCompletenessCollectionViewCellDidTapShowMoreButton(DetailsCompletenessCollectionViewCell *, platform::Button *) {}
};

// Same two requests as for the collection cell above, but with another cell type, so overriding
// that pair does not cover this one.
class DetailsCompletenessTableViewCellDelegate {
public:
    virtual ~DetailsCompletenessTableViewCellDelegate() = default;
    virtual void detailsCompletenessTableViewCellDidTapAddMissingDataButton(DetailsCompletenessTableViewCell *, platform::Button *) {}
    virtual void detailsCompletenessTableViewCellDidTapShowMoreButton(DetailsCompletenessTableViewCell *, platform::Button *) {}
};

// The second argument differs here: play passes a segmented control, and the other requests pass a
// plain view instead of a button.
class DetailsTopViewCollectionViewCellDelegate {
public:
    virtual ~DetailsTopViewCollectionViewCellDelegate() = default;
    virtual void detailsTopViewCellDidPressPlayButton(DetailsTopViewCollectionViewCell *, platform::SegmentedControl *) {}
    virtual void detailsTopViewCellDidTapRatingContainer(DetailsTopViewCollectionViewCell *, platform::View *) {}
    virtual void detailsTopViewCellDidTapCoverFront(DetailsTopViewCollectionViewCell *, platform::View *) {}
    // The front cover has a double tap request besides the single one; the back cover has the
    // single one alone.
    virtual void detailsTopViewCellDidDoubleTapCoverFront(DetailsTopViewCollectionViewCell *, platform::View *) {}
    virtual void detailsTopViewCellDidTapCoverBack(DetailsTopViewCollectionViewCell *, platform::View *) {}
};

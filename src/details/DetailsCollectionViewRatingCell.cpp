/*
 * Shows a row's value either as a rating view or, when the value is not a number, as text in the
 * title label. The two are alternatives: configure() shows one and hides the other, and both stay
 * hidden between uses of the cell. The base class supplies the labels, the delete button and the
 * common layout.
 */
#include "details/DetailsCollectionViewRatingCell.h"

#include "model/DetailsRow.h"
#include "ui/controls/RatingView.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"

#include <QMetaType>

DetailsCollectionViewRatingCell::DetailsCollectionViewRatingCell(QWidget *parent)
    : DetailsRowCellBase(Caption | Delete, parent), m_ratingView(new RatingView(contentView()))
{
    m_ratingView->setHidden(true);
    // The view only displays here; a tap on it does not change the rating.
    m_ratingView->setIsEditable(false);
    m_ratingView->setContentMode(platform::ImageView::ContentMode::Left);
    titleLabel()->setHidden(true);
}

void DetailsCollectionViewRatingCell::configure(const DetailsCollectionViewCellConfigurator &configurator,
                                                const DetailsCellOptions &options)
{
    detailLabel()->setText(configurator.detailTitle());
    const QVariant data = configurator.data();
    bool isNumber = false;
    const double rating = data.toDouble(&isNumber);
    if (data.isValid() && isNumber && data.typeId() != QMetaType::QString) {
        m_ratingView->setRating(rating);
        m_ratingView->setHidden(false);
        m_ratingView->setIsPersonal(configurator.personalDataFieldType() != nullptr);
        titleLabel()->setHidden(true);
    } else {
        // The old rating stays in the hidden view, which is harmless since the other branch sets a
        // new one before showing it.
        m_ratingView->setHidden(true);
        titleLabel()->setText(configurator.shownText());
        titleLabel()->setHidden(false);
    }
    takeFlags(configurator);
    applyOptions(options, false);
}

void DetailsCollectionViewRatingCell::prepareForReuse()
{
    DetailsRowCellBase::prepareForReuse();
    // Hides both alternatives, so a recycled cell shows no value of its former row until
    // configure() picks one.
    m_ratingView->setHidden(true);
    titleLabel()->setHidden(true);
}

void DetailsCollectionViewRatingCell::sendDeleteRequest()
{
    // Without a delegate the request is dropped silently.
    if (DetailsCollectionViewRatingCellDelegate *delegate = m_delegate.get())
        delegate->detailsCollectionViewRatingCellDidTapDeleteButton(this, deleteButton());
}

void DetailsCollectionViewRatingCell::layoutValue(const QRectF &area)
{
    DetailsRowCellBase::layoutValue(area);
    // Set even while the view is hidden, so its frame already fits when configure() shows it.
    m_ratingView->setFrame(area);
}

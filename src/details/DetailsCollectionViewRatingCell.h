/*
 * Pairs a details row cell with one rating view and a weakly held delegate of its own; configure()
 * fills it from a row, while prepareForReuse() and the protected overrides hook into the base
 * cell's reuse, delete and layout steps.
 */
#pragma once

#include "ui/cells/DetailsCollectionViewCell.h"

class RatingView;

// The personal rating row: stars when the row holds a number, its placeholder otherwise.
class DetailsCollectionViewRatingCell : public DetailsRowCellBase {
    Q_OBJECT
public:
    explicit DetailsCollectionViewRatingCell(QWidget *parent = nullptr);

    RatingView *ratingView() const { return m_ratingView; }
    void configure(const DetailsCollectionViewCellConfigurator &configurator, const DetailsCellOptions &options);
    void prepareForReuse() override;

    DetailsCollectionViewRatingCellDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(DetailsCollectionViewRatingCellDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void sendDeleteRequest() override;
    void layoutValue(const QRectF &area) override;

private:
    RatingView *m_ratingView;
    WeakDelegate<DetailsCollectionViewRatingCellDelegate> m_delegate;
};

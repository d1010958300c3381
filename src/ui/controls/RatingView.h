#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/View.h"

#include <QPointer>

class RatingView;

class RatingViewDelegate {
public:
    virtual ~RatingViewDelegate() = default;
    // Every touch-down and move of an editable view, whether or not the rating changed.
    virtual void ratingViewDidChangeRating(RatingView *) {}
};

enum class RatingViewSize : unsigned { RatingViewSizeNormal = 0, RatingViewSizeSmall = 1, RatingViewSizeBig = 2 };

// A 0..10 rating as a strip of stars: red for the user's own rating, yellow for the service's.
// The coloured strip lies on the grey one, clipped to rating tenths of its width. When
// editable, a press or drag along the strip sets the rating.
class RatingView : public platform::View {
    Q_OBJECT
public:
    explicit RatingView(QWidget *parent = nullptr);
    explicit RatingView(const QRectF &frame, QWidget *parent = nullptr);

    double rating() const { return m_rating; }
    // Rounded to a whole number, halves away from zero; negative values become 0.
    void setRating(double rating);
    RatingViewSize size() const { return m_size; }
    void setSize(RatingViewSize size);
    bool isPersonal() const { return m_isPersonal; }
    void setIsPersonal(bool isPersonal);
    bool isEditable() const { return m_isEditable; }
    void setIsEditable(bool isEditable);
    RatingViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(RatingViewDelegate *delegate) { m_delegate = delegate; }
    // Left keeps the strips at the left edge; any other mode centres them horizontally.
    platform::ImageView::ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(platform::ImageView::ContentMode mode);

    platform::ImageView *bwStars() const { return m_bwStars; }
    platform::ImageView *colorStars() const { return m_colorStars; }

    QSizeF intrinsicContentSize() const override;
    void layoutSubviews() override;
    // A drag that starts on the stars sets the rating; it never scrolls or swipes a container.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *) override { return false; }

    void touchesBegan(const platform::Touch &touch) override;
    void touchesMoved(const platform::Touch &touch) override;

private:
    void createViews();
    void rateAt(const platform::Touch &touch);

    QPointer<platform::ImageView> m_bwStars;
    QPointer<platform::ImageView> m_colorStars;
    double m_rating = 0;
    RatingViewSize m_size = RatingViewSize::RatingViewSizeNormal;
    bool m_isPersonal = false;
    bool m_isEditable = false;
    RatingViewDelegate *m_delegate = nullptr;
    platform::ImageView::ContentMode m_contentMode = platform::ImageView::ContentMode::ScaleToFill;
};

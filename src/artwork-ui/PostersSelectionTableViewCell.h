#pragma once

#include "ui/controls/RatingView.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QWidget>

class PostersSelectionTableViewCell;

// What a row passes on: every tap on one of its parts, with the row.
class PostersSelectionTableViewCellDelegate {
public:
    virtual ~PostersSelectionTableViewCellDelegate() = default;
    virtual void posterImageViewDidTap(PostersSelectionTableViewCell *cell) = 0;
    virtual void topButtonDidPress(PostersSelectionTableViewCell *cell) = 0;
    virtual void ratingViewDidTap(PostersSelectionTableViewCell *cell) = 0;
    virtual void reportIncorrectDataDidPress(PostersSelectionTableViewCell *cell) = 0;
    virtual void selectButtonDidPress(PostersSelectionTableViewCell *cell) = 0;
};

// One poster or backdrop of the selection list: the image, its language button, caption,
// stars and rating text, the selection mark and the report button. The screen fills it; the
// row lays itself out for posters (mode 0) or backdrops (mode 1), on a phone or a tablet.
class PostersSelectionTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double phoneRowHeight = 84;
    static constexpr double tabletRowHeight = 150;

    explicit PostersSelectionTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    PostersSelectionTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(PostersSelectionTableViewCellDelegate *delegate) { m_delegate = delegate; }
    qint64 imageSelectionMode() const { return m_imageSelectionMode; }
    void setImageSelectionMode(qint64 mode) { m_imageSelectionMode = mode; }
    bool bigCell() const { return m_bigCell; }
    void setBigCell(bool big) { m_bigCell = big; }
    bool isFirstCellInTableView() const { return m_isFirstCellInTableView; }
    void setIsFirstCellInTableView(bool first);
    bool isLastCellInTableView() const { return m_isLastCellInTableView; }
    void setIsLastCellInTableView(bool last);

    platform::ImageView *posterImageView() const { return m_posterImageView; }
    platform::Button *topButton() const { return m_topButton; }
    platform::Label *centerLabel() const { return m_centerLabel; }
    RatingView *ratingView() const { return m_ratingView; }
    platform::View *ratingTapView() const { return m_ratingTapView; }
    platform::Label *ratingLabel() const { return m_ratingLabel; }
    platform::Button *selectButton() const { return m_selectButton; }
    platform::Button *reportIncorrectDataButton() const { return m_reportIncorrectDataButton; }
    platform::View *topLineView() const { return m_topLineView; }
    platform::View *bottomLineView() const { return m_bottomLineView; }
    platform::View *bottomLineShortView() const { return m_bottomLineShortView; }

    // The poster view's width for the mode and row size; the language button's height.
    double posterImageViewWidth() const { return m_posterWidth; }
    double topButtonHeight() const { return m_topButtonHeight; }
    // Lays the row out for its mode and size; other modes keep the layout.
    void updateLayoutForImageSelectionMode();
    // A downloaded image fades in; one from the cache is set at once. No image changes nothing.
    void showLoadedPoster(const platform::Image &image, bool fromCache);
    platform::Image coverPlaceholder();

    void posterImageViewDidTap();
    void ratingViewDidTap();
    void topButtonDidPress();
    void reportIncorrectDataDidPress();
    void selectButtonDidPress();

    void prepareForReuse() override;
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    void updateSeparators();

    PostersSelectionTableViewCellDelegate *m_delegate = nullptr;
    qint64 m_imageSelectionMode = 0;
    bool m_bigCell = false;
    bool m_isFirstCellInTableView = false;
    bool m_isLastCellInTableView = false;
    double m_posterWidth = 43;
    double m_topButtonHeight = 23;
    platform::Image m_coverPlaceholder;

    QPointer<platform::ImageView> m_posterImageView;
    QPointer<platform::Button> m_topButton;
    QPointer<platform::Label> m_centerLabel;
    QPointer<RatingView> m_ratingView;
    QPointer<platform::View> m_ratingTapView;
    QPointer<platform::Label> m_ratingLabel;
    QPointer<platform::Button> m_selectButton;
    QPointer<platform::Button> m_reportIncorrectDataButton;
    QPointer<platform::View> m_topLineView;
    QPointer<platform::View> m_bottomLineView;
    QPointer<platform::View> m_bottomLineShortView;
};

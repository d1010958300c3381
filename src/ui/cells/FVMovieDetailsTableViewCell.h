#pragma once

#include "platform/views/TapGestureRecognizer.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace platform {
class ImageView;
class Label;
} // namespace platform

class FVMovieDetailsTableViewCell;

class FVMovieDetailsTableViewCellDelegate {
public:
    virtual ~FVMovieDetailsTableViewCellDelegate() = default;
    virtual void movieDetailsTableViewCellDidTapSubcellWithIndex(FVMovieDetailsTableViewCell *, int) {}
};

// The row of the older, table-based details screens: one subcell, or two side by side (the
// tablet form, with separator lines and a tap that tells which half). Each subcell has a title,
// a detail, an image, a container for custom content and a layout type (1 value column, image
// and title; 2 image, title over detail; 3 the title alone over the row; 4 the same centred).
class FVMovieDetailsTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double cellHeight = 45;
    static inline const QString descriptionSectionName = QStringLiteral("FVCollectionItemDetailsDescriptionSectionName");
    static inline const QString extraFeaturesSectionName = QStringLiteral("FVCollectionItemDetailsExtraFuturesSectionName");
    static inline const QString titleValueKey = QStringLiteral("FVCollectionItemDetailsRowKeyTitleValue");

    FVMovieDetailsTableViewCell(const QString &reuseIdentifier, int style, QWidget *parent = nullptr);

    int style() const { return m_style; }
    // Stores the number only; nothing is rebuilt.
    void setStyle(int style) { m_style = style; }
    int subcellsCount() const { return m_style == 1 ? 2 : 1; }
    const QList<platform::Label *> &titleLabels() const { return m_titleLabels; }
    const QList<platform::Label *> &detailLabels() const { return m_detailLabels; }
    const QList<platform::ImageView *> &imageViews() const { return m_imageViews; }
    const QList<platform::View *> &containerViews();
    const QList<platform::ImageView *> &disclosureImageViews() const { return m_disclosureImageViews; }
    platform::View *leftLine() const { return m_lines.value(0); }
    platform::View *rightLine() const { return m_lines.value(1); }
    platform::View *centerLine() const { return m_lines.value(2); }
    platform::View *fullTopLine() const { return m_lines.value(3); }
    platform::View *fullBottomLine() const { return m_lines.value(4); }

    void setLayoutType(unsigned type, int index);
    void setIsSelectable(bool selectable, int index);
    void setIsEmpty(bool empty, int index);
    void setIsGrayed(bool grayed, int index);
    unsigned layoutTypeOnIndex(int index) const { return m_layoutTypes.value(index); }
    bool isSelectableOnIndex(int index) const { return m_isSelectable.value(index); }
    bool isEmptyOnIndex(int index) const { return m_isEmpty.value(index); }
    bool isGrayedOnIndex(int index) const { return m_isGrayed.value(index); }
    bool isFirstInTableViewSection() const { return m_isFirst; }
    void setIsFirstInTableViewSection(bool first);
    bool isLastInTableViewSection() const { return m_isLast; }
    void setIsLastInTableViewSection(bool last);
    FVMovieDetailsTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVMovieDetailsTableViewCellDelegate *delegate);
    platform::TapGestureRecognizer *currentGestureRecognizer() const { return m_currentGestureRecognizer; }
    // The subcell a tap at x of a view `width` wide goes to (the middle goes right).
    static int subcellForTap(double x, double width) { return x < width / 2 ? 0 : 1; }
    void cellDidTap(double x, double width);

    // Custom content, by name from a row description.
    void setDiscs(const QVariantList &discs, int index);
    void setIMDBId(const QVariant &imdbId, int index);
    void setRating(const QVariant &rating, int index);

    void setupThemeColors() override;
    void setupThemeImages();
    void setupThemeFonts();
    void prepareForReuse() override;

    // 44 outside the description and extra features; there the text (cut to 300 or 150) in the
    // title font at the width, plus 20, at least 44.
    static double heightForDetailInfo(const QVariantMap &info, const QString &section, float width);

protected:
    void layoutSubviews() override;

private:
    void checkIndex(int index) const;

    int m_style;
    QList<platform::Label *> m_titleLabels;
    QList<platform::Label *> m_detailLabels;
    QList<platform::ImageView *> m_imageViews;
    QList<platform::View *> m_containerViews;
    QList<platform::ImageView *> m_disclosureImageViews;
    QList<platform::View *> m_lines;
    QList<unsigned> m_layoutTypes{1, 1};
    QList<bool> m_isSelectable{false, false};
    QList<bool> m_isEmpty{false, false};
    QList<bool> m_isGrayed{false, false};
    bool m_isFirst = false;
    bool m_isLast = false;
    FVMovieDetailsTableViewCellDelegate *m_delegate = nullptr;
    QPointer<platform::TapGestureRecognizer> m_currentGestureRecognizer;
    platform::View *m_lineBackground = nullptr;
};

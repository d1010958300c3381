#pragma once

#include "platform/views/CollectionViewLayout.h"

#include <QMarginsF>
#include <vector>

namespace platform {

class CollectionViewDelegateFlowLayout;

// Lines of items, filled across the scroll direction and stacked along it, section after
// section, each with an optional header and footer. Sizes, insets and spacings come per
// section from the collection view's delegate where it answers, else from these properties.
// Items of a full line are spread to fill it; the last line keeps the spacing of the line
// before so a grid stays aligned.
class CollectionViewFlowLayout : public CollectionViewLayout {
    Q_OBJECT
public:
    enum class ScrollDirection { Vertical = 0, Horizontal = 1 };

    static QString elementKindSectionHeader();
    static QString elementKindSectionFooter();

    explicit CollectionViewFlowLayout(QObject *parent = nullptr) : CollectionViewLayout(parent) {}

    ScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(ScrollDirection direction);
    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF &size);
    double minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    QMarginsF sectionInset() const { return m_sectionInset; }
    void setSectionInset(const QMarginsF &inset);
    // Only the height counts when scrolling vertically, only the width horizontally.
    QSizeF headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(const QSizeF &size);
    QSizeF footerReferenceSize() const { return m_footerReferenceSize; }
    void setFooterReferenceSize(const QSizeF &size);

    void prepare() override;
    QSizeF contentSize() const override { return m_contentSize; }
    QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const override;
    std::optional<LayoutAttributes> layoutAttributesForItem(const IndexPath &indexPath) const override;
    std::optional<LayoutAttributes> layoutAttributesForSupplementaryView(const QString &kind,
                                                                         const IndexPath &indexPath) const override;

private:
    struct Line {
        int first = 0;
        int count = 0;
        double start = 0; // along the scroll direction
        double end = 0;
    };
    struct Section {
        QRectF header, footer;
        double start = 0, end = 0;
        std::vector<QRectF> items;
        std::vector<Line> lines;
    };
    struct SectionMetrics {
        QMarginsF inset;
        double lineSpacing = 0, interitemSpacing = 0;
        QSizeF header, footer;
    };

    SectionMetrics metricsForSection(int section, CollectionViewDelegateFlowLayout *delegate) const;
    void layoutSection(Section &section, int index, double &position, double crossExtent,
                       CollectionViewDelegateFlowLayout *delegate);
    bool vertical() const { return m_scrollDirection == ScrollDirection::Vertical; }
    // Builds a rectangle from positions along (main) and across (cross) the scroll direction.
    QRectF rectFromAxes(double main, double cross, double mainSize, double crossSize) const;
    double mainStart(const QRectF &rect) const { return vertical() ? rect.top() : rect.left(); }
    double mainEnd(const QRectF &rect) const { return vertical() ? rect.bottom() : rect.right(); }

    ScrollDirection m_scrollDirection = ScrollDirection::Vertical;
    QSizeF m_itemSize{50, 50};
    double m_minimumLineSpacing = 10;
    double m_minimumInteritemSpacing = 10;
    QMarginsF m_sectionInset;
    QSizeF m_headerReferenceSize;
    QSizeF m_footerReferenceSize;

    std::vector<Section> m_sections;
    QSizeF m_contentSize;
};

} // namespace platform

#pragma once

#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ReusableView.h"

#include <QColor>
#include <QPointer>
#include <optional>

class SeparatorCollectionViewFlowLayout;

class SeparatorCollectionViewFlowLayoutDelegate {
public:
    virtual ~SeparatorCollectionViewFlowLayoutDelegate() = default;
    virtual bool separatorLayoutShouldShowSeparators(SeparatorCollectionViewFlowLayout *layout,
                                                     const platform::IndexPath &indexPath) = 0;
};

enum class SeparatorType { top, bottom, left, right };
QString separatorTypeRawValue(SeparatorType type);
std::optional<SeparatorType> separatorTypeFromRawValue(const QString &rawValue);

// Attributes that carry a colour for their view; the colour travels in the attributes' info.
struct ColoredViewLayoutAttributes {
    static platform::LayoutAttributes make(const QString &kind, const platform::IndexPath &indexPath,
                                           const QColor &color = Qt::transparent);
    static bool isColored(const platform::LayoutAttributes &attributes);
    static QColor color(const platform::LayoutAttributes &attributes);
    static void setColor(platform::LayoutAttributes &attributes, const QColor &color);
};

// The decoration view of one separator: a plain view in the colour of its attributes.
class SeparatorView : public platform::ReusableView {
    Q_OBJECT
public:
    using platform::ReusableView::ReusableView;
    void applyLayoutAttributes(const platform::LayoutAttributes &attributes) override;
};

// A flow layout that lines its cells like a table: a line above and right of every cell, left of
// the cells of the first column and under the cells with no cell below, as decoration views
// behind the cells. The columns are 2 on the tablet and 1 on the phone.
class SeparatorCollectionViewFlowLayout : public platform::CollectionViewFlowLayout {
    Q_OBJECT
public:
    explicit SeparatorCollectionViewFlowLayout(QObject *parent = nullptr);

    // The decoration kind of a side in a theme.
    static QString separatorKind(const QString &theme, SeparatorType side);

    SeparatorCollectionViewFlowLayoutDelegate *separatorDelegate() const { return m_delegate; }
    void setSeparatorDelegate(SeparatorCollectionViewFlowLayoutDelegate *delegate) { m_delegate = delegate; }
    double separatorWidth() const { return m_separatorWidth; }
    void setSeparatorWidth(double width);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);

    void prepare() override;
    QList<platform::LayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const override;
    std::optional<platform::LayoutAttributes> layoutAttributesForDecorationView(
        const QString &kind, const platform::IndexPath &indexPath) const override;

private:
    SeparatorCollectionViewFlowLayoutDelegate *m_delegate = nullptr;
    double m_separatorWidth = 1.0;
    QColor m_separatorColor = Qt::red;
};

/*
 * Adds table lines around the cells of a flow layout as coloured decoration views. Each prepare
 * pass registers a view for the four sides in both themes; then, for each cell the base layout
 * finds in the rect, the layout asks itself for one line per side. The kind string carries theme
 * and side, and is turned back into the side when the frame is computed. The colour rides in the
 * attributes' info map until SeparatorView takes it as its background.
 */
#include "ui/controls/SeparatorCollectionViewFlowLayout.h"

#include "platform/views/CollectionView.h"
#include "settings/ThemeSettings.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

namespace {

const QString colorKey = QStringLiteral("color");
constexpr SeparatorType allSides[] = {SeparatorType::top, SeparatorType::bottom, SeparatorType::left, SeparatorType::right};

// The side a kind names in either theme; none for a kind of neither.
std::optional<SeparatorType> sideOfKind(const QString &kind)
{
    // Tries the eight kinds that separatorKind builds for the two themes and compares whole
    // strings, so only that method knows how a kind is put together.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
        for (SeparatorType side : allSides)
            if (SeparatorCollectionViewFlowLayout::separatorKind(theme, side) == kind)
                return side;
    return std::nullopt;
}

} // namespace

QString separatorTypeRawValue(SeparatorType type)
{
    switch (type) {
    case SeparatorType::top: return QStringLiteral("top");
    case SeparatorType::bottom: return QStringLiteral("bottom");
    case SeparatorType::left: return QStringLiteral("left");
    case SeparatorType::right: break;
    }
    return QStringLiteral("right");
}

std::optional<SeparatorType> separatorTypeFromRawValue(const QString &rawValue)
{
    for (SeparatorType side : allSides)
        if (separatorTypeRawValue(side) == rawValue)
            return side;
    return std::nullopt;
}

platform::LayoutAttributes ColoredViewLayoutAttributes::make(const QString &kind, const platform::IndexPath &indexPath,
                                                             const QColor &color)
{
    platform::LayoutAttributes attributes = platform::LayoutAttributes::forDecorationView(kind, indexPath);
    setColor(attributes, color);
    return attributes;
}

bool ColoredViewLayoutAttributes::isColored(const platform::LayoutAttributes &attributes)
{
    return attributes.info().contains(colorKey);
}

QColor ColoredViewLayoutAttributes::color(const platform::LayoutAttributes &attributes)
{
    // Without a colour entry this gives an invalid QColor; applyLayoutAttributes asks isColored
    // first and otherwise keeps the background it has.
    return attributes.info().value(colorKey).value<QColor>();
}

void ColoredViewLayoutAttributes::setColor(platform::LayoutAttributes &attributes, const QColor &color)
{
    // The map is copied, changed and set back whole, so other entries survive and a second call
    // replaces the colour, as the sides that turn transparent rely on.
    QVariantMap info = attributes.info();
    info.insert(colorKey, color);
    attributes.setInfo(info);
}

void SeparatorView::applyLayoutAttributes(const platform::LayoutAttributes &attributes)
{
    if (ColoredViewLayoutAttributes::isColored(attributes))
        setBackgroundColor(ColoredViewLayoutAttributes::color(attributes));
}

SeparatorCollectionViewFlowLayout::SeparatorCollectionViewFlowLayout(QObject *parent)
    : platform::CollectionViewFlowLayout(parent)
{
}

QString SeparatorCollectionViewFlowLayout::separatorKind(const QString &theme, SeparatorType side)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::ReusableViewIdentifier, theme)
        + QStringLiteral("SeparatorView") + separatorTypeRawValue(side);
}

void SeparatorCollectionViewFlowLayout::setSeparatorWidth(double width)
{
    m_separatorWidth = width;
    invalidateLayout();
}

void SeparatorCollectionViewFlowLayout::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    invalidateLayout();
}

void SeparatorCollectionViewFlowLayout::prepare()
{
    platform::CollectionViewFlowLayout::prepare();
    // Both themes are registered up front: a theme switch changes the kinds asked for, and those
    // need a view too.
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
        for (SeparatorType side : allSides)
            registerDecorationView(separatorKind(theme, side), [] { return new SeparatorView; });
}

QList<platform::LayoutAttributes> SeparatorCollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const QRectF &rect) const
{
    QList<platform::LayoutAttributes> elements = platform::CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    if (elements.isEmpty())
        return elements;
    QString theme = ThemeSettings::shared().applicationTheme();
    if (theme.isEmpty())
        theme = FVThemeManager::blackTheme;
    // The count is taken before the loop because separators are appended to the same list, and the
    // cell is copied because append can move the elements.
    const qsizetype count = elements.size();
    for (qsizetype i = 0; i < count; ++i) {
        const platform::LayoutAttributes cell = elements.at(i);
        if (cell.category() != platform::LayoutAttributes::Category::Cell)
            continue;
        for (SeparatorType side : {SeparatorType::left, SeparatorType::right, SeparatorType::top, SeparatorType::bottom})
            if (auto separator = layoutAttributesForDecorationView(separatorKind(theme, side), cell.indexPath()))
                elements.append(*separator);
    }
    return elements;
}

std::optional<platform::LayoutAttributes> SeparatorCollectionViewFlowLayout::layoutAttributesForDecorationView(
    const QString &kind, const platform::IndexPath &indexPath) const
{
    platform::CollectionViewFlowLayout::layoutAttributesForDecorationView(kind, indexPath);
    // A refusal drops all four lines of the cell, as the caller appends nothing for nullopt.
    if (m_delegate
        && !m_delegate->separatorLayoutShouldShowSeparators(const_cast<SeparatorCollectionViewFlowLayout *>(this), indexPath))
        return std::nullopt;
    platform::CollectionView *view = collectionView();
    const int item = indexPath.item();
    const int items = view ? view->numberOfItemsInSection(indexPath.section()) : 0;
    // An index at or past the item count never reaches layoutAttributesForItem; it gets a
    // transparent line with no frame set here.
    const std::optional<platform::LayoutAttributes> cell =
        view && item < items ? layoutAttributesForItem(indexPath) : std::nullopt;
    if (!cell)
        return ColoredViewLayoutAttributes::make(kind, indexPath, Qt::transparent);

    const QRectF r = cell->frame();
    const double w = m_separatorWidth;
    const int columns = Toolbox::isIPad() ? 2 : 1;
    platform::LayoutAttributes attributes = ColoredViewLayoutAttributes::make(kind, indexPath, m_separatorColor);
    switch (sideOfKind(kind).value_or(SeparatorType(-1))) {
    case SeparatorType::right:
        // Vertical lines run one line width past the cell at both ends to close the corners: a
        // cell 50 high at y 100 with width 1 gets a line from 99 to 151.
        attributes.setFrame(QRectF(r.right(), r.top() - w, w, r.height() + 2 * w));
        break;
    case SeparatorType::left:
        attributes.setFrame(QRectF(r.left() - w, r.top() - w, w, r.height() + 2 * w));
        // With two columns, items 1, 3 and 5 sit in the second one, where the right line of the
        // cell before already divides them. With one column item % 1 is 0, so the left line stays.
        if (item % columns == 1)
            ColoredViewLayoutAttributes::setColor(attributes, Qt::transparent);
        break;
    case SeparatorType::top:
        attributes.setFrame(QRectF(r.left(), r.top() - w, r.width(), w));
        break;
    case SeparatorType::bottom:
        attributes.setFrame(QRectF(r.left(), r.bottom(), r.width(), w));
        // Of 5 items in two columns, item 2 has item 4 below (2 + 2 < 5) and leaves the line to
        // item 4's top; item 3 has none below (3 + 2 = 5) and keeps its own.
        if (item + columns < items) // a row follows
            ColoredViewLayoutAttributes::setColor(attributes, Qt::transparent);
        break;
    }
    attributes.setZIndex(-1);
    return attributes;
}

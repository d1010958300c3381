/*
 * Lays out and paints one table row: labels and an optional image in a content view, with
 * selection, separator, accessory, editing control, reorder grip and delete button around them.
 * Setters store state and ask for a layout, a repaint or both. The rect functions work out each
 * region from that state and return an empty rect for a control that is not shown, so layout and
 * painting agree on the same numbers. The cell itself paints selection and separator, while the
 * Decorations view on top of the content paints the controls and the built-in accessories.
 */
#include "platform/views/TableViewCell.h"

#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/ReuseSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace platform {

namespace {

constexpr double kDefaultHeight = 44;
constexpr double kEditingControlWidth = 38;
constexpr double kReorderWidth = 44;
constexpr double kDeleteButtonWidth = 82;
constexpr double kTextMargin = 16;
const QColor kSelectionGray(217, 217, 217);
const QColor kDeleteRed(255, 59, 48);
const QColor kInsertGreen(52, 199, 89);

} // namespace

// Paints the cell's decorations; lets touches through to the cell.
class TableViewCell::Decorations : public View {
public:
    // Runs while the cell is still being constructed, so it may only store the pointer and not
    // call into the cell.
    explicit Decorations(const TableViewCell *cell) : m_cell(cell) { setUserInteractionEnabled(false); }

protected:
    void draw(QPainter &painter, const QRectF &rect) override { m_cell->drawDecorations(painter, rect); }

private:
    const TableViewCell *m_cell;
};

TableViewCell::TableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : ReusableView(parent), m_style(style), m_contentView(new View), m_decorations(new Decorations(this)), m_textLabel(new Label)
{
    setReuseIdentifier(reuseIdentifier);
    setBackgroundColor(Qt::white);
    setFrame(QRectF(0, 0, 320, kDefaultHeight));
    addSubview(m_contentView);
    // Added after the content view, so that the controls are painted over the content.
    addSubview(m_decorations);
    m_textLabel->setFont(Label::systemFont(17));
    m_contentView->addSubview(m_textLabel);
    // The Default style has no detail label: m_detailTextLabel stays null there, and code that
    // uses it must check the style or the pointer first.
    if (style != CellStyle::Default) {
        m_detailTextLabel = new Label;
        m_detailTextLabel->setFont(Label::systemFont(style == CellStyle::Subtitle ? 12 : 17));
        if (style == CellStyle::Value1) {
            m_detailTextLabel->setTextColor(QColor(142, 142, 147));
            m_detailTextLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        m_contentView->addSubview(m_detailTextLabel);
    }
}

// Makes the image view on first use, so cells without an image never carry one. Asking for it
// reserves no room in the row: layoutLabels keeps it hidden until it has an image.
ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView;
        m_imageView->setContentMode(ImageView::ContentMode::AspectFit);
        m_contentView->addSubview(m_imageView);
        // The labels start to the right of the image, so a new image moves them.
        connect(m_imageView, &ImageView::imageChanged, this, [this] { setNeedsLayout(); });
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    setNeedsLayout();
    redraw();
}

void TableViewCell::setEditingAccessoryType(AccessoryType type)
{
    m_editingAccessoryType = type;
    setNeedsLayout();
    redraw();
}

void TableViewCell::setAccessoryView(View *view)
{
    // The subview count as index means behind the last one in the list, in front of content and
    // decorations.
    replaceSlotView(this, m_accessoryView, view, int(subviews().size()));
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    updateSelectedBackground(false);
}

void TableViewCell::setBackgroundView(View *view)
{
    // Index 0 is the very back; a selected background already there moves up to 1.
    replaceSlotView(this, m_backgroundView, view, 0);
}

void TableViewCell::setSelectedBackgroundView(View *view)
{
    // Index 1 when there is a background view, otherwise 0: above the plain background in both
    // cases and still below the content.
    replaceSlotView(this, m_selectedBackgroundView, view, m_backgroundView ? 1 : 0);
    updateSelectedBackground(false);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateSelectedBackground(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectedBackground(animated);
}

// Shows or hides the selection in one of two ways: through the alpha of a custom selected
// background view, or through m_selectionOpacity, which draw() uses to paint gray. Selected and
// highlighted count alike, so ending a highlight on a selected row leaves the background up.
void TableViewCell::updateSelectedBackground(bool animated)
{
    const bool shown = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    const double target = shown ? 1.0 : 0.0;
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setHidden(false);
        if (animated && View::areAnimationsEnabled())
            View::animate(0.3, [this, target] { m_selectedBackgroundView->setAlpha(target); });
        else
            m_selectedBackgroundView->setAlpha(target);
        return;
    }
    // A painted selection appears at once even when animated; only its disappearance fades.
    if (!animated || !View::areAnimationsEnabled() || target > 0) {
        m_selectionOpacity = target;
        redraw();
        return;
    }
    // Fade the painted selection out, as a deselected row does.
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_selectionOpacity);
    fade->setEndValue(0.0);
    fade->setDuration(300);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // If the row is selected or highlighted again during the fade, the remaining steps are
        // ignored, as they would dim the new selection.
        if (!(m_selected || m_highlighted)) {
            m_selectionOpacity = value.toDouble();
            redraw();
        }
    });
    // The animation frees itself when it ends, or goes with the cell, its parent, if that is
    // destroyed first.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    // Leaving editing also takes away the delete button; entering it leaves the button as it is.
    if (!editing)
        m_showingDeleteConfirmation = false;
    // Layout is called directly here so that the frames change inside the animated block.
    if (animated && View::areAnimationsEnabled())
        View::animate(0.3, [this] { layoutSubviews(); });
    else
        setNeedsLayout();
    redraw();
}

void TableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorderControl = shows;
    setNeedsLayout();
    redraw();
}

// Independent of editing mode: the button shows on this flag alone, and contentRect gives up room
// for it.
void TableViewCell::setShowingDeleteConfirmation(bool showing, const QString &title)
{
    m_showingDeleteConfirmation = showing;
    m_deleteTitle = title;
    setNeedsLayout();
    redraw();
}

void TableViewCell::setTableState(EditingStyle style, bool separatorVisible, const QColor &separatorColor)
{
    // Unchanged values cost neither a layout nor a repaint, so the table can pass the state again
    // freely.
    if (m_editingStyle == style && m_separatorVisible == separatorVisible && m_separatorColor == separatorColor)
        return;
    m_editingStyle = style;
    m_separatorVisible = separatorVisible;
    m_separatorColor = separatorColor;
    setNeedsLayout();
    redraw();
}

void TableViewCell::setIndentationLevel(int level)
{
    m_indentationLevel = qMax(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width)
{
    m_indentationWidth = width;
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const QMarginsF &inset)
{
    m_separatorInset = inset;
    redraw();
}

// Clears selection, highlight, delete button and alpha only. Text, image, accessories and
// indentation keep the values of the previous row, so whoever fills the cell must set them again.
void TableViewCell::prepareForReuse()
{
    m_selected = m_highlighted = false;
    m_showingDeleteConfirmation = false;
    // Needed beside the call below, which leaves this value alone when there is a custom selected
    // background view.
    m_selectionOpacity = 0;
    updateSelectedBackground(false);
    // A cell that was faded out with its row would otherwise come back transparent.
    setAlpha(1.0);
}

// The height is the largest of 44, the label heights plus 22, and the lowest edge of other visible
// content plus 8. A label 20 high gives 42 and so 44; one 41 high gives 63. A width of zero or
// less means the cell's present width.
QSizeF TableViewCell::sizeThatFits(const QSizeF &size) const
{
    const double width = size.width() > 0 ? size.width() : frame().width();
    const double textWidth = qMax(0.0, width - 2 * kTextMargin);
    double height = kDefaultHeight;
    double labels = m_textLabel->sizeThatFits(QSizeF(textWidth, 0)).height();
    if (m_style == CellStyle::Subtitle)
        labels += m_detailTextLabel->sizeThatFits(QSizeF(textWidth, 0)).height();
    height = qMax(height, labels + 22);
    for (const View *sub : m_contentView->subviews()) {
        // Labels are left out because layout stretches them to the row: a label filling a 44 high
        // row would ask for 52, and for more after each layout.
        if (!sub->isHidden() && sub != m_textLabel && sub != m_detailTextLabel)
            height = qMax(height, sub->frame().bottom() + 8);
    }
    return QSizeF(width, height);
}

// The delete button displaces any accessory, editing mode switches to its own type, and otherwise
// an accessory view takes precedence over the built-in type.
TableViewCell::AccessoryType TableViewCell::shownAccessoryType() const
{
    if (m_showingDeleteConfirmation)
        return AccessoryType::None;
    if (m_editing)
        return m_editingAccessoryType;
    return m_accessoryView ? AccessoryType::None : m_accessoryType;
}

double TableViewCell::accessoryWidth() const
{
    if (m_accessoryView && !m_editing)
        return m_accessoryView->frame().width() + 16;
    switch (shownAccessoryType()) {
    case AccessoryType::None:
        return 0;
    case AccessoryType::DisclosureIndicator:
    case AccessoryType::Checkmark:
        return 34;
    case AccessoryType::DetailButton:
        return 44;
    case AccessoryType::DetailDisclosureButton:
        // 20 more than a plain detail button, the distance drawDecorations moves the circle left
        // to make room for the chevron.
        return 64;
    }
    return 0;
}

QRectF TableViewCell::editingControlRect() const
{
    if (!m_editing || m_editingStyle == EditingStyle::None)
        return {};
    return QRectF(0, 0, kEditingControlWidth, frame().height());
}

QRectF TableViewCell::deleteConfirmationRect() const
{
    if (!m_showingDeleteConfirmation)
        return {};
    return QRectF(frame().width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, frame().height());
}

QRectF TableViewCell::reorderControlRect() const
{
    // The empty rect has width 0, so callers can subtract the grip's width without asking whether
    // it is shown.
    if (!m_editing || !m_showsReorderControl || m_showingDeleteConfirmation)
        return {};
    return QRectF(frame().width() - kReorderWidth, 0, kReorderWidth, frame().height());
}

// The part of the accessory that acts as a button. In a cell 320 wide without a grip,
// DetailDisclosureButton gives 256 to 296: the circle at 262 to 284 lies inside, the chevron at
// 297 to 304 outside.
QRectF TableViewCell::accessoryButtonRect() const
{
    const AccessoryType type = shownAccessoryType();
    if (type != AccessoryType::DetailButton && type != AccessoryType::DetailDisclosureButton)
        return {};
    const double w = accessoryWidth();
    const double right = frame().width() - reorderControlRect().width();
    return QRectF(right - w, 0, type == AccessoryType::DetailButton ? w : 40, frame().height());
}

// What the indentation and controls leave for content. A 320 wide cell being edited, with a delete
// control, a grip and no accessory or indentation, gets 38 to 276. The width stops at 0 when the
// controls need more than there is.
QRectF TableViewCell::contentRect() const
{
    const QSizeF size = frame().size();
    double left = m_indentationLevel * m_indentationWidth;
    if (m_editing && m_editingStyle != EditingStyle::None)
        left += kEditingControlWidth;
    double right = size.width();
    // The button replaces grip and accessory, so their widths are not taken off as well;
    // accessoryWidth may still report an accessory view here.
    if (m_showingDeleteConfirmation)
        right -= kDeleteButtonWidth;
    else
        right -= reorderControlRect().width() + accessoryWidth();
    return QRectF(left, 0, qMax(0.0, right - left), size.height());
}

void TableViewCell::layoutSubviews()
{
    const QRectF area(QPointF(), frame().size());
    if (m_backgroundView)
        m_backgroundView->setFrame(area);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(area);
    m_decorations->setFrame(area);
    // Must come before layoutLabels, which reads the content view's new size.
    m_contentView->setFrame(contentRect());
    layoutLabels();
    if (m_accessoryView) {
        // The accessory view keeps its own size and is only moved, 16 from the right edge and
        // centred vertically.
        const QSizeF a = m_accessoryView->frame().size();
        m_accessoryView->setFrame(QRectF(area.width() - 16 - a.width(), (area.height() - a.height()) / 2,
                                         a.width(), a.height()));
        m_accessoryView->setHidden(m_editing);
    }
}

void TableViewCell::layoutLabels()
{
    const QSizeF area = m_contentView->frame().size();
    double left = kTextMargin;
    if (m_imageView) {
        const bool shows = !m_imageView->image().isNull();
        m_imageView->setHidden(!shows);
        if (shows) {
            QSizeF size = m_imageView->image().size();
            // Images only shrink, and only to fit the height: 100 by 88 in a row 44 high becomes
            // 50 by 44, and the text then starts at 16 + 50 + 16 = 82.
            if (size.height() > area.height())
                size = size.scaled(QSizeF(size.width(), area.height()), Qt::KeepAspectRatio);
            m_imageView->setFrame(QRectF(kTextMargin, (area.height() - size.height()) / 2, size.width(), size.height()));
            left += size.width() + kTextMargin;
        }
    }
    const double width = qMax(0.0, area.width() - left - kTextMargin);
    const bool hasDetail = m_detailTextLabel && !m_detailTextLabel->text().isEmpty();
    switch (m_style) {
    case CellStyle::Default:
        m_textLabel->setFrame(QRectF(left, 0, width, area.height()));
        break;
    case CellStyle::Value1: {
        // The detail text takes its width first and the title gets the rest. With 320 to share, no
        // image and a detail 60 wide, the detail spans 244 to 304 and the title 16 to 236, leaving
        // a gap of 8.
        const double detailWidth = hasDetail ? qMin(width, m_detailTextLabel->sizeThatFits(QSizeF(width, 0)).width()) : 0;
        m_detailTextLabel->setFrame(QRectF(area.width() - kTextMargin - detailWidth, 0, detailWidth, area.height()));
        m_textLabel->setFrame(QRectF(left, 0, qMax(0.0, width - detailWidth - (hasDetail ? 8 : 0)), area.height()));
        break;
    }
    case CellStyle::Subtitle: {
        // Both lines are centred as one block: heights 21 and 15 in a row of 44 put the title at 4
        // and the detail at 25. An empty detail counts as 0, which centres the title alone.
        const double textHeight = m_textLabel->sizeThatFits(QSizeF(width, 0)).height();
        const double detailHeight = hasDetail ? m_detailTextLabel->sizeThatFits(QSizeF(width, 0)).height() : 0;
        const double top = (area.height() - textHeight - detailHeight) / 2;
        m_textLabel->setFrame(QRectF(left, top, width, textHeight));
        m_detailTextLabel->setFrame(QRectF(left, top + textHeight, width, detailHeight));
        break;
    }
    }
}

void TableViewCell::draw(QPainter &painter, const QRectF &rect)
{
    if (m_selectionOpacity > 0 && !m_selectedBackgroundView) {
        painter.setOpacity(m_selectionOpacity);
        painter.fillRect(rect, kSelectionGray);
        // Back to full opacity, or the separator would fade along with the selection.
        painter.setOpacity(1.0);
    }
    if (m_separatorVisible) {
        painter.setPen(QPen(m_separatorColor, 0.5));
        // Half the pen's width above the edge, so the whole line stays inside: at height 44 it
        // covers 43.5 to 44.
        const double y = rect.height() - 0.25;
        painter.drawLine(QPointF(m_separatorInset.left(), y), QPointF(rect.width() - m_separatorInset.right(), y));
    }
}

void TableViewCell::drawDecorations(QPainter &painter, const QRectF &rect) const
{
    const double h = rect.height();
    const QColor tint = tintColor();
    QPen pen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    if (const AccessoryType accessory = shownAccessoryType(); accessory != AccessoryType::None) {
        // An editing accessory sits left of the reorder grip.
        double right = rect.width() - 16 - reorderControlRect().width();
        if (accessory == AccessoryType::DisclosureIndicator || accessory == AccessoryType::DetailDisclosureButton) {
            painter.setPen(pen);
            painter.drawPolyline(QPolygonF{QPointF(right - 7, h / 2 - 7), QPointF(right, h / 2),
                                           QPointF(right - 7, h / 2 + 7)});
            // Moves the detail circle left of the chevron just drawn.
            right -= 20;
        }
        if (accessory == AccessoryType::Checkmark) {
            painter.setPen(QPen(tint, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF{QPointF(right - 14, h / 2), QPointF(right - 9, h / 2 + 5),
                                           QPointF(right, h / 2 - 6)});
        }
        if (accessory == AccessoryType::DetailButton || accessory == AccessoryType::DetailDisclosureButton) {
            const QRectF circle(right - 22, h / 2 - 11, 22, 22);
            painter.setPen(QPen(tint, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
            painter.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));
        }
    }
    if (m_editing && m_editingStyle != EditingStyle::None) {
        const QRectF circle(9, h / 2 - 11, 22, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_editingStyle == EditingStyle::Delete ? kDeleteRed : kInsertGreen);
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(circle.left() + 6, h / 2), QPointF(circle.right() - 6, h / 2));
        // The horizontal bar alone is the minus of Delete; Insert crosses it to make a plus.
        if (m_editingStyle == EditingStyle::Insert)
            painter.drawLine(QPointF(circle.center().x(), circle.top() + 6),
                             QPointF(circle.center().x(), circle.bottom() - 6));
    }
    if (!reorderControlRect().isEmpty()) {
        const QRectF grip = reorderControlRect();
        painter.setPen(QPen(QColor(160, 160, 165), 1.5));
        // Three bars 5 apart around the middle, at 17, 22 and 27 in a row 44 high.
        for (int i = -1; i <= 1; ++i)
            painter.drawLine(QPointF(grip.left() + 12, h / 2 + i * 5), QPointF(grip.right() - 12, h / 2 + i * 5));
    }
    if (m_showingDeleteConfirmation) {
        const QRectF button = deleteConfirmationRect();
        painter.fillRect(button, kDeleteRed);
        painter.setPen(Qt::white);
        painter.drawText(button, Qt::AlignCenter, m_deleteTitle);
    }
}

// The row's look is split between two widgets, so a state change has to repaint both the cell and
// its decorations.
void TableViewCell::redraw()
{
    update();
    m_decorations->update();
}

} // namespace platform

/*
 * Shows one navigation item at a time as a title, a back button and two rows of item views.
 * showItem() swaps the item and follows its changed signal; each change goes through rebuild(),
 * which drops the old views, makes new ones and asks for layout. layoutSubviews() then places the
 * right items first, the back button and left items next, and gives the title what remains.
 * Colours and images set on the bar win over fallbacks from the appearance registry or the bar
 * style; applyLook() pushes the resulting colours to the background and the title.
 */
#include "platform/views/NavigationBar.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Appearance.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"

#include <QLatin1Char>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cmath>

namespace platform {

namespace {
constexpr double kMargin = 8;
constexpr double kSpacing = 6;
const QColor kDefaultBackground(248, 248, 248);
const QColor kBlackBackground(28, 28, 30);
} // namespace

NavigationBar::NavigationBar(QWidget *parent) : View(parent), m_title(new Label(this))
{
    m_title->setFont(Label::systemFont(17, true));
    m_title->setTextAlignment(Qt::AlignHCenter);
    applyLook();
    // The registry's values are not stored here, so a change needs only a fresh look-up:
    // applyLook() takes the title colour again and asks for a repaint, in which draw() fetches the
    // images.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        applyLook();
        notifyTintChanged();
    });
}

void NavigationBar::showItem(NavigationItem *item, const QString &backTitle, bool animated)
{
    auto change = [this, item, backTitle] {
        // The old item's connection goes first; otherwise a later change to an item no longer
        // shown would still rebuild this bar.
        if (m_itemConnection)
            disconnect(m_itemConnection);
        m_item = item;
        m_backTitle = backTitle;
        if (item)
            m_itemConnection = connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
        rebuild();
    };
    if (animated && isVisible())
        View::transition(this, itemTransitionDuration, Transition::CrossDissolve, change);
    else
        change();
}

QColor NavigationBar::titleColor() const
{
    if (m_titleColor.isValid())
        return m_titleColor;
    const QColor fromAppearance = Appearance::shared().values().navigationBarTitleColor;
    if (fromAppearance.isValid())
        return fromAppearance;
    return m_barStyle == BarStyle::Black ? QColor(Qt::white) : QColor(Qt::black);
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    // An invalid colour clears the bar's own tint, so barTintColor() falls back to the bar style.
    m_barTint = color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    applyLook();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    applyLook();
}

Image NavigationBar::backgroundImage() const
{
    return m_backgroundImage ? *m_backgroundImage : Appearance::shared().values().navigationBarBackgroundImage;
}

void NavigationBar::setBackgroundImage(const std::optional<Image> &image)
{
    m_backgroundImage = image;
    update();
}

Image NavigationBar::shadowImage() const
{
    return m_shadowImage ? *m_shadowImage : Appearance::shared().values().navigationBarShadowImage;
}

void NavigationBar::setShadowImage(const std::optional<Image> &image)
{
    m_shadowImage = image;
    update();
}

QColor NavigationBar::appearanceTintColor() const
{
    return Appearance::shared().values().navigationBarTintColor;
}

void NavigationBar::setTranslucent(bool translucent)
{
    if (m_translucent == translucent)
        return;
    m_translucent = translucent;
    applyLook();
    Q_EMIT translucentChanged(translucent);
}

QColor NavigationBar::barTintColor() const
{
    return m_barTint ? *m_barTint : m_barStyle == BarStyle::Black ? kBlackBackground : kDefaultBackground;
}

void NavigationBar::applyLook()
{
    QColor background = barTintColor();
    // The alpha is only lowered: an opaque background goes from 1.0 to 0.85, while one already at
    // 0.5 keeps it.
    if (m_translucent && background.alphaF() > 0.85)
        background.setAlphaF(0.85);
    setBackgroundColor(background);
    m_title->setTextColor(titleColor());
    update();
}

void NavigationBar::draw(QPainter &painter, const QRectF &rect)
{
    const Image background = backgroundImage();
    if (!background.isNull())
        background.draw(painter, rect);
    const Image shadow = shadowImage();
    if (!shadow.isNull()) {
        // At least one point tall, flush with the bottom edge: in a rect from 0 to 44 an image of
        // height 0.5 fills 43 to 44.
        const double h = qMax(1.0, shadow.size().height());
        shadow.draw(painter, QRectF(rect.left(), rect.bottom() - h, rect.width(), h));
    }
}

QString NavigationBar::titleText() const
{
    return m_title->text();
}

void NavigationBar::setTitleTextAttributes(const QFont &font, const QColor &color)
{
    m_title->setFont(font);
    // An invalid colour is allowed here and makes titleColor() use its fallbacks. The layout pass
    // is needed because another font changes the title's width.
    m_titleColor = color;
    m_title->setTextColor(titleColor());
    setNeedsLayout();
}

void NavigationBar::clearItemViews(View *keep)
{
    auto drop = [](QPointer<View> &view) {
        if (!view)
            return;
        // Custom views belong to their items; the bar only lends them a place.
        view->removeFromSuperview();
        if (!view->property("platform.customBarView").toBool())
            view->deleteLater();
    };
    for (auto &view : m_left)
        drop(view);
    for (auto &view : m_right)
        drop(view);
    m_left.clear();
    m_right.clear();
    if (m_back) {
        m_back->removeFromSuperview();
        m_back->deleteLater();
        // Until the deferred delete the pointer would still count in the next layout.
        m_back = nullptr;
    }
    // The title view may have been moved to another parent by now; it is taken out only while it
    // is still in this bar.
    if (m_titleView && m_titleView->superview() == this && m_titleView != keep)
        m_titleView->removeFromSuperview();
    m_titleView = nullptr;
}

void NavigationBar::rebuild()
{
    // A title view that stays keeps its place, so a search field in it keeps the keyboard.
    clearItemViews(m_item ? m_item->titleView() : nullptr);
    m_title->setText(m_item ? m_item->title() : QString());
    if (!m_item) {
        setNeedsLayout();
        return;
    }
    auto viewFor = [this](BarButtonItem *item) {
        View *view = item->makeView();
        // These marks outlive this call: clearItemViews() reads the first to decide whether to
        // delete the view, layoutSubviews() the second to stretch flexible spaces.
        view->setProperty("platform.customBarView", item->customView() == view);
        view->setProperty("platform.flexibleBarSpace", item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace);
        addSubview(view);
        return QPointer<View>(view);
    };
    const QList<BarButtonItem *> left = m_item->leftBarButtonItems();
    // A back button needs a title, an item that does not hide it, and either no left items or an
    // item that lets them stand beside it.
    const bool showBack = !m_backTitle.isEmpty() && !m_item->hidesBackButton()
                          && (left.isEmpty() || m_item->leftItemsSupplementBackButton());
    if (showBack) {
        m_back = new Button(Button::Type::System);
        m_back->setTitle(QStringLiteral("\u2039 ") + m_backTitle);
        m_back->setAccessibleName(m_backTitle);
        m_back->addAction(Control::TouchUpInside, [this](Control *) {
            if (m_onBack)
                m_onBack();
        });
        addSubview(m_back);
    }
    for (BarButtonItem *item : left)
        m_left.append(viewFor(item));
    for (BarButtonItem *item : m_item->rightBarButtonItems())
        m_right.append(viewFor(item));
    if (View *titleView = m_item->titleView()) {
        m_titleView = titleView;
        if (titleView->superview() != this)
            addSubview(titleView);
    }
    // The label keeps its text while a title view stands in for it, so titleText() still answers
    // with the item's title.
    m_title->setHidden(m_titleView != nullptr);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    const QRectF area = bounds();
    auto widthOf = [](View *view) {
        const QSizeF size = view->sizeThatFits(QSizeF());
        return qMax(size.width(), view->frame().width() > 0 && size.width() <= 0 ? view->frame().width() : size.width());
    };
    double right = area.width() - kMargin;
    // The first right item stands furthest right. In a bar 320 wide, an item 40 wide spans 272 to
    // 312, and the next one ends at 266.
    for (const auto &view : std::as_const(m_right)) {
        if (!view)
            continue;
        const double w = widthOf(view);
        // Buttons fill the bar's height; another view keeps its own height, capped at the bar's,
        // and is centred.
        const double h = qobject_cast<Button *>(view.data()) ? area.height() : qMin(area.height(), view->frame().height() > 0 ? view->frame().height() : area.height());
        right -= w;
        view->setFrame(QRectF(right, (area.height() - h) / 2, w, h));
        right -= kSpacing;
    }
    auto isFlexible = [](const View *view) { return view->property("platform.flexibleBarSpace").toBool(); };
    // Flexible spaces among the left items of a bar without a title share the room the items
    // leave, so the items after them stand at the bar's right end.
    double fixedLeft = 0;
    int flexibleCount = 0;
    for (const auto &view : std::as_const(m_left)) {
        if (view && isFlexible(view))
            ++flexibleCount;
        else if (view)
            fixedLeft += widthOf(view) + kSpacing;
    }
    const bool titled = m_titleView || !m_title->text().isEmpty();
    const double titleWidth = std::ceil(m_title->sizeThatFits(QSizeF()).width());
    if (m_back) {
        // A long back title gives way before the screen's own title is cut: "Back", then the
        // chevron alone. A title view takes the room it is given.
        const QString chevron = QStringLiteral("\u2039");
        const QStringList backTitles{chevron + QLatin1Char(' ') + m_backTitle,
                                     chevron + QLatin1Char(' ') + localized(QStringLiteral("Back")), chevron};
        // Each pass starts again from the longest text, so a bar that grows wider gets its full
        // back title back. The title start counts a flexible space as just its gap, since its
        // width is zero in a bar with a title. If nothing fits, the chevron stays.
        for (const QString &backTitle : backTitles) {
            if (m_back->titleForState(Button::Normal) != backTitle)
                m_back->setTitle(backTitle);
            const double titleStart = kMargin + widthOf(m_back) + kSpacing + fixedLeft + flexibleCount * kSpacing;
            if (m_titleView || !titled || titleWidth <= right - titleStart)
                break;
        }
        fixedLeft += widthOf(m_back) + kSpacing;
    }
    // Each flexible space is followed by a gap, but the last left item needs none, hence the added
    // and subtracted spacing. With right at 312 and one flexible space between two 40-wide
    // buttons, fixedLeft is 92 and the width is (312 - 8 - 92 + 6) / 1 - 6 = 212, so the second
    // button ends exactly at 312.
    const double flexibleWidth =
        flexibleCount > 0 && !titled ? qMax(0.0, (right - kMargin - fixedLeft + kSpacing) / flexibleCount - kSpacing) : 0;
    double x = kMargin;
    auto placeLeft = [&](View *view) {
        const double w = isFlexible(view) ? flexibleWidth : widthOf(view);
        const double h = qMin(area.height(), view->frame().height() > 0 && qobject_cast<Button *>(view) == nullptr
                                                 ? view->frame().height()
                                                 : area.height());
        view->setFrame(QRectF(x, (area.height() - h) / 2, w, h));
        x += w + kSpacing;
    };
    if (m_back)
        placeLeft(m_back);
    for (const auto &view : std::as_const(m_left)) {
        if (view)
            placeLeft(view);
    }
    // The title gets the whole room between the items: centred on the bar when it fits there,
    // else moved towards the shorter side, and cut only when wider than the room itself.
    const double room = qMax(0.0, right - x);
    auto placeTitle = [&](double width) {
        // Cutting the width to the room first keeps the lower bound of qBound() at or below the
        // upper one. With a bar 320 wide, a title of 100 and room from 130 to 312, the centred
        // start of 110 is moved to 130.
        width = qMin(width, room);
        const double left = qBound(x, area.center().x() - width / 2, x + room - width);
        return QRectF(left, 0, width, area.height());
    };
    // The title view's frame is also the size it asks for: a pass before the bar has a size of
    // its own must not clamp that to nothing.
    if (m_titleView && !area.isEmpty()) {
        const QSizeF size = m_titleView->frame().size();
        const QRectF slot = placeTitle(size.width());
        const double h = qMin(size.height(), area.height());
        m_titleView->setFrame(QRectF(slot.left(), (area.height() - h) / 2, slot.width(), h));
    }
    m_title->setFrame(placeTitle(titleWidth));
}

} // namespace platform

#pragma once

#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"

#include <QFont>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {


// The bar above a navigation stack: the top item's title (or title view) in the middle, its
// left items or a back button on the left, its right items on the right. Looks the owner does
// not set come from the appearance registry.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double height = 44;
    static constexpr double itemTransitionDuration = 0.35;

    enum class BarStyle { Default = 0, Black = 1 };

    explicit NavigationBar(QWidget *parent = nullptr);

    // `backTitle` empty hides the back button. Animated, the old title and items cross-fade
    // into the new ones.
    void showItem(NavigationItem *item, const QString &backTitle, bool animated = false);
    NavigationItem *topItem() const { return m_item; }
    void setBackHandler(std::function<void()> handler) { m_onBack = std::move(handler); }
    // The back button while one shows.
    Button *backButton() const { return m_back; }
    QString titleText() const;
    void setTitleTextAttributes(const QFont &font, const QColor &color);
    QColor titleColor() const;
    QColor barTintColor() const;
    void setBarTintColor(const QColor &color);
    // A translucent bar lets the screen below it reach up under it (its navigation controller
    // gives the top screen the whole height) and shows it faintly through its background.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // Black bars have a dark background and a white title unless told otherwise.
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    // Stretched over the bar, above the bar tint. The own image when one was set (a null one
    // set on purpose shows none), else the registry's; nullopt goes back to the registry.
    Image backgroundImage() const;
    void setBackgroundImage(const std::optional<Image> &image);
    // The hairline along the bottom edge, as tall as the image.
    Image shadowImage() const;
    void setShadowImage(const std::optional<Image> &image);

    void layoutSubviews() override;

Q_SIGNALS:
    void translucentChanged(bool translucent);

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    QColor appearanceTintColor() const override;

private:
    void rebuild();
    void applyLook();
    // Drops the item views; `keep`, when it is the shown title view, stays in the bar.
    void clearItemViews(View *keep = nullptr);

    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    std::function<void()> m_onBack;
    QList<QPointer<View>> m_left;
    QList<QPointer<View>> m_right;
    QPointer<View> m_titleView;
    Label *m_title;
    QPointer<Button> m_back;
    QMetaObject::Connection m_itemConnection;
    BarStyle m_barStyle = BarStyle::Default;
    bool m_translucent = false;
    std::optional<QColor> m_barTint;
    QColor m_titleColor;
    std::optional<Image> m_backgroundImage;
    std::optional<Image> m_shadowImage;
};

} // namespace platform

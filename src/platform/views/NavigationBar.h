#pragma once

#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"

#include <QFont>
#include <QPointer>
#include <functional>

namespace platform {


// The bar above a navigation stack: the top item's title (or title view) in the middle, its
// left items or a back button on the left, its right items on the right.
class NavigationBar : public View {
    Q_OBJECT
public:
    static constexpr double height = 44;

    explicit NavigationBar(QWidget *parent = nullptr);

    // `backTitle` empty hides the back button.
    void showItem(NavigationItem *item, const QString &backTitle);
    NavigationItem *topItem() const { return m_item; }
    void setBackHandler(std::function<void()> handler) { m_onBack = std::move(handler); }
    // The back button while one shows.
    Button *backButton() const { return m_back; }
    QString titleText() const;
    void setTitleTextAttributes(const QFont &font, const QColor &color);
    QColor barTintColor() const { return backgroundColor(); }
    void setBarTintColor(const QColor &color) { setBackgroundColor(color); }

    void layoutSubviews() override;

private:
    void rebuild();
    void clearItemViews();

    QPointer<NavigationItem> m_item;
    QString m_backTitle;
    std::function<void()> m_onBack;
    QList<QPointer<View>> m_left;
    QList<QPointer<View>> m_right;
    QPointer<View> m_titleView;
    Label *m_title;
    QPointer<Button> m_back;
    QMetaObject::Connection m_itemConnection;
};

} // namespace platform

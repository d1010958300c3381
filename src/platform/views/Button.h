#pragma once

#include "platform/views/Control.h"
#include "platform/views/Image.h"

#include <QFont>
#include <QHash>
#include <QMarginsF>

namespace platform {

// A control with a title and an image per state. A system button draws its title and
// template images in the tint colour and dims while pressed; a custom one uses what it is given.
class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::System, QWidget *parent = nullptr);

    Type buttonType() const { return m_type; }
    // Values for a state; the Normal value stands in for states without their own.
    void setTitle(const QString &title, States state = Normal);
    QString titleForState(States state) const;
    void setTitleColor(const QColor &color, States state = Normal);
    QColor titleColorForState(States state) const;
    void setImage(const Image &image, States state = Normal);
    Image imageForState(States state) const;
    void setBackgroundImage(const Image &image, States state = Normal);
    Image backgroundImageForState(States state) const;

    QString currentTitle() const { return titleForState(state()); }
    Image currentImage() const { return imageForState(state()); }
    QFont titleFont() const { return m_font; }
    void setTitleFont(const QFont &font);
    QMarginsF contentEdgeInsets() const { return m_insets; }
    void setContentEdgeInsets(const QMarginsF &insets);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    QSizeF intrinsicContentSize() const override;

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void tintColorDidChange() override { update(); }

private:
    template <typename T>
    static T lookup(const QHash<int, T> &values, States state);

    Type m_type;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, Image> m_images;
    QHash<int, Image> m_backgrounds;
    QFont m_font;
    QMarginsF m_insets;
};

} // namespace platform

#pragma once

#include "platform/views/AttributedString.h"
#include "platform/views/Control.h"
#include "platform/views/Image.h"

#include <QFont>
#include <QHash>
#include <QMarginsF>
#include <optional>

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
    // An attributed title shows in place of the plain one; its runs' colours win over the
    // title colour. nullopt removes the state's own.
    void setAttributedTitle(const std::optional<AttributedString> &title, States state = Normal);
    std::optional<AttributedString> attributedTitleForState(States state) const;
    // Whether the state has an attributed title of its own (Normal not standing in).
    bool hasAttributedTitle(States state) const { return m_attributedTitles.contains(int(state)); }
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
    AttributedString currentDisplayTitle() const;

    QHash<int, QString> m_titles;
    QHash<int, AttributedString> m_attributedTitles;
    QHash<int, QColor> m_titleColors;
    QHash<int, Image> m_images;
    QHash<int, Image> m_backgrounds;
    QFont m_font;
    QMarginsF m_insets;
};

} // namespace platform

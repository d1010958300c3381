/*
 * Builds its content view and label through NoticeContent, adds a button, and keeps text and
 * button together as one block centred vertically. Colours are read from the theme in the
 * constructor, while positions are worked out afresh on each layout from the text's measured
 * height.
 */
#include "ui/controls/InfoView.h"

#include "ui/controls/NoticeContent.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>
#include <cmath>

namespace {

constexpr double infoMargin = 20;
constexpr double infoButtonHeight = 44;

} // namespace

InfoView::InfoView(QWidget *parent) : platform::View(parent)
{
    const NoticeContent parts = NoticeContent::make(this, QRectF(0, 0, 320, 160));
    platform::View *content = parts.contentView;
    platform::Label *label = parts.label;
    m_contentView = content;
    m_noticeLabel = label;
    label->setTextAlignment(Qt::AlignCenter);

    auto *button = new platform::Button(platform::Button::Type::Custom);
    button->setTitleFont(NamedFonts::noticeViewFont());
    content->addSubview(button);
    m_actionButton = button;

    const FVThemeManager &themes = FVThemeManager::sharedManager();
    label->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    button->setTitleColor(themes.colorForKey(ThemeKey::MainTitleColor));
    setBackgroundColor(Qt::transparent);
    content->setBackgroundColor(Qt::transparent);
}

void InfoView::layoutSubviews()
{
    const QRectF area = m_contentView->bounds();
    const double width = qMax(0.0, area.width() - 2 * infoMargin);
    // Rounded up so that a fraction of a point does not cut off the last line.
    const double text = std::ceil(m_noticeLabel->sizeThatFits(QSizeF(width, 0)).height());
    // In an area 160 high, a text of 40 gives (160 - 40 - 44) / 2 = 38, with the button at 78. A
    // text too tall to fit starts at 0 and pushes the button down.
    const double top = qMax(0.0, (area.height() - text - infoButtonHeight) / 2);
    m_noticeLabel->setFrame(QRectF(infoMargin, top, width, text));
    m_actionButton->setFrame(QRectF(infoMargin, top + text, width, infoButtonHeight));
}

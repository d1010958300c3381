/*
 * Lays a label beside a fixed square close button and works out how tall the banner must be for
 * its text. The height calculation and the layout share labelWidth, so the text is measured at the
 * width it is shown in. A new text asks for a layout but leaves the banner's height to the owner.
 */
#include "ui/controls/NoticeView.h"

#include "platform/views/Image.h"
#include "ui/controls/NoticeContent.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>
#include <cmath>

namespace {

constexpr double noticeSideMargin = 15;
constexpr double noticeVerticalMargin = 8;
constexpr double noticeCloseSize = 44;

} // namespace

NoticeView::NoticeView(QWidget *parent) : platform::View(parent)
{
    const NoticeContent parts = NoticeContent::make(this, QRectF(0, 0, 320, 60));
    platform::View *content = parts.contentView;
    m_contentView = content;
    m_noticeLabel = parts.label;

    auto *close = new platform::Button(platform::Button::Type::Custom);
    close->setImage(platform::Image::named(QStringLiteral("CloseIcon")));
    content->addSubview(close);
    m_closeButton = close;
    // Needs the label to exist already, as it colours it.
    setupThemeColors();
}

void NoticeView::setNoticeTextWithText(const QString &text)
{
    m_noticeLabel->setText(text);
    setNeedsLayout();
}

double NoticeView::labelWidth() const
{
    // A banner 320 wide leaves 320 - 15 - 44 = 261 for the text; one narrower than 59 leaves 0.
    return qMax(0.0, bounds().width() - noticeSideMargin - noticeCloseSize);
}

double NoticeView::calculatedNoticeLabelHeight() const
{
    return std::ceil(m_noticeLabel->sizeThatFits(QSizeF(labelWidth(), 0)).height());
}

double NoticeView::calculatedNoticeViewHeight() const
{
    // The close button sets the lower limit: a text of 20 needs 36 and gets 44, while a text of 50
    // gets 66.
    return qMax(noticeCloseSize, calculatedNoticeLabelHeight() + 2 * noticeVerticalMargin);
}

void NoticeView::setupThemeColors()
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_noticeLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    setBackgroundColor(themes.colorForKey(ThemeKey::NoticeViewBackgroundColor));
}

void NoticeView::layoutSubviews()
{
    const QRectF area = m_contentView->bounds();
    m_noticeLabel->setFrame(QRectF(noticeSideMargin, noticeVerticalMargin, labelWidth(), area.height() - 2 * noticeVerticalMargin));
    m_closeButton->setFrame(QRectF(area.width() - noticeCloseSize, 0, noticeCloseSize, noticeCloseSize));
}

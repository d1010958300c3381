#include "ui/controls/FVPlayHeaderViewBlack.h"

#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

FVPlayHeaderViewBlack::FVPlayHeaderViewBlack(const QRectF &frame, QWidget *parent) : platform::ReusableView(parent)
{
    setFrame(frame);
    auto *label = new platform::Label;
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    addSubview(label);
    m_titleLabel = label;
    auto *line = new platform::View;
    addSubview(line);
    m_line = line;
    setupThemeColors();
}

void FVPlayHeaderViewBlack::setupThemeColors()
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = FVThemeManager::blackTheme;
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    m_line->setBackgroundColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
}

void FVPlayHeaderViewBlack::layoutSubviews()
{
    platform::ReusableView::layoutSubviews();
    const double pixel = 1.0 / platform::Device::scale();
    const double width = bounds().width();
    const double height = bounds().height();
    m_line->setFrame(QRectF(0, height - pixel, width, pixel));
    m_titleLabel->setFrame(QRectF(0, 0, width, height - pixel));
}

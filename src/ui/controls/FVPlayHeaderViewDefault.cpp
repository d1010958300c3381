/*
 * Builds a title label and a separator line whose colours come from the theme fixed at
 * construction, not from the one currently in use. The public constructor delegates to the
 * protected one, through which a subclass picks another theme.
 */
#include "ui/controls/FVPlayHeaderViewDefault.h"

#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

FVPlayHeaderViewDefault::FVPlayHeaderViewDefault(const QRectF &frame, QWidget *parent)
    : FVPlayHeaderViewDefault(FVThemeManager::whiteTheme, frame, parent)
{
}

FVPlayHeaderViewDefault::FVPlayHeaderViewDefault(const QString &theme, const QRectF &frame, QWidget *parent)
    : platform::ReusableView(parent), m_theme(theme)
{
    setFrame(frame);
    auto *label = new platform::Label;
    label->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    addSubview(label);
    m_titleLabel = label;
    auto *line = new platform::View;
    addSubview(line);
    m_line = line;
    // Comes last because it colours the label and the line, which must exist by then.
    setupThemeColors();
}

void FVPlayHeaderViewDefault::setupThemeColors()
{
    auto &themes = FVThemeManager::sharedManager();
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, m_theme));
    m_line->setBackgroundColor(themes.colorForKey(ThemeKey::LineSeparatorColor, m_theme));
}

void FVPlayHeaderViewDefault::layoutSubviews()
{
    platform::ReusableView::layoutSubviews();
    // One device pixel in points: at scale 2 it is 0.5, so in a header 30 high the line starts at
    // 29.5 and the label gets the 29.5 above it.
    const double pixel = 1.0 / platform::Device::scale();
    const double width = bounds().width();
    const double height = bounds().height();
    m_line->setFrame(QRectF(0, height - pixel, width, pixel));
    m_titleLabel->setFrame(QRectF(0, 0, width, height - pixel));
}

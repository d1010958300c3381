/*
 * Draws a transparent, centred text row with separator lines at its top and bottom edges. Each
 * edge has two lines, one inside the plain background view and one inside the selected background
 * view, so a separator is present in either state. The setters switch both lines of an edge
 * together, the colour comes from the row's theme, and reuse hides all four again.
 */
#include "ui/cells/FVActionSheetViewControllerCell.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// Starts the line hidden and hands it to the given view, when there is one.
platform::View *hiddenLine(platform::View *in)
{
    auto *line = new platform::View;
    line->setHidden(true);
    if (in)
        in->addSubview(line);
    return line;
}

} // namespace

FVActionSheetViewControllerCell::FVActionSheetViewControllerCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
{
    auto *background = new platform::View;
    background->setBackgroundColor(Qt::transparent);
    setBackgroundView(background);
    setBackgroundColor(Qt::transparent);
    m_fullLineTop = hiddenLine(background);
    m_fullLineBottom = hiddenLine(background);
    m_fullLineTopSelected = hiddenLine(selectedBackgroundView());
    m_fullLineBottomSelected = hiddenLine(selectedBackgroundView());
    textLabel()->setFont(platform::Label::systemFont(titleFontSize));
    textLabel()->setTextAlignment(Qt::AlignCenter);
    // Runs again here because the lines did not exist yet when the base constructor applied its
    // colours.
    setupThemeColors();
}

void FVActionSheetViewControllerCell::setTopLinesHidden(bool hidden)
{
    // The lines are held in QPointer, which turns null once a view is destroyed, hence the check
    // before each use.
    for (platform::View *line : {m_fullLineTop.data(), m_fullLineTopSelected.data()})
        if (line)
            line->setHidden(hidden);
}

void FVActionSheetViewControllerCell::setBottomLinesHidden(bool hidden)
{
    for (platform::View *line : {m_fullLineBottom.data(), m_fullLineBottomSelected.data()})
        if (line)
            line->setHidden(hidden);
}

void FVActionSheetViewControllerCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    const QColor color =
        FVThemeManager::sharedManager().colorForKey(ThemeKey::LineSeparatorColor, applicationTheme());
    for (platform::View *line : {m_fullLineTop.data(), m_fullLineBottom.data(), m_fullLineTopSelected.data(),
                                 m_fullLineBottomSelected.data()})
        if (line)
            line->setBackgroundColor(color);
}

void FVActionSheetViewControllerCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    // A recycled row may have had lines shown for its former position, so it starts again with
    // none.
    setTopLinesHidden(true);
    setBottomLinesHidden(true);
}

void FVActionSheetViewControllerCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    // One device pixel in layout units: 0.5 at a scale of 2.
    const double pixel = 1.0 / platform::Device::scale();
    const double width = bounds().width();
    const double height = bounds().height();
    if (m_fullLineTop)
        m_fullLineTop->setFrame(QRectF(0, 0, width, pixel));
    if (m_fullLineBottom)
        m_fullLineBottom->setFrame(QRectF(0, height - pixel, width, pixel));
    // The selected lines sit half a unit further in than the plain ones. At scale 2 and height 57,
    // the plain bottom line is at 56.5 and the selected one at 56.
    if (m_fullLineTopSelected)
        m_fullLineTopSelected->setFrame(QRectF(0, 0.5, width, pixel));
    if (m_fullLineBottomSelected)
        m_fullLineBottomSelected->setFrame(QRectF(0, height - pixel - 0.5, width, pixel));
}

/*
 * Lays out two kinds of table row that share one class: a name with a text at its right, and a
 * block of wrapped text. The two factories create different labels and hairlines, and the parts a
 * kind lacks stay null. The flag setters and the layout test for those nulls, while the two colour
 * methods do not and must be called on the matching kind. The flags decide which hairlines are
 * visible; layoutSubviews decides where they lie.
 */
#include "persons-ui/FVPersonsTableViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "settings/StringCustoms.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <cmath>

namespace {

QColor personRowColor(const QString &key)
{
    return FVThemeManager::sharedManager().colorForKey(key);
}

} // namespace

FVPersonsTableViewCell::FVPersonsTableViewCell(const QString &reuseIdentifier)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    auto *background = new platform::View(QRectF(QPointF(), frame().size()));
    // Must be set before a line is made, because makeLine() puts its lines into the background
    // view.
    setBackgroundView(background);
    m_mainLabel = new platform::Label(contentView());
    m_mainLabel->setBackgroundColor(Qt::transparent);
    m_mainLabel->setFont(platform::Label::systemFont(15));
}

platform::View *FVPersonsTableViewCell::makeLine()
{
    auto *line = new platform::View(backgroundView());
    // Lines start without a size; layoutSubviews gives them their place.
    line->setFrame(QRectF());
    line->setAutoresizingMask(platform::View::FlexibleWidth);
    return line;
}

FVPersonsTableViewCell *FVPersonsTableViewCell::personCellWithIdentifier(const QString &reuseIdentifier)
{
    auto *cell = new FVPersonsTableViewCell(reuseIdentifier);
    cell->m_secondaryLabel = new platform::Label(cell->contentView());
    cell->m_secondaryLabel->setBackgroundColor(Qt::transparent);
    cell->m_secondaryLabel->setFont(platform::Label::systemFont(13));
    cell->m_secondaryLabel->setAdjustsFontSizeToFitWidth(false);
    cell->m_secondaryLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->m_lineBottom = cell->makeLine();
    cell->m_lineBottomFull = cell->makeLine();
    // Comes last, since it colours the secondary label and both lines without testing for null.
    cell->setupThemeColorsForPersonsList();
    return cell;
}

FVPersonsTableViewCell *FVPersonsTableViewCell::textContainerCell()
{
    auto *cell = new FVPersonsTableViewCell({});
    cell->setSelectionStyle(SelectionStyle::None);
    cell->m_mainLabel->setNumberOfLines(0);
    cell->m_mainLabel->setTextColor(QColor::fromRgbF(0.15f, 0.15f, 0.15f, 1.0f));
    cell->m_lineTopFull = cell->makeLine();
    cell->m_lineBottomFull = cell->makeLine();
    cell->setupThemeColorsForPersonDetails();
    return cell;
}

// The text is measured 30 points narrower than the table, matching the 15-point margins
// layoutSubviews leaves at either side. The height is rounded up so that the last line is not cut,
// then gets 30 points of padding: a measured 100.2 gives 101 + 30 = 131.
double FVPersonsTableViewCell::textContainerHeightForText(const QString &text, double tableWidht)
{
    const QSizeF size = StringCustoms::textSizeWithFont(text, NamedFonts::tableViewTitleFont(),
                                                        QSizeF(tableWidht - 30, 3000));
    return std::ceil(size.height()) + 30;
}

void FVPersonsTableViewCell::setIsFirstInTableViewSection(bool first)
{
    m_isFirstInSection = first;
    if (m_lineTopFull)
        m_lineTopFull->setHidden(!first);
}

// In a person row the inset line separates it from the next row of its section, so the last row
// hides it. The full-width line appears instead if the row also ends the table.
void FVPersonsTableViewCell::setIsLastInTableViewSection(bool last)
{
    m_isLastInSection = last;
    if (m_lineBottom)
        m_lineBottom->setHidden(last);
}

void FVPersonsTableViewCell::setIsLastInTableView(bool last)
{
    m_isLastInTable = last;
    if (m_lineBottomFull)
        m_lineBottomFull->setHidden(!last);
}

// Hides the lines but leaves the three flags at their old values. The setters apply their value
// even when it is unchanged, so setting the flags again after reuse brings the right lines back.
void FVPersonsTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    for (platform::View *line : {m_lineBottom.data(), m_lineTopFull.data(), m_lineBottomFull.data()})
        if (line)
            line->setHidden(true);
}

void FVPersonsTableViewCell::setupThemeColorsForPersonsList()
{
    backgroundView()->setBackgroundColor(personRowColor(ThemeKey::TableViewCellBackgroundColor));
    m_mainLabel->setTextColor(personRowColor(ThemeKey::MainTitleColor));
    m_secondaryLabel->setTextColor(personRowColor(ThemeKey::MainDetailColor));
    const QColor separator = personRowColor(ThemeKey::LineSeparatorColor);
    m_lineBottom->setBackgroundColor(separator);
    m_lineBottomFull->setBackgroundColor(separator);
}

// For text-block rows: the top line it colours does not exist in a person row. It leaves the
// background colour to the caller.
void FVPersonsTableViewCell::setupThemeColorsForPersonDetails()
{
    m_mainLabel->setTextColor(personRowColor(ThemeKey::MainTitleColor));
    const QColor separator = personRowColor(ThemeKey::LineSeparatorColor);
    m_lineTopFull->setBackgroundColor(separator);
    m_lineBottomFull->setBackgroundColor(separator);
}

void FVPersonsTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    // One device pixel in points, for example 0.5 at a scale of 2.
    const double pixel = 1.0 / platform::Device::scale();
    // The person row leaves the table's separator, drawn by the cell under its subviews, in sight
    // (a whole point: widgets are placed on whole points).
    if (m_secondaryLabel && backgroundView())
        backgroundView()->setFrame(QRectF(0, 0, frame().width(), std::max(0.0, frame().height() - 1)));
    // Read after the background may have been shortened above, so the bottom lines follow it: a
    // person row 44 high has a background of 43 and, at a scale of 2, its line at 42.5.
    const QSizeF background = backgroundView() ? backgroundView()->bounds().size() : bounds().size();
    const double width = background.width();
    const double height = background.height();
    if (m_lineBottom)
        m_lineBottom->setFrame(QRectF(15, height - pixel, width - 15, pixel));
    if (m_lineTopFull)
        m_lineTopFull->setFrame(QRectF(0, 0, width, pixel));
    if (m_lineBottomFull)
        m_lineBottomFull->setFrame(QRectF(0, height - pixel, width, pixel));

    const QSizeF content = contentView()->bounds().size();
    // The secondary text is served first and the main label gets the rest. With a content width of
    // 320 the room is 290; a secondary text 80 wide leaves 210 for the name and starts at 15 + 210
    // = 225. An empty secondary text leaves the name the full room, and a very long one can take
    // it all.
    const double room = content.width() - 30;
    double secondaryWidth = 0;
    if (m_secondaryLabel)
        secondaryWidth = m_secondaryLabel->text().isEmpty()
                             ? 0
                             : std::min(room, std::ceil(m_secondaryLabel->sizeThatFits(QSizeF(room, content.height())).width()));
    const double mainWidth = std::max(0.0, room - secondaryWidth);
    m_mainLabel->setFrame(QRectF(15, 0, mainWidth, content.height()));
    if (m_secondaryLabel)
        m_secondaryLabel->setFrame(QRectF(15 + mainWidth, 0, secondaryWidth, content.height()));
}

/*
 * Draws one line of text as three adjoining labels so that the middle one can carry the match
 * colour. setText splits the text among them and asks for a new layout, and layoutSubviews then
 * places them by their measured widths.
 */
#include "adding/SearchAutocompleteCell.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <cmath>

SearchAutocompleteCell::SearchAutocompleteCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(CellStyle::Default, reuseIdentifier, parent)
    , m_before(new platform::Label(this))
    , m_match(new platform::Label(this))
    , m_after(new platform::Label(this))
{
    // The cell is the parent of all three labels, so they are destroyed with it.
    setSelectionStyle(SelectionStyle::Gray);
    const QColor title = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor);
    for (platform::Label *label : {m_before, m_match, m_after}) {
        label->setFont(NamedFonts::labelFont());
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(label == m_match ? matchColor() : title);
    }
}

QColor SearchAutocompleteCell::matchColor()
{
    return QColor::fromHsvF(0.55f, 1.0f, 0.9f, 1.0f);
}

void SearchAutocompleteCell::setText(const QString &text, const std::optional<std::pair<qsizetype, qsizetype>> &range)
{
    // All three labels are written in both cases, because a reused cell still holds the parts of
    // its former row.
    if (!range) {
        m_before->setText(text);
        m_match->setText(QString());
        m_after->setText(QString());
    } else {
        // "The Alien" with the range (4, 3) is split into "The ", "Ali" and "en".
        m_before->setText(text.left(range->first));
        m_match->setText(text.mid(range->first, range->second));
        m_after->setText(text.mid(range->first + range->second));
    }
    setNeedsLayout();
}

void SearchAutocompleteCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    double x = 10;
    const double height = bounds().height();
    for (platform::Label *label : {m_before, m_match, m_after}) {
        // Rounded up so that a label is never narrower than its text. An empty label gets width 0
        // and leaves no gap.
        const double width = std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()));
        label->setFrame(QRectF(x, 0, width, height));
        x += width;
    }
}

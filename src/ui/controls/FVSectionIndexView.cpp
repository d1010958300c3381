/*
 * Shows a column of equally high titles and turns a finger's height on it into an index. Touches
 * go through touchesMoved, which highlights the view and passes the row to setCurrentIndex; the
 * callback runs there, once per change of title. Ending or cancelling a touch drops both the
 * highlight and the remembered index.
 */
#include "ui/controls/FVSectionIndexView.h"

#include "platform/views/Touch.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <cmath>

FVSectionIndexView::FVSectionIndexView(QWidget *parent) : platform::View(parent) {}

void FVSectionIndexView::setIndexes(const QStringList &indexes)
{
    // An equal list keeps its labels; otherwise they are all replaced.
    if (indexes == m_indexes)
        return;
    m_indexes = indexes;
    for (platform::Label *label : std::as_const(m_labels)) {
        label->removeFromSuperview();
        label->deleteLater();
    }
    m_labels.clear();
    for (const QString &title : indexes) {
        auto *label = new platform::Label;
        label->setText(title);
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(platform::Label::systemFont(10, true));
        label->setBackgroundColor(Qt::transparent);
        addSubview(label);
        m_labels.append(label);
    }
    setNeedsLayout();
    // New labels have no theme colour yet, so this must follow the loop that makes them.
    setupThemeColors();
}

void FVSectionIndexView::layoutSubviews()
{
    if (m_indexes.isEmpty())
        return;
    const QRectF area = bounds();
    // Also used by touchesMoved to find the row: 26 titles in a height of 260 give 10 each.
    m_indexHeight = area.height() / m_indexes.size();
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setFrame(QRectF(0, i * m_indexHeight, area.width(), m_indexHeight));
}

void FVSectionIndexView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setupThemeColors();
}

void FVSectionIndexView::setIsWallMode(bool wallMode)
{
    m_isWallMode = wallMode;
    setupThemeColors();
}

void FVSectionIndexView::setupThemeColors()
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(m_highlighted ? ThemeKey::SectionIndexViewHighlightedBackgroundColor
                                                        : ThemeKey::SectionIndexViewBackgroundColor));
    const QColor text = themes.colorForKey(m_highlighted ? ThemeKey::SectionIndexViewHighlightedTextColor
                                                         : ThemeKey::SectionIndexViewTextColor);
    for (platform::Label *label : std::as_const(m_labels))
        label->setTextColor(text);
}

// Indexes outside the list are ignored, so a finger sliding past either end keeps the last title.
// A repeated index is ignored too, which keeps small moves within one title from calling back
// again.
void FVSectionIndexView::setCurrentIndex(int index)
{
    if (index < 0 || index == m_currentIndex || index >= m_indexes.size())
        return;
    m_currentIndex = index;
    if (m_callback)
        m_callback(index);
}

void FVSectionIndexView::touchesBegan(const platform::Touch &touch)
{
    touchesMoved(touch);
}

void FVSectionIndexView::touchesMoved(const platform::Touch &touch)
{
    if (m_indexes.isEmpty())
        return;
    // Checked first so that the colours are not set again on every move.
    if (!m_highlighted)
        setHighlighted(true);
    // The row height may be out of date after new titles or a resize, so pending layout is done
    // before dividing by it.
    layoutIfNeeded();
    if (m_indexHeight <= 0)
        return;
    const float y = float(touch.locationInView(this).y());
    // With rows 10 high, y = 35 gives index 3. Rounding down matters above the view: y = -4 gives
    // -1, which setCurrentIndex rejects, while plain truncation would give 0 and pick the first
    // title.
    setCurrentIndex(int(std::floor(y / float(m_indexHeight))));
}

void FVSectionIndexView::touchesEnded(const platform::Touch &)
{
    endTracking();
}

void FVSectionIndexView::touchesCancelled(const platform::Touch &)
{
    endTracking();
}

// Touching the same title again reports it again.
void FVSectionIndexView::endTracking()
{
    setHighlighted(false);
    m_currentIndex = -1;
}

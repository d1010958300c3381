/*
 * Keeps a text together with format runs laid over it and turns them into ranges for QTextLayout.
 * Runs are stored as given and clipped only when formats reads them.
 */
#include "platform/views/AttributedString.h"

namespace platform {

AttributedString &AttributedString::append(const QString &text, std::optional<QFont> font, std::optional<QColor> color)
{
    Run run;
    // Taken before the text grows: appending "cde" to "ab" gives start 2 and length 3.
    run.start = int(m_text.size());
    run.length = int(text.size());
    run.font = std::move(font);
    run.color = std::move(color);
    m_text += text;
    if (run.font || run.color)
        m_runs.append(run);
    return *this;
}

// Runs left with nothing but a colour are dropped, so repeated calls do not pile up; the others
// keep their font and decoration. Text appended later is not covered.
void AttributedString::setColor(const QColor &color)
{
    QList<Run> runs;
    Run whole;
    whole.length = int(m_text.size());
    whole.color = color;
    runs.append(whole);
    for (Run run : std::as_const(m_runs)) {
        run.color.reset();
        if (run.font || run.underline || run.strikethrough)
            runs.append(run);
    }
    m_runs = runs;
}

QList<QTextLayout::FormatRange> AttributedString::formats() const
{
    QList<QTextLayout::FormatRange> list;
    const int size = int(m_text.size());
    for (const Run &run : m_runs) {
        const int start = qBound(0, run.start, size);
        // In a text of 5 characters, a run at 3 with length 10 ends at 5 and yields length 2.
        const int end = qBound(start, run.start + run.length, size);
        if (end == start)
            continue;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = end - start;
        if (run.font)
            range.format.setFont(*run.font);
        if (run.color)
            range.format.setForeground(*run.color);
        // Comes after setFont, which writes underline and strike-out as well, so the run's own
        // flags win.
        range.format.setFontUnderline(run.underline);
        range.format.setFontStrikeOut(run.strikethrough);
        list.append(range);
    }
    return list;
}

} // namespace platform

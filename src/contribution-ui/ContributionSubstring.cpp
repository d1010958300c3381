#include "contribution-ui/ContributionSubstring.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

QString substring(const QString &text, qsizetype from, qsizetype to)
{
    // Boundaries of whole characters, so a surrogate pair or an accent is never cut.
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        bounds.append(finder.position());
    if (bounds.last() != text.size())
        bounds.append(text.size());
    const qsizetype count = bounds.size() - 1;
    const qsizetype start = std::clamp<qsizetype>(from, 0, count);
    const qsizetype end = std::clamp<qsizetype>(to, start, count);
    return text.mid(bounds.at(start), bounds.at(end) - bounds.at(start));
}

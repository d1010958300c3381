#pragma once

#include <QString>

// A "like ? escape '\'" pattern that finds `text` anywhere: the text's own "%", "_" and "\" are
// plain characters, so a search for "100%" does not match every title.
inline QString containsLikePattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

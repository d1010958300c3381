#pragma once

#include <QString>
#include <QStringView>
#include <utility>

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

// A text as SQLite's like compares it: the case of ASCII letters alone folded, and cut at the
// first NUL, where SQLite's text ends for it.
inline QString likeFolded(QString text)
{
    QChar *c = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = c[i].unicode();
        if (unit == 0) {
            text.truncate(i);
            break;
        }
        if (unit >= u'A' && unit <= u'Z')
            c[i] = QChar(char16_t(unit + (u'a' - u'A')));
    }
    return text;
}

// Whether a value that like sees as `text` matches containsLikePattern(needle), as SQLite's like
// (without ICU) answers: `foldedNeedle` is likeFolded(needle), for a needle without NUL.
inline bool likeContains(QString text, QStringView foldedNeedle)
{
    return likeFolded(std::move(text)).contains(foldedNeedle);
}

#pragma once

#include <QString>
#include <QStringView>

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

// A text as SQLite's like compares it: the case of ASCII letters alone folded.
inline char16_t likeFolded(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

inline QString likeFolded(QString text)
{
    for (QChar &c : text)
        c = QChar(likeFolded(c.unicode()));
    return text;
}

// Whether a value that like sees as `text` matches containsLikePattern(needle), as SQLite's like
// (without ICU) answers: `foldedNeedle` is likeFolded(needle), for a needle without NUL. SQLite's
// text ends at the first NUL.
inline bool likeContains(QStringView text, QStringView foldedNeedle)
{
    const qsizetype length = foldedNeedle.size();
    if (length == 0)
        return true;
    for (qsizetype i = 0; i + length <= text.size(); ++i) {
        if (text[i].isNull())
            return false;
        qsizetype k = 0;
        while (k < length && likeFolded(text[i + k].unicode()) == foldedNeedle[k].unicode())
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <optional>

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

// The same over a text's UTF-8, as a row holds it, without decoding it: `foldedNeedle` is the
// UTF-8 of likeFolded(needle). Like reads an ASCII byte as itself whatever surrounds it, and
// valid UTF-8 matches character for character where it matches byte for byte. None for a needle
// beyond ASCII in a text that is not valid UTF-8, which like may read otherwise.
inline std::optional<bool> likeContainsUtf8(QByteArrayView text, QByteArrayView foldedNeedle)
{
    if (foldedNeedle.isEmpty())
        return true;
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text = text.first(end);
    if (!std::all_of(foldedNeedle.begin(), foldedNeedle.end(), [](char c) { return uchar(c) < 0x80; }) && !text.isValidUtf8())
        return std::nullopt;
    const auto folded = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    return std::search(text.begin(), text.end(), foldedNeedle.begin(), foldedNeedle.end(),
                       [&folded](char a, char b) { return folded(a) == b; })
        != text.end();
}

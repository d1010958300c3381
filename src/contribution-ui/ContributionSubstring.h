#pragma once

#include <QString>

// The characters (grapheme clusters) of `text` from `from` up to, not including, `to`; both
// offsets are clamped to the text first, so a short text gives what it has.
QString substring(const QString &text, qsizetype from, qsizetype to);

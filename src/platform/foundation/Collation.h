#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// Locale-aware ordering of texts and the letter index of list sections ("A".."Z" and "#" in
// English), for the current locale.
class Collation {
public:
    // Negative, zero or positive as a sorts before, with or after b.
    static int compare(const QString &a, const QString &b,
                       Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // As compare, but runs of digits compare by their value ("Film 2" before "Film 10").
    static int compareNumeric(const QString &a, const QString &b,
                              Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    // The locale used from now on; the default is QLocale().
    static QLocale locale();
    static void setLocale(const QLocale &locale);
    static void resetLocale();

    // The section title a text falls in. Anything outside the locale's letters (digits,
    // punctuation, other scripts, the empty text) falls in "#".
    static QString sectionIndexTitle(const QString &text);
    // Every section title of the locale in order, "#" last.
    static QStringList sectionIndexTitles();
    // The position of the text's section in sectionIndexTitles().
    static int sectionForText(const QString &text);

    static QString otherSectionTitle() { return QStringLiteral("#"); }
};

} // namespace platform

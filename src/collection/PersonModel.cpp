#include "collection/PersonModel.h"

#include <QStringList>

namespace {

// Spaces and tabs separate words; line breaks inside a name do not.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool isSpaceOrLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return isHorizontalSpace(c);
    }
}

QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrLineBreak(text.at(start)))
        ++start;
    while (end > start && isSpaceOrLineBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

PersonModel::PersonModel(const QString &name, qint64 count)
    : m_name(name.isNull() ? QString(QLatin1String("")) : name)
    , m_count(count)
{
    // Every single space is a separator, so a run of two spaces leaves an empty word that
    // shows again as a space in the first part.
    QStringList words;
    QString word;
    for (const QChar c : trimmed(m_name)) {
        if (isHorizontalSpace(c)) {
            words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    words << word;
    m_lastName = words.takeLast();
    m_firstName = words.join(QLatin1Char(' '));
}

#include "contribution-ui/ContributionSubstring.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(SubstringTest, OffsetsAreClampedToTheText)
{
    struct Case {
        QString text;
        qsizetype from, to;
        QString expected;
    };
    const QList<Case> cases{
        {QStringLiteral("Specials"), 0, 1, QStringLiteral("S")},
        {QStringLiteral("Sp"), 0, 10, QStringLiteral("Sp")},
        {QStringLiteral("Sp"), -3, 1, QStringLiteral("S")},
        {QStringLiteral("Sp"), 5, 9, QString()},
        {QString(), 0, 1, QString()},
        // A character outside the basic plane and a letter with a combining accent count as one each.
        {QStringLiteral("\U0001F3AC") + QStringLiteral("e\u0301x"), 0, 2, QStringLiteral("\U0001F3AC") + QStringLiteral("e\u0301")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(substring(c.text, c.from, c.to), c.expected) << c.text.toStdString() << " " << c.from << ".." << c.to;
}

} // namespace

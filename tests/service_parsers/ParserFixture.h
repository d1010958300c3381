#pragma once

#include "service/XMLDocument.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <ctime>

namespace parser_test {

inline XMLDocument parseXml(const QByteArray &xml)
{
    auto document = XMLDocument::fromData(xml);
    EXPECT_TRUE(document.ok()) << (document.ok() ? "" : document.error().toString().toStdString());
    return document.ok() ? document.value() : XMLDocument();
}

inline XMLDocument loadFixture(const QString &name)
{
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() % "/fixtures/" % name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return parseXml(file.readAll());
}

// 2021-03-04 17:05:09 UTC, the date most fixtures use, and its date-only form.
constexpr double kDate = 1614877509;
constexpr double kShortDate = 1614816000;

// Local dates read in a fixed zone, so whole-second values are the same on every machine.
class InTimeZone : public ::testing::Test {
protected:
    explicit InTimeZone(const char *zone = "UTC") : m_zone(zone) {}
    void SetUp() override
    {
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", m_zone);
        tzset();
    }
    void TearDown() override
    {
        if (m_oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
        tzset();
    }

private:
    QByteArray m_zone;
    QByteArray m_oldTz;
};

// Compares one key of a data map: an invalid expectation means "absent".
inline void expectField(const QVariantMap &data, const QString &key, const QVariant &expected)
{
    SCOPED_TRACE(key.toStdString());
    if (!expected.isValid()) {
        EXPECT_FALSE(data.contains(key)) << data.value(key).toString().toStdString();
        return;
    }
    ASSERT_TRUE(data.contains(key));
    const QVariant actual = data.value(key);
    EXPECT_EQ(actual.typeId(), expected.typeId()) << actual.typeName() << " vs " << expected.typeName();
    EXPECT_EQ(actual, expected) << actual.toString().toStdString();
}

using Fields = QList<std::pair<QString, QVariant>>;
inline void expectFields(const QVariantMap &data, const Fields &fields)
{
    for (const auto &[key, value] : fields)
        expectField(data, key, value);
}

} // namespace parser_test

/*
 * Reads single values out of the map of an account reply, taking integers and decimal text alike,
 * and reduces a whole reply to a loggable description.
 */
#include "service/AccountReply.h"

#include <QStringList>

qint64 AccountReply::integerValue(const QVariantMap &reply, const QString &key)
{
    return optionalIntegerValue(reply, key).value_or(0);
}

std::optional<qint64> AccountReply::optionalIntegerValue(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    // Integers are taken as they are; anything else goes through its text, so " 42 " gives 42,
    // while "4.5", an empty text and a missing key give none.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString AccountReply::textValue(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

qint64 AccountReply::collectionItemsCount(const QVariantMap &reply)
{
    // A count the reply lacks adds 0: TitleCount 3 and MovieCount 2 alone give 5.
    return integerValue(reply, QStringLiteral("TitleCount")) + integerValue(reply, QStringLiteral("SeriesCount"))
        + integerValue(reply, QStringLiteral("MovieCount"));
}

QString AccountReply::describeForLog(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return QStringLiteral("<%1>").arg(QString::fromLatin1(reply.typeName() ? reply.typeName() : "none"));
    return QStringLiteral("{") + QStringList(reply.toMap().keys()).join(QStringLiteral(", ")) + QStringLiteral("}");
}

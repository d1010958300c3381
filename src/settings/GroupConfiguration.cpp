/*
 * Compares, copies and serialises the display settings of one group. The map that encode() writes
 * is what decode() reads back, and decode() returns either a complete object or null, so callers
 * have to check the pointer.
 */
#include "settings/GroupConfiguration.h"

GroupConfiguration::GroupConfiguration(QString serviceName, QDateTime dataChanged)
    : m_serviceName(std::move(serviceName)), m_dataChanged(std::move(dataChanged))
{
}

// The two names are dereferenced only when both are present, because the presence test comes first
// and short-circuits.
bool GroupConfiguration::isEqual(const GroupConfiguration &other) const
{
    // An absent custom name differs from an empty one.
    const bool sameCustomName = m_customName.has_value() == other.m_customName.has_value()
        && (!m_customName || *m_customName == *other.m_customName);
    return m_serviceName == other.m_serviceName && m_isHidden == other.m_isHidden && sameCustomName;
}

std::shared_ptr<GroupConfiguration> GroupConfiguration::copy() const
{
    // The copy is independent, so setters called on it leave this object unchanged.
    return std::make_shared<GroupConfiguration>(*this);
}

QVariantMap GroupConfiguration::encode() const
{
    QVariantMap container;
    container.insert(QStringLiteral("serviceName"), m_serviceName);
    // UTC keeps the stored instant free of the local time zone.
    container.insert(QStringLiteral("dataChanged"), m_dataChanged.toUTC());
    container.insert(QStringLiteral("isHidden"), m_isHidden);
    if (m_customName)
        container.insert(QStringLiteral("customName"), *m_customName);
    container.insert(QStringLiteral("isSelected"), m_isSelected);
    return container;
}

std::shared_ptr<GroupConfiguration> GroupConfiguration::decode(const QVariantMap &container)
{
    const QVariant serviceName = container.value(QStringLiteral("serviceName"));
    const QVariant dataChanged = container.value(QStringLiteral("dataChanged"));
    const QVariant isHidden = container.value(QStringLiteral("isHidden"));
    const QVariant isSelected = container.value(QStringLiteral("isSelected"));
    // Types must match exactly, without QVariant's conversions: a flag stored as the number 1 or
    // the string "true" fails.
    if (serviceName.typeId() != QMetaType::QString || dataChanged.typeId() != QMetaType::QDateTime
        || isHidden.typeId() != QMetaType::Bool || isSelected.typeId() != QMetaType::Bool)
        return nullptr;
    auto configuration = std::make_shared<GroupConfiguration>(serviceName.toString(), dataChanged.toDateTime());
    configuration->m_isHidden = isHidden.toBool();
    configuration->m_isSelected = isSelected.toBool();
    // A missing key leaves the name unset, but a key holding something other than a string fails
    // the whole decode.
    if (container.contains(QStringLiteral("customName"))) {
        const QVariant customName = container.value(QStringLiteral("customName"));
        if (customName.typeId() != QMetaType::QString)
            return nullptr;
        configuration->m_customName = customName.toString();
    }
    return configuration;
}

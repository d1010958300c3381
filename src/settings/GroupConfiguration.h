#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// How one collection group is shown: hidden or not, and under which name. Equal when service
// name, hidden flag and custom name are equal; the change date and the selection mark take no
// part.
class GroupConfiguration {
public:
    GroupConfiguration(QString serviceName, QDateTime dataChanged);

    QString serviceName() const { return m_serviceName; }
    QDateTime dataChanged() const { return m_dataChanged; }
    void setDataChanged(const QDateTime &date) { m_dataChanged = date; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    std::optional<QString> customName() const { return m_customName; }
    void setCustomName(std::optional<QString> name) { m_customName = std::move(name); }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }

    bool isEqual(const GroupConfiguration &other) const;
    bool operator==(const GroupConfiguration &other) const { return isEqual(other); }
    std::shared_ptr<GroupConfiguration> copy() const;

    // Keyed coding: "serviceName", "dataChanged", "isHidden", "customName" (only when set),
    // "isSelected". Decoding fails when one of the four required keys is missing or mistyped.
    QVariantMap encode() const;
    static std::shared_ptr<GroupConfiguration> decode(const QVariantMap &container);

private:
    QString m_serviceName;
    QDateTime m_dataChanged;
    bool m_isHidden = false;
    std::optional<QString> m_customName;
    bool m_isSelected = false;
};

using GroupConfigurationPtr = std::shared_ptr<GroupConfiguration>;
using GroupConfigurationList = QList<GroupConfigurationPtr>;

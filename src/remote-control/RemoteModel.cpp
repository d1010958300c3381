/*
 * Compares, hashes and stores remote targets. Equality and hash cover the same fields and keep
 * absent apart from empty, while isSameDevice looks at identity alone. The value tree keeps that
 * distinction by leaving absent fields out, so a record written by toVariant reads back equal.
 * Bridge devices are records themselves, so comparison, hash and conversion recurse into them. A
 * new field has to be added to equality, hash and both conversions together.
 */
#include "remote-control/RemoteModel.h"

#include <QHash>

namespace {

const QString kName = QStringLiteral("name");
const QString kRemoteType = QStringLiteral("remoteType");
const QString kIpAdres = QStringLiteral("ipAdres");
const QString kPort = QStringLiteral("port");
const QString kCustomButtons = QStringLiteral("customButtons");
const QString kDuneRemoteConfigurationType = QStringLiteral("duneRemoteConfigurationType");
const QString kAutodetectMediaType = QStringLiteral("autodetectMediaType");
const QString kMacAdres = QStringLiteral("macAdres");
const QString kExtender = QStringLiteral("extender");
const QString kTimeout = QStringLiteral("timeout");
const QString kIsWakeOnLanEnabled = QStringLiteral("isWakeOnLanEnabled");
const QString kBridgeDevices = QStringLiteral("bridgeDevices");
const QString kIsServer = QStringLiteral("isServer");

// Qt's == takes a null text for an empty one; an absent field must differ from an empty one.
bool sameText(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

quint64 textHash(const QString &text)
{
    // The fixed seed gives equal texts equal hashes within a run, whatever seed Qt uses for its
    // own containers.
    return text.isNull() ? 0 : quint64(qHash(text, 0));
}

quint64 buttonsHash(const QVariantList &buttons)
{
    // Starting at 1 keeps an empty list (1) apart from an absent one, which hash() counts as 0.
    quint64 result = 1;
    for (const QVariant &button : buttons) {
        quint64 entry = 0;
        const QVariantMap map = button.toMap();
        // Entries of one button are summed, so their order has no influence; the order of the
        // buttons does, through the factor 31.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entry += quint64(qHash(it.key(), 0)) ^ quint64(qHash(it.value().toString(), 0));
        result = 31 * result + entry;
    }
    return result;
}

quint64 flagHash(bool on)
{
    return on ? 1231 : 1237;
}

} // namespace

void RemoteModel::setBridgeDevices(const RemoteModelList &devices)
{
    // Makes a new shared array instead of changing the old one, so copies of this record keep the
    // devices they had.
    m_bridgeDevices = std::make_shared<const RemoteModelList>(devices);
}

bool RemoteModel::isEqualToRemoteModel(const RemoteModel &other) const
{
    // Two absent lists match, and two present ones match by content, not by pointer; an absent
    // list differs from an empty one.
    const bool sameDevices = (!m_bridgeDevices && !other.m_bridgeDevices)
        || (m_bridgeDevices && other.m_bridgeDevices && *m_bridgeDevices == *other.m_bridgeDevices);
    return sameText(m_name, other.m_name) && sameText(m_ipAdres, other.m_ipAdres)
        && m_customButtons == other.m_customButtons && sameText(m_macAdres, other.m_macAdres) && sameDevices
        && m_remoteType == other.m_remoteType && m_port == other.m_port
        && m_duneRemoteConfigurationType == other.m_duneRemoteConfigurationType && m_extender == other.m_extender
        && m_timeout == other.m_timeout && m_autodetectMediaType == other.m_autodetectMediaType
        && m_isWakeOnLanEnabled == other.m_isWakeOnLanEnabled && m_isServer == other.m_isServer;
}

quint64 RemoteModel::hash() const
{
    quint64 devices = 0;
    // As with the buttons, a present but empty list gives 1 and an absent one 0.
    if (m_bridgeDevices) {
        devices = 1;
        for (const RemoteModel &device : *m_bridgeDevices)
            devices = 31 * devices + device.hash();
    }
    const quint64 parts[] = {
        textHash(m_name),
        textHash(m_ipAdres),
        m_customButtons ? buttonsHash(*m_customButtons) : 0,
        textHash(m_macAdres),
        devices,
        m_remoteType,
        quint64(m_port),
        m_duneRemoteConfigurationType,
        quint64(m_extender),
        quint64(m_timeout),
        flagHash(m_autodetectMediaType),
        flagHash(m_isWakeOnLanEnabled),
        flagHash(m_isServer),
    };
    // The three flags come last and so weigh 961, 31 and 1. With all other parts 0 and the flags
    // off, the sum is 31^13 + 1237 x (961 + 31 + 1), the value the header gives. Reordering the
    // parts changes every such result.
    quint64 result = 1;
    for (quint64 part : parts)
        result = 31 * result + part;
    return result;
}

bool RemoteModel::isSameDevice(const RemoteModel &other) const
{
    // Plain == is enough for the address here: unlike in full equality, a null and an empty
    // address count as the same.
    if (m_remoteType != other.m_remoteType || m_ipAdres != other.m_ipAdres || m_port != other.m_port
        || m_extender != other.m_extender)
        return false;
    // Two players behind one bridge can agree in all the fields above, so for this kind the name
    // decides as well.
    return type() != RemoteType::RemoteTypeBridgeDevice || m_name == other.m_name;
}

QVariantMap RemoteModel::toVariant() const
{
    QVariantMap tree;
    // Numbers and flags are written even when 0 or off; a null text is skipped, whereas an empty
    // text is stored and comes back empty.
    if (!m_name.isNull())
        tree.insert(kName, m_name);
    tree.insert(kRemoteType, qint64(m_remoteType));
    if (!m_ipAdres.isNull())
        tree.insert(kIpAdres, m_ipAdres);
    tree.insert(kPort, m_port);
    if (m_customButtons)
        tree.insert(kCustomButtons, *m_customButtons);
    tree.insert(kDuneRemoteConfigurationType, qint64(m_duneRemoteConfigurationType));
    tree.insert(kAutodetectMediaType, m_autodetectMediaType);
    if (!m_macAdres.isNull())
        tree.insert(kMacAdres, m_macAdres);
    tree.insert(kExtender, m_extender);
    tree.insert(kTimeout, m_timeout);
    tree.insert(kIsWakeOnLanEnabled, m_isWakeOnLanEnabled);
    if (m_bridgeDevices)
        tree.insert(kBridgeDevices, toVariantList(*m_bridgeDevices));
    tree.insert(kIsServer, m_isServer);
    return tree;
}

RemoteModel RemoteModel::fromVariant(const QVariant &value)
{
    RemoteModel model;
    if (value.typeId() != QMetaType::QVariantMap)
        return model;
    const QVariantMap tree = value.toMap();
    const auto text = [&tree](const QString &key) {
        const QVariant v = tree.value(key);
        // A missing key gives an invalid variant; it must become a null text, not an empty one,
        // for the record to equal its source.
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    };
    model.m_name = text(kName);
    model.m_remoteType = tree.value(kRemoteType).toULongLong();
    model.m_ipAdres = text(kIpAdres);
    model.m_port = tree.value(kPort).toLongLong();
    // A missing key or a value of another type leaves the buttons absent, while a stored empty
    // list stays present.
    if (tree.value(kCustomButtons).typeId() == QMetaType::QVariantList)
        model.m_customButtons = tree.value(kCustomButtons).toList();
    model.m_duneRemoteConfigurationType = tree.value(kDuneRemoteConfigurationType).toULongLong();
    model.m_autodetectMediaType = tree.value(kAutodetectMediaType).toBool();
    model.m_macAdres = text(kMacAdres);
    model.m_extender = tree.value(kExtender).toLongLong();
    model.m_timeout = tree.value(kTimeout).toLongLong();
    model.m_isWakeOnLanEnabled = tree.value(kIsWakeOnLanEnabled).toBool();
    if (tree.value(kBridgeDevices).typeId() == QMetaType::QVariantList)
        model.setBridgeDevices(fromVariantList(tree.value(kBridgeDevices).toList()));
    model.m_isServer = tree.value(kIsServer).toBool();
    return model;
}

QVariantList RemoteModel::toVariantList(const RemoteModelList &models)
{
    QVariantList trees;
    trees.reserve(models.size());
    for (const RemoteModel &model : models)
        trees.append(model.toVariant());
    return trees;
}

RemoteModelList RemoteModel::fromVariantList(const QVariantList &trees)
{
    RemoteModelList models;
    models.reserve(trees.size());
    // An entry that is not a map still adds an empty record, so the result has as many records as
    // the input, in the same order.
    for (const QVariant &tree : trees)
        models.append(fromVariant(tree));
    return models;
}

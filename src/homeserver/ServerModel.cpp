/*
 * Holds one server address with its type and availability, converts it to and from a settings
 * tree, and builds the base URL for requests. Whoever pings the servers sets the availability
 * flag, and currentServerFromList() then picks a record by that flag and the type.
 */
#include "homeserver/ServerModel.h"

#include "remote-control/NetHost.h"
#include "homeserver/WHSRequest.h"
#include "settings/StringCustoms.h"

ServerModelPtr ServerModel::create(const QString &addres, qint64 serverType, bool isAvailable)
{
    auto server = std::make_shared<ServerModel>();
    server->m_addres = addres;
    server->m_serverType = serverType;
    server->m_isAvailable = isAvailable;
    return server;
}

ServerModelPtr ServerModel::fromArchive(const QVariant &tree)
{
    // Anything that is not a map converts to an empty one and gives null. In a map that has other
    // keys, a missing type reads as 0, which is Internal.
    const QVariantMap map = tree.toMap();
    if (map.isEmpty())
        return nullptr;
    return create(map.value(QStringLiteral("addres")).toString(), map.value(QStringLiteral("serverType")).toLongLong(),
                  map.value(QStringLiteral("isAvailable")).toBool());
}

QVariantMap ServerModel::toArchive() const
{
    return {{QStringLiteral("addres"), m_addres},
            {QStringLiteral("serverType"), m_serverType},
            {QStringLiteral("isAvailable"), isAvailable()}};
}

QString ServerModel::serverKey() const
{
    // An unknown type counts as internal here, although it gets no URL below.
    return isExternal() ? QStringLiteral("extAddr") : QStringLiteral("intAddr");
}

QString ServerModel::serverURLStringWithResolveHost(bool resolveHost) const
{
    QString host = WHSRequest::hostFromAdress(m_addres);
    if (host.isEmpty())
        return {};
    switch (m_serverType) {
    case Internal:
    case ExternalHTTP: {
        if (resolveHost && !StringCustoms::isIPAddress(host)) {
            // A failed lookup keeps the name, leaving libcurl or another client to resolve it.
            const QString resolved = NetHost::addressForHostname(host);
            if (!resolved.isEmpty())
                host = resolved;
        }
        if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']'); // an IPv6 number
        return QStringLiteral("http://%1:%2/?").arg(host).arg(httpPort);
    }
    case ExternalHTTPS:
        // resolveHost has no effect here: the name stays in the URL, where a certificate check
        // needs it.
        return QStringLiteral("https://%1/Filvano/?").arg(host);
    default:
        return {};
    }
}

ServerModelPtr ServerModel::currentServerFromList(const ServerModelList &servers)
{
    ServerModelPtr internal;
    ServerModelPtr https;
    ServerModelPtr http;
    for (const ServerModelPtr &server : servers) {
        if (!server || !server->isAvailable())
            continue;
        // Later records overwrite earlier ones, so the last available record of a type wins.
        if (server->serverType() == Internal)
            internal = server;
        else if (server->serverType() == ExternalHTTPS)
            https = server;
        else if (server->serverType() == ExternalHTTP)
            http = server;
    }
    if (internal)
        return internal;
    // Null when no server is available, so callers must check.
    return https ? https : http;
}

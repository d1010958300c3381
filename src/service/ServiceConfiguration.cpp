#include "service/ServiceConfiguration.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>
#include <optional>

namespace {

struct Values {
    QUrl endpoint;
    QString applicationId;
    QString clientText;
    QString bundleIdentifier;
    QString facebookValidationText;
    QString appleSignInValidationText;
    QString anonymousMailDomain;
    QUrl reportSite;
};

QMutex &configurationMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<Values> &cachedValues()
{
    static std::optional<Values> values;
    return values;
}

QString fromEnvironment(const char *name, const QString &fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

Values load()
{
    QVariantMap resource;
    const auto read = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    if (read.ok())
        resource = read.value().toMap();
    else
        platform::logLine(QStringLiteral("ServiceConfiguration.plist not readable: ") % read.error().toString());

    Values values;
    values.endpoint = QUrl(fromEnvironment(ServiceConfiguration::endpointVariable,
                                           resource.value(QStringLiteral("Endpoint")).toString()));
    values.applicationId = fromEnvironment(ServiceConfiguration::applicationIdVariable,
                                           resource.value(QStringLiteral("ApplicationId")).toString());
    values.clientText = fromEnvironment(ServiceConfiguration::clientVariable,
                                        resource.value(QStringLiteral("Client")).toString());
    values.bundleIdentifier = fromEnvironment(ServiceConfiguration::bundleIdentifierVariable,
                                              resource.value(QStringLiteral("BundleIdentifier")).toString());
    values.facebookValidationText = fromEnvironment(ServiceConfiguration::facebookValidationTextVariable,
                                                    resource.value(QStringLiteral("FacebookValidationText")).toString());
    values.appleSignInValidationText = fromEnvironment(
        ServiceConfiguration::appleSignInValidationTextVariable,
        resource.value(QStringLiteral("AppleSignInValidationText")).toString());
    values.anonymousMailDomain = fromEnvironment(ServiceConfiguration::anonymousMailDomainVariable,
                                                 resource.value(QStringLiteral("AnonymousMailDomain")).toString());
    values.reportSite = QUrl(fromEnvironment(ServiceConfiguration::reportSiteVariable,
                                             resource.value(QStringLiteral("ReportSite")).toString()));
    return values;
}

Values &values()
{
    auto &cached = cachedValues();
    if (!cached)
        cached = load();
    return *cached;
}

} // namespace

QUrl ServiceConfiguration::endpoint()
{
    QMutexLocker lock(&configurationMutex());
    return values().endpoint;
}

QString ServiceConfiguration::applicationId()
{
    QMutexLocker lock(&configurationMutex());
    return values().applicationId;
}

QString ServiceConfiguration::clientText()
{
    QMutexLocker lock(&configurationMutex());
    return values().clientText;
}

QString ServiceConfiguration::bundleIdentifier()
{
    QMutexLocker lock(&configurationMutex());
    return values().bundleIdentifier;
}

QString ServiceConfiguration::facebookValidationText()
{
    QMutexLocker lock(&configurationMutex());
    return values().facebookValidationText;
}

QString ServiceConfiguration::appleSignInValidationText()
{
    QMutexLocker lock(&configurationMutex());
    return values().appleSignInValidationText;
}

QString ServiceConfiguration::anonymousMailDomain()
{
    QMutexLocker lock(&configurationMutex());
    return values().anonymousMailDomain;
}

QUrl ServiceConfiguration::reportSite()
{
    QMutexLocker lock(&configurationMutex());
    const QUrl site = values().reportSite;
    return isAcceptableEndpoint(site) ? site : QUrl();
}

QString ServiceConfiguration::appVersion()
{
    return QStringLiteral(FILVANO_VERSION);
}

bool ServiceConfiguration::isAcceptableEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    return isLoopbackHost(url.host());
}

bool ServiceConfiguration::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(0) == b.port(0);
}

} // namespace

bool ServiceConfiguration::isAcceptableCommandURL(const QUrl &url)
{
    const QUrl configured = endpoint();
    return isAcceptableEndpoint(configured) && isAcceptableEndpoint(url) && sameOrigin(url, configured);
}

bool ServiceConfiguration::isAcceptableReplyURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QUrl configured = endpoint();
    if (isAcceptableEndpoint(configured) && isLoopbackHost(configured.host()) && sameOrigin(url, configured))
        return true;
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !isLoopbackHost(url.host());
}

void ServiceConfiguration::setEndpoint(const QUrl &url)
{
    QMutexLocker lock(&configurationMutex());
    values().endpoint = url;
}

void ServiceConfiguration::setApplicationId(const QString &id)
{
    QMutexLocker lock(&configurationMutex());
    values().applicationId = id;
}

void ServiceConfiguration::setClientText(const QString &text)
{
    QMutexLocker lock(&configurationMutex());
    values().clientText = text;
}

void ServiceConfiguration::setBundleIdentifier(const QString &identifier)
{
    QMutexLocker lock(&configurationMutex());
    values().bundleIdentifier = identifier;
}

void ServiceConfiguration::setFacebookValidationText(const QString &text)
{
    QMutexLocker lock(&configurationMutex());
    values().facebookValidationText = text;
}

void ServiceConfiguration::setAppleSignInValidationText(const QString &text)
{
    QMutexLocker lock(&configurationMutex());
    values().appleSignInValidationText = text;
}

void ServiceConfiguration::setAnonymousMailDomain(const QString &domain)
{
    QMutexLocker lock(&configurationMutex());
    values().anonymousMailDomain = domain;
}

void ServiceConfiguration::setReportSite(const QUrl &site)
{
    QMutexLocker lock(&configurationMutex());
    values().reportSite = site;
}

void ServiceConfiguration::reset()
{
    QMutexLocker lock(&configurationMutex());
    cachedValues().reset();
}

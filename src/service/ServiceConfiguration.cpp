/*
 * Merges a property-list resource with environment variables into one cached set of deployment
 * values, and decides which URLs requests may go to. Getters and setters work on the same
 * `configuration` object, which takes load() as its source. The URL checks build on one another: a
 * loopback test, a scheme test, then a same-origin test against the endpoint held at the time of
 * the call. Replacing the endpoint therefore also changes which command and reply URLs pass.
 */
#include "service/ServiceConfiguration.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "settings/CachedConfiguration.h"

#include <QHostAddress>
#include <QVariantMap>

namespace {

// One complete set of values, filled together by load(). Pointers to its members are the keys by
// which the getters and setters pick a value.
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

// An unset variable and one set to an empty text look the same here, so the environment can
// replace a resource value but not blank it.
QString fromEnvironment(const char *name, const QString &fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

Values load()
{
    // Stays empty when the resource cannot be read. Each lookup below then gives an empty
    // fallback, so the environment alone supplies values.
    QVariantMap resource;
    const auto read = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    if (read.ok())
        resource = read.value().toMap();
    else
        platform::logLine(QStringLiteral("ServiceConfiguration.plist not readable: ") % read.error().toString());

    Values values;
    // Parsed but not judged here, so endpoint() can return a URL that isAcceptableEndpoint()
    // refuses.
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

// constinit rejects this object at compile time unless its initialisation is constant, so it is
// ready before the dynamic initialisers of other source files run. load() is handed over here, not
// called.
constinit CachedConfiguration<Values> configuration(load);

} // namespace

QUrl ServiceConfiguration::endpoint() { return configuration.value(&Values::endpoint); }
QString ServiceConfiguration::applicationId() { return configuration.value(&Values::applicationId); }
QString ServiceConfiguration::clientText() { return configuration.value(&Values::clientText); }
QString ServiceConfiguration::bundleIdentifier() { return configuration.value(&Values::bundleIdentifier); }
QString ServiceConfiguration::facebookValidationText() { return configuration.value(&Values::facebookValidationText); }
QString ServiceConfiguration::appleSignInValidationText() { return configuration.value(&Values::appleSignInValidationText); }
QString ServiceConfiguration::anonymousMailDomain() { return configuration.value(&Values::anonymousMailDomain); }

QUrl ServiceConfiguration::reportSite()
{
    const QUrl site = configuration.value(&Values::reportSite);
    return isAcceptableEndpoint(site) ? site : QUrl();
}

QString ServiceConfiguration::appVersion()
{
    // FILVANO_VERSION must expand to a string literal, since QStringLiteral takes nothing computed
    // at run time.
    return QStringLiteral(FILVANO_VERSION);
}

bool ServiceConfiguration::isAcceptableEndpoint(const QUrl &url)
{
    // Both tests are needed: a relative URL such as "Default.aspx" is valid to QUrl but has no
    // host.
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
    // Names are compared as text, without a DNS lookup. The dot in the suffix matters:
    // "app.localhost" passes, "notlocalhost" does not.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    // Text that is not an IP literal leaves the address null, so any other host name counts as not
    // loopback, whatever it would resolve to.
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
    // The endpoint itself has to pass first, so with none configured no command URL is accepted.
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

// Stored unchecked. After an address that isAcceptableEndpoint() refuses, isAcceptableCommandURL()
// turns down every URL.
void ServiceConfiguration::setEndpoint(const QUrl &url)
{
    configuration.setValue(&Values::endpoint, url);
}

void ServiceConfiguration::setApplicationId(const QString &id)
{
    configuration.setValue(&Values::applicationId, id);
}

void ServiceConfiguration::setClientText(const QString &text)
{
    configuration.setValue(&Values::clientText, text);
}

void ServiceConfiguration::setBundleIdentifier(const QString &identifier)
{
    configuration.setValue(&Values::bundleIdentifier, identifier);
}

void ServiceConfiguration::setFacebookValidationText(const QString &text)
{
    configuration.setValue(&Values::facebookValidationText, text);
}

void ServiceConfiguration::setAppleSignInValidationText(const QString &text)
{
    configuration.setValue(&Values::appleSignInValidationText, text);
}

void ServiceConfiguration::setAnonymousMailDomain(const QString &domain)
{
    configuration.setValue(&Values::anonymousMailDomain, domain);
}

void ServiceConfiguration::setReportSite(const QUrl &site)
{
    configuration.setValue(&Values::reportSite, site);
}

void ServiceConfiguration::reset()
{
    configuration.reset();
}

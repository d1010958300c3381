#pragma once

#include <QString>
#include <QUrl>

// Deployment values of the title service: where it lives and how this application introduces
// itself. Read once from the resource "ServiceConfiguration.plist"; each value can be replaced
// by an environment variable (tests point the endpoint at a loopback fake).
class ServiceConfiguration {
public:
    // Environment variables that override the resource.
    static inline const char *endpointVariable = "FILVANO_SERVICE_ENDPOINT";
    static inline const char *applicationIdVariable = "FILVANO_SERVICE_APPLICATION_ID";
    static inline const char *clientVariable = "FILVANO_SERVICE_CLIENT";
    static inline const char *bundleIdentifierVariable = "FILVANO_BUNDLE_IDENTIFIER";
    static inline const char *facebookValidationTextVariable = "FILVANO_FACEBOOK_VALIDATION_TEXT";
    static inline const char *appleSignInValidationTextVariable = "FILVANO_APPLE_SIGN_IN_VALIDATION_TEXT";
    static inline const char *anonymousMailDomainVariable = "FILVANO_ANONYMOUS_MAIL_DOMAIN";
    static inline const char *reportSiteVariable = "FILVANO_REPORT_SITE";

    static QUrl endpoint();             // ".../Default.aspx"
    static QString applicationId();     // upper-case GUID text
    static QString clientText();        // sent as "client"
    static QString bundleIdentifier();  // sent as "applicationname"
    static QString appVersion();        // sent as "client_version"
    // Secrets from which the passwords of Facebook and Sign-in-with-Apple accounts are derived.
    // The operator supplies them; empty means that way of signing in is not configured. Never
    // logged or shown.
    static QString facebookValidationText();
    static QString appleSignInValidationText();
    // Domain of the e-mail addresses of throw-away accounts.
    static QString anonymousMailDomain();
    // Where the collection report is made: scheme, host and port of the report web site. Empty
    // when not configured, and for a site that is neither https nor plain http on loopback: the
    // request carries the user's password.
    static QUrl reportSite();

    // Credentials travel in the query, so only https, or plain http to a loopback host, may
    // carry a command.
    static bool isAcceptableEndpoint(const QUrl &url);
    // A host name or address that stays on this machine ("localhost", 127.0.0.0/8, ::1).
    static bool isLoopbackHost(const QString &host);
    // Whether a request may go to `url`. Commands go to the configured endpoint only (https, or
    // plain http when it is on loopback). A URL a reply names (an image, a file) needs https to
    // a host off this machine; only where the configured endpoint itself is on loopback (the
    // demo, the tests) may it point at that endpoint's own host and port.
    static bool isAcceptableCommandURL(const QUrl &url);
    static bool isAcceptableReplyURL(const QUrl &url);

    // Tests: replaces one value until reset(); reset() reads resource and environment anew.
    static void setEndpoint(const QUrl &url);
    static void setApplicationId(const QString &id);
    static void setClientText(const QString &text);
    static void setBundleIdentifier(const QString &identifier);
    static void setFacebookValidationText(const QString &text);
    static void setAppleSignInValidationText(const QString &text);
    static void setAnonymousMailDomain(const QString &domain);
    static void setReportSite(const QUrl &site);
    static void reset();
};

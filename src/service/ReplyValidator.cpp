#include "service/ReplyValidator.h"

#include "platform/foundation/Localization.h"
#include "settings/Toolbox.h"

namespace {

const QString responsePath = QStringLiteral("/Response");
const QString statusPath = QStringLiteral("/Response/@status");

QString invalidServerResponse()
{
    return platform::localized(QStringLiteral("Invalid server response"));
}

QString failureText(const XMLDocument &document)
{
    const QString text = ReplyValidator::responseText(document);
    return text.isEmpty() ? invalidServerResponse() : text;
}

} // namespace

bool ReplyValidator::isSuccessStatus(const QString &status)
{
    return status == QLatin1String("ok") || status == QLatin1String("none")
        || status == QLatin1String("notfound") || status == QLatin1String("selectoption");
}

QString ReplyValidator::ownText(const XMLNode &element)
{
    if (!element.isElement())
        return {};
    const auto texts = element.nodesForXPath(QStringLiteral("text()"));
    if (!texts.ok() || texts.value().isEmpty())
        return {};
    QString joined = QStringLiteral("");
    for (const XMLNode &text : texts.value())
        joined += text.stringValue();
    return joined;
}

QString ReplyValidator::responseText(const XMLDocument &document)
{
    const auto response = document.nodeForXPath(responsePath);
    return response.ok() ? ownText(response.value()) : QString();
}

QString ReplyValidator::parseResponseError(const XMLDocument &document)
{
    const auto status = document.nodeForXPath(statusPath);
    if (status.ok() && !status.value().isNull() && isSuccessStatus(status.value().stringValue()))
        return {};
    return failureText(document);
}

QString ReplyValidator::parseResponseErrorWithEmptyStatus(const XMLDocument &document)
{
    const auto response = document.nodeForXPath(responsePath);
    const auto status = document.nodeForXPath(statusPath);
    if (response.ok() && status.ok()) {
        if (!status.value().isNull() && isSuccessStatus(status.value().stringValue()))
            return {};
        if (status.value().isNull() && response.value().isElement())
            return {};
    }
    return failureText(document);
}

platform::Error ReplyValidator::parseUserValidationError(const XMLDocument &document)
{
    const auto response = document.nodeForXPath(responsePath);
    if (!response.ok())
        return response.error();
    const auto validation = document.nodeForXPath(QStringLiteral("/Response/@validationfailed"));
    if (!validation.ok())
        return validation.error();
    const auto changed = document.nodeForXPath(QStringLiteral("/Response/@passwordchanged"));
    if (!changed.ok())
        return changed.error();

    if (!Toolbox::boolFromServiceString(validation.value().stringValue()))
        return {};
    const bool passwordChanged = Toolbox::boolFromServiceString(changed.value().stringValue());
    const qint64 code = passwordChanged ? PasswordNotVerified : UserValidationFailed;
    QString message = platform::localized(passwordChanged ? QStringLiteral("Password could not be verified")
                                                          : QStringLiteral("User validation failed"));
    const QString own = ownText(response.value());
    if (!own.isNull())
        message = own;
    return platform::Error(apiErrorDomain, code, QStringLiteral("Filvano"), message);
}

QVariantMap ReplyValidator::parseDetailedServerError(const XMLDocument &document)
{
    const auto status = document.nodeForXPath(statusPath);
    if (status.ok() && !status.value().isNull() && isSuccessStatus(status.value().stringValue()))
        return {};
    QString statusText = status.ok() ? status.value().stringValue() : QString();
    if (statusText.isEmpty())
        statusText = QStringLiteral("failed");
    return {{QStringLiteral("description"), failureText(document)},
            {QStringLiteral("status"), statusText}};
}

/*
 * Reads the head of a service reply and turns it into an error text, an error object or a map for
 * the caller. The head comes either from a finished document through headOf(), or from
 * ReplyHeadReader while the reply streams past to another handler; the checks then work on the
 * same ReplyHead. Both ways keep an absent attribute or text null and a present one non-null,
 * since some checks decide on that difference.
 */
#include "service/ReplyValidator.h"

#include "platform/foundation/Localization.h"
#include "settings/Toolbox.h"

#include <QByteArray>
#include <utility>

namespace {

const QString responsePath = QStringLiteral("/Response");

QString invalidServerResponse()
{
    return platform::localized(QStringLiteral("Invalid server response"));
}

QString failureText(const ReplyHead &head)
{
    // An empty text is treated like an absent one here, so a failure always carries a message to
    // show.
    return head.text.isEmpty() ? invalidServerResponse() : head.text;
}

bool successStatus(const ReplyHead &head)
{
    return !head.status.isNull() && ReplyValidator::isSuccessStatus(head.status);
}

// A present attribute is never null, even when empty.
QString present(QString value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// Gives null when the query fails or the attribute is missing; present() keeps status="" apart
// from both.
QString attributeOrNull(const XMLNode &element, const char *name)
{
    const auto found = element.nodeForXPath(QLatin1String("@") + QLatin1String(name));
    return found.ok() && !found.value().isNull() ? present(found.value().stringValue()) : QString();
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
    // The path selects direct children only: for <Response>a<b>x</b>c</Response> the result is
    // "ac", without the "x" of the nested element.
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

ReplyHead ReplyValidator::headOf(const XMLDocument &document)
{
    ReplyHead head;
    const auto response = document.nodeForXPath(responsePath);
    // Without a Response root the head stays at its defaults, which parseResponseError() reports
    // as an invalid server response.
    if (!response.ok() || !response.value().isElement())
        return head;
    head.isResponse = true;
    head.status = attributeOrNull(response.value(), "status");
    head.validationFailed = attributeOrNull(response.value(), "validationfailed");
    head.passwordChanged = attributeOrNull(response.value(), "passwordchanged");
    head.text = ownText(response.value());
    return head;
}

QString ReplyValidator::parseResponseError(const ReplyHead &head)
{
    return successStatus(head) ? QString() : failureText(head);
}

QString ReplyValidator::parseResponseErrorWithEmptyStatus(const ReplyHead &head)
{
    // Only a missing status is let through: status="" is not null and still fails, as does a
    // document that has no Response root.
    if (successStatus(head) || (head.isResponse && head.status.isNull()))
        return {};
    return failureText(head);
}

// Looks at validationfailed alone, whatever the status says, so a reply with status "ok" can still
// give this error. The passwordchanged flag only selects the code and the default message, which
// the reply's own text replaces.
platform::Error ReplyValidator::parseUserValidationError(const ReplyHead &head)
{
    if (!Toolbox::boolFromServiceString(head.validationFailed))
        return {};
    const bool passwordChanged = Toolbox::boolFromServiceString(head.passwordChanged);
    const qint64 code = passwordChanged ? PasswordNotVerified : UserValidationFailed;
    QString message = platform::localized(passwordChanged ? QStringLiteral("Password could not be verified")
                                                          : QStringLiteral("User validation failed"));
    if (!head.text.isNull())
        message = head.text;
    return platform::Error(apiErrorDomain, code, QStringLiteral("Filvano"), message);
}

QVariantMap ReplyValidator::parseDetailedServerError(const XMLDocument &document)
{
    const ReplyHead head = headOf(document);
    if (successStatus(head))
        return {};
    // A failure with no status, or an empty one, is given as "failed"; a status such as "error" is
    // passed on unchanged.
    const QString statusText = head.status.isEmpty() ? QStringLiteral("failed") : head.status;
    return {{QStringLiteral("description"), failureText(head)}, {QStringLiteral("status"), statusText}};
}

void ReplyHeadReader::startElement(const XMLStreamElement &element)
{
    // The depth is counted for every element, so only the root can match; a nested Response is
    // left to the next handler. The test for no namespace matches what the path "/Response"
    // selects in headOf().
    if (++m_depth == 1 && !element.uri && qstrcmp(element.name, "Response") == 0) {
        m_head.isResponse = true;
        element.forEachAttribute([this](const char *name, QString value) {
            if (qstrcmp(name, "status") == 0)
                m_head.status = present(std::move(value));
            else if (qstrcmp(name, "validationfailed") == 0)
                m_head.validationFailed = present(std::move(value));
            else if (qstrcmp(name, "passwordchanged") == 0)
                m_head.passwordChanged = present(std::move(value));
        });
    }
    m_next.startElement(element);
}

void ReplyHeadReader::endElement()
{
    // Must mirror the increment in startElement(), so that root text following a nested element is
    // seen at depth 1 again.
    --m_depth;
    m_next.endElement();
}

void ReplyHeadReader::characters(const char *text, int length)
{
    // Depth 1 means directly inside the root, which gives the same "ac" as ownText() in its
    // example. Text may arrive in several pieces, so each is appended; the first piece makes the
    // text non-null even if it is empty.
    if (m_depth == 1 && m_head.isResponse) {
        if (m_head.text.isNull())
            m_head.text = QStringLiteral("");
        m_head.text += QString::fromUtf8(text, length);
    }
    m_next.characters(text, length);
}

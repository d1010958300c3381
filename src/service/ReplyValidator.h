#pragma once

#include "platform/foundation/Error.h"
#include "service/XMLDocument.h"

#include <QString>
#include <QVariantMap>

// What the checks read of a reply: the "Response" root's attributes and its own text. A text
// or attribute that is absent is null, which differs from an empty one.
struct ReplyHead {
    bool isResponse = false;
    QString status;
    QString validationFailed;
    QString passwordChanged;
    QString text;

    bool operator==(const ReplyHead &) const = default;
};

// Collects a reply's head while it is read as a stream, handing every element on to the
// parser that reads the rest.
class ReplyHeadReader : public XMLStreamHandler {
public:
    explicit ReplyHeadReader(XMLStreamHandler &next) : m_next(next) {}
    const ReplyHead &head() const { return m_head; }

    void startElement(const XMLStreamElement &element) override;
    void endElement() override;
    void characters(const char *text, int length) override;

private:
    XMLStreamHandler &m_next;
    ReplyHead m_head;
    int m_depth = 0;
};

// The checks every reply of the title service passes before it is parsed.
class ReplyValidator {
public:
    static inline const QString apiErrorDomain = QStringLiteral("kFVAPIErrorDomain");
    enum APIErrorCode : qint64 {
        ServiceFailure = 0,
        PasswordNotVerified = 1,
        UserValidationFailed = 2,
    };

    // "ok", "none", "notfound" and "selectoption", compared exactly.
    static bool isSuccessStatus(const QString &status);

    static ReplyHead headOf(const XMLDocument &document);

    // A null text on success, else the service's text or "Invalid server response".
    static QString parseResponseError(const ReplyHead &head);
    static QString parseResponseError(const XMLDocument &document) { return parseResponseError(headOf(document)); }
    // As above, but a Response element without a status counts as success.
    static QString parseResponseErrorWithEmptyStatus(const ReplyHead &head);
    static QString parseResponseErrorWithEmptyStatus(const XMLDocument &document)
    {
        return parseResponseErrorWithEmptyStatus(headOf(document));
    }
    // A null error unless the reply says "validationfailed".
    static platform::Error parseUserValidationError(const ReplyHead &head);
    static platform::Error parseUserValidationError(const XMLDocument &document)
    {
        return parseUserValidationError(headOf(document));
    }
    // Empty on success, else {"description", "status"}.
    static QVariantMap parseDetailedServerError(const XMLDocument &document);

    // An element's own text: its direct text nodes joined; a null text when it has none, which
    // differs from an empty text.
    static QString ownText(const XMLNode &element);
    // The own text of the last "/Response" element, or a null text.
    static QString responseText(const XMLDocument &document);
};

#pragma once

#include "platform/foundation/Error.h"
#include "service/XMLDocument.h"

#include <QString>
#include <QVariantMap>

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

    // A null text on success, else the service's text or "Invalid server response".
    static QString parseResponseError(const XMLDocument &document);
    // As above, but a Response element without a status counts as success.
    static QString parseResponseErrorWithEmptyStatus(const XMLDocument &document);
    // A null error unless the reply says "validationfailed"; an XPath error is the result.
    static platform::Error parseUserValidationError(const XMLDocument &document);
    // Empty on success, else {"description", "status"}.
    static QVariantMap parseDetailedServerError(const XMLDocument &document);

    // An element's own text: its direct text nodes joined; a null text when it has none, which
    // differs from an empty text.
    static QString ownText(const XMLNode &element);
    // The own text of the last "/Response" element, or a null text.
    static QString responseText(const XMLDocument &document);
};

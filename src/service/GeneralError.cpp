/*
 * Turns an error case into localized alert texts and a platform error whose code is the case's
 * number, so cantCreateURL becomes code 1.
 */
#include "service/GeneralError.h"

#include "platform/foundation/Localization.h"

QString GeneralError::alertTitle() const
{
    return platform::localized(QStringLiteral("Error"));
}

QString GeneralError::alertMessage() const
{
    switch (m_case) {
    case Case::cantSerializeResponse:
        return platform::localized(QStringLiteral("Can't serialize response"));
    case Case::cantCreateURL:
        return platform::localized(QStringLiteral("Can't create URL"));
    }
    // Reached only for a value outside the enum, which gets an empty message.
    return {};
}

platform::Error GeneralError::error() const
{
    return AppError::errorWithAlertTexts(platform::Error(errorDomain, qint64(m_case), alertMessage()),
                                         alertTitle(), alertMessage());
}

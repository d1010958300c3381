/*
 * Turns a wrapped error into an alert title and message. m_ownTexts decides the path: when it is
 * set, its virtual methods answer, otherwise the static functions read the platform error, first
 * its userInfo keys and then its description fields. error() packs own texts into those same keys,
 * so the static functions find them again after the conversion.
 */
#include "settings/AppError.h"

#include "platform/foundation/Localization.h"

AppError::AppError(platform::Error underlyingError) : m_platformError(std::move(underlyingError)) {}

AppError::AppError(std::shared_ptr<const AppErrorProtocol> underlyingError)
    : m_ownTexts(std::move(underlyingError))
{
}

QString AppError::alertTitle() const
{
    return m_ownTexts ? m_ownTexts->alertTitle() : alertTitle(m_platformError);
}

QString AppError::alertMessage() const
{
    return m_ownTexts ? m_ownTexts->alertMessage() : alertMessage(m_platformError);
}

platform::Error AppError::error() const
{
    if (!m_ownTexts)
        return m_platformError;
    return errorWithAlertTexts(platform::Error(errorDomain, 1, m_ownTexts->alertTitle()),
                               m_ownTexts->alertTitle(), m_ownTexts->alertMessage());
}

QString AppError::alertTitle(const platform::Error &error)
{
    const QVariant own = error.userInfo().value(alertTitleKey);
    // Testing the type rather than for emptiness lets an own title win even when it is an empty
    // string.
    if (own.typeId() == QMetaType::QString)
        return own.toString();
    if (!error.localizedDescription().isEmpty())
        return error.localizedDescription();
    return platform::localized(QStringLiteral("Error"));
}

QString AppError::alertMessage(const platform::Error &error)
{
    const QVariant own = error.userInfo().value(alertMessageKey);
    if (own.typeId() == QMetaType::QString)
        return own.toString();
    if (!error.localizedRecoverySuggestion().isEmpty())
        return error.localizedRecoverySuggestion();
    // Without a suggestion the message repeats the description, which may also be the title;
    // without either it is empty, while the title still reads "Error".
    return error.localizedDescription();
}

platform::Error AppError::errorWithAlertTexts(platform::Error base, const QString &title, const QString &message)
{
    // Starting from a copy keeps the other userInfo entries; earlier alert texts under these two
    // keys are replaced.
    QVariantMap userInfo = base.userInfo();
    userInfo.insert(alertTitleKey, title);
    userInfo.insert(alertMessageKey, message);
    return platform::Error(base.domain(), base.code(), base.localizedDescription(),
                           base.localizedRecoverySuggestion(), userInfo);
}

#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <memory>

// Errors that bring their own alert texts.
class AppErrorProtocol {
public:
    virtual ~AppErrorProtocol() = default;
    virtual QString alertTitle() const = 0;
    virtual QString alertMessage() const = 0;
};

// Wraps any error for display. Its alert texts are those of the wrapped error: its own when it
// has them, else its description and recovery suggestion, else the localized "Error".
class AppError : public AppErrorProtocol {
public:
    static inline const QString errorDomain = QStringLiteral("Filvano.AppError");
    // userInfo keys under which an error's platform form carries its own alert texts.
    static inline const QString alertTitleKey = QStringLiteral("AppErrorAlertTitle");
    static inline const QString alertMessageKey = QStringLiteral("AppErrorAlertMessage");

    explicit AppError(platform::Error underlyingError);
    explicit AppError(std::shared_ptr<const AppErrorProtocol> underlyingError);

    QString alertTitle() const override;
    QString alertMessage() const override;

    // The platform form of this error: the wrapped platform error, or for a wrapped error with
    // its own texts an error of errorDomain carrying them.
    platform::Error error() const;

    static QString alertTitle(const platform::Error &error);
    static QString alertMessage(const platform::Error &error);
    static QString alertTitle(const AppErrorProtocol &error) { return error.alertTitle(); }
    static QString alertMessage(const AppErrorProtocol &error) { return error.alertMessage(); }

    // An error whose platform form carries its own alert texts (for AppErrorProtocol types).
    static platform::Error errorWithAlertTexts(platform::Error base, const QString &title,
                                               const QString &message);

private:
    platform::Error m_platformError;
    std::shared_ptr<const AppErrorProtocol> m_ownTexts;
};

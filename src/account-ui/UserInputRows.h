#pragma once

#include "account-ui/AccountScreens.h"
#include "platform/views/TextField.h"

#include <QList>
#include <QString>
#include <QStringList>

class User;

// The rows of the account forms: which rows each form shows, in sections, and how each row's
// text field looks and behaves (icon, placeholder, secure entry, keyboard, return key).
class UserInputRows {
public:
    static inline const QString usernameRow = QStringLiteral("kFVUsernameRow");
    static inline const QString passwordRow = QStringLiteral("kFVPasswordRow");
    static inline const QString passwordNewRow = QStringLiteral("kFVPasswordNewRow");
    static inline const QString passwordConfirmationRow = QStringLiteral("kFVPasswordConfirmationRow");
    static inline const QString fullNameRow = QStringLiteral("kFVFullNameRow");
    static inline const QString emailRow = QStringLiteral("kFVEmailRow");
    static inline const QString emailConfirmationRow = QStringLiteral("kFVEmailConfirmationRow");
    static inline const QString newsletterSubscribeRow = QStringLiteral("kFVNewsletterSubscribeRow");

    enum class ReturnKey { Next, Go };

    // The sections of a form; the profile form offers the password rows only to an account that
    // signs in with a password (none given: it does).
    static QList<QStringList> contentForType(FVUserInputType type, const User *user);
    // The last row with a text field, whose return key submits the form.
    static QString lastTextRow(const QList<QStringList> &content);
    static ReturnKey returnKeyType(const QList<QStringList> &content, const QString &identifier);

    static QString iconNameForRowIdentifier(const QString &identifier);
    static QString placeholderForRowIdentifier(const QString &identifier);
    static bool isSecureForRowIdentifier(const QString &identifier);
    static platform::TextField::KeyboardType keyboardTypeForRowIdentifier(const QString &identifier);
};

/*
 * Describes the account forms as data: a form type gives sections of row identifiers, and an
 * identifier gives the look and behaviour of its text field. The list from contentForType goes
 * back into returnKeyType, which asks lastTextRow where the form ends. Nothing is stored but two
 * lookup tables, built on first use.
 */
#include "account-ui/UserInputRows.h"

#include "platform/foundation/Localization.h"
#include "service/User.h"

#include <QHash>

using platform::localized;

QList<QStringList> UserInputRows::contentForType(FVUserInputType type, const User *user)
{
    // Stays empty for a type without a case below, which gives a form with no sections.
    QList<QStringList> content;
    switch (type) {
    case FVUserInputType::FVUserInputTypeLogIn: content = {{usernameRow, passwordRow}}; break;
    case FVUserInputType::FVUserInputTypeRegister:
        content = {{usernameRow, passwordNewRow, passwordConfirmationRow},
                   {fullNameRow, emailRow, emailConfirmationRow},
                   {newsletterSubscribeRow}};
        break;
    case FVUserInputType::FVUserInputTypeLostAccount: content = {{emailRow}}; break;
    case FVUserInputType::FVUserInputTypeEditProfile:
        content = {{fullNameRow}};
        // The null test comes first, so the user is not dereferenced when there is none. Facebook
        // and Apple accounts get the full name section alone.
        if (!user || (!user->isFacebookUser() && !user->isAppleSignInUser()))
            content.append({passwordRow, passwordNewRow, passwordConfirmationRow});
        break;
    case FVUserInputType::FVUserInputTypeCreateProfile:
        content = {{usernameRow, passwordNewRow, passwordConfirmationRow, fullNameRow, emailRow, emailConfirmationRow}};
        break;
    }
    return content;
}

QString UserInputRows::iconNameForRowIdentifier(const QString &identifier)
{
    static const QHash<QString, QString> icons{
        {usernameRow, QStringLiteral("LoginUsernameIcon")},
        {passwordRow, QStringLiteral("LoginPasswordIcon")},
        {passwordNewRow, QStringLiteral("LoginPasswordIcon")},
        {passwordConfirmationRow, QStringLiteral("LoginPasswordConfirmationIcon")},
        {fullNameRow, QStringLiteral("LoginFullNameIcon")},
        {emailRow, QStringLiteral("LoginEmailIcon")},
        {emailConfirmationRow, QStringLiteral("LoginEmailConfirmationIcon")},
    };
    // An identifier outside the table, such as newsletterSubscribeRow, gives a null text.
    return icons.value(identifier);
}

QString UserInputRows::placeholderForRowIdentifier(const QString &identifier)
{
    static const QHash<QString, const char *> placeholders{
        {usernameRow, "Username"},         {passwordRow, "Password"},
        {passwordNewRow, "New Password"},  {passwordConfirmationRow, "Confirm Password"},
        {fullNameRow, "Full Name"},        {emailRow, "E-mail"},
        {emailConfirmationRow, "Confirm E-mail"},
    };
    // The table holds untranslated keys and localized runs on each call. A missing identifier
    // yields a null pointer, hence the test before translating.
    const char *key = placeholders.value(identifier);
    return key ? localized(key) : QString();
}

bool UserInputRows::isSecureForRowIdentifier(const QString &identifier)
{
    return identifier == passwordRow || identifier == passwordNewRow || identifier == passwordConfirmationRow;
}

platform::TextField::KeyboardType UserInputRows::keyboardTypeForRowIdentifier(const QString &identifier)
{
    return identifier == emailRow || identifier == emailConfirmationRow ? platform::TextField::KeyboardType::EmailAddress
                                                                         : platform::TextField::KeyboardType::Default;
}

// Later rows overwrite earlier ones, so the last match stays. The register form ends with the
// newsletter row, which is skipped, giving emailConfirmationRow; empty content gives a null text.
QString UserInputRows::lastTextRow(const QList<QStringList> &content)
{
    QString last;
    for (const QStringList &section : content)
        for (const QString &row : section)
            if (row != newsletterSubscribeRow)
                last = row;
    return last;
}

UserInputRows::ReturnKey UserInputRows::returnKeyType(const QList<QStringList> &content, const QString &identifier)
{
    // In the profile form passwordConfirmationRow gets Go when the password rows are present;
    // without them fullNameRow does.
    return identifier == lastTextRow(content) ? ReturnKey::Go : ReturnKey::Next;
}

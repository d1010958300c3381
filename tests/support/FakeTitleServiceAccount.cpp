/*
 * Answers sign-up, sign-in and profile requests by reading and changing an in-memory account map,
 * and builds an XML reply for each. Two dispatchers share the work: one takes the commands that
 * need no signed-in user, the other those that act on a given username. Both return nullopt for a
 * command they don't know, so the caller can try elsewhere. The setters prepare state before a
 * test's requests and lock m_mutex, as lostAccountMails does; the dispatchers and socialSignIn
 * take no lock of their own.
 */
#include "FakeTitleService.h"

#include "platform/foundation/Crypto.h"

#include <QMutexLocker>

// The account commands of the fake title service, answered from the accounts it keeps. Social
// accounts are made on their first sign-in, with the password the client derives from the
// validation text, so a client that derives it differently is refused by "CheckCollection".

namespace filvano::test {

namespace {

using Attributes = QList<QPair<QString, QString>>;

// Sets only the body, so the other response fields keep their defaults for successes and refusals
// alike.
FakeResponse accountReply(const QByteArray &body)
{
    FakeResponse response;
    response.body = body;
    return response;
}

FakeResponse accountOk(const Attributes &attributes = {}, const QString &text = {})
{
    return accountReply(FakeTitleService::responseXml(QStringLiteral("ok"), {}, attributes, text));
}

// A refusal is told apart by the "failed" status inside the XML, with the reason as its text.
FakeResponse accountFailed(const QString &text)
{
    return accountReply(FakeTitleService::responseXml(QStringLiteral("failed"), {}, {}, text));
}

// The prefixes must match those used to build usernames in AuthenticateFacebookUser and
// appleSignInUsername, or social accounts would be reported as user-name based ones.
bool isSocialUsername(const QString &username)
{
    return username.startsWith(QLatin1String("facebook-")) || username.startsWith(QLatin1String("applesignon-"));
}

} // namespace

// Affects only social accounts made afterwards, since socialSignIn stores the derived password
// once and keeps it.
void FakeTitleService::setValidationTexts(const QString &facebook, const QString &appleSignIn)
{
    QMutexLocker lock(&m_mutex);
    m_facebookValidationText = facebook;
    m_appleSignInValidationText = appleSignIn;
}

// The token is the lookup key for AuthenticateFacebookUser; inserting the same token again
// replaces the user behind it.
void FakeTitleService::addFacebookUser(const QString &accessToken, const FacebookUser &user)
{
    QMutexLocker lock(&m_mutex);
    m_facebookUsers.insert(accessToken, user);
}

// Indexing the map creates the account when it is missing, so a test can set a profile without
// CreateUser. Such an account starts with default values in its other fields.
void FakeTitleService::setAccountProfile(const QString &username, const QString &name, const QString &email)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].name = name;
    m_accounts[username].email = email;
}

// The same Apple user id gives the same username each time, which is how a returning user finds
// the account again.
QString FakeTitleService::appleSignInUsername(const QString &appleUserID)
{
    return QStringLiteral("applesignon-") + platform::md5sumSimple(appleUserID);
}

void FakeTitleService::setNewsletterAttributes(const QString &username, const QMap<QString, QString> &attributes)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].newsletter = attributes;
}

// The key is what CancelFriendship later looks for. Adding it twice stores it twice, and each
// cancel then removes one copy.
void FakeTitleService::addFriendship(const QString &username, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_accounts[username].friendshipKeys.append(key);
}

QStringList FakeTitleService::lostAccountMails() const
{
    QMutexLocker lock(&m_mutex);
    return m_lostAccountMails;
}

// Signs in to an existing social account or creates it. The reply's text is the username, which
// the client cannot otherwise know when it sent only a token or user id.
FakeResponse FakeTitleService::socialSignIn(const QString &username, const QString &password, const QString &name,
                                            const QString &email, const Attributes &attributes)
{
    // For a known account the password, name and e-mail passed in are ignored. A later sign-in
    // without a name therefore still gets the stored one in its reply.
    if (!m_accounts.contains(username)) {
        Account account;
        account.password = password;
        account.name = name;
        account.email = email;
        m_accounts.insert(username, account);
    }
    const Account &account = m_accounts[username];
    Attributes reply = attributes;
    if (!account.name.isEmpty())
        reply.append({QStringLiteral("name"), account.name});
    // Another, user-name based account under the same e-mail address.
    for (auto it = m_accounts.constBegin(); it != m_accounts.constEnd(); ++it) {
        // The empty check keeps accounts without an e-mail address from matching each other. Other
        // social accounts are skipped, and the loop stops at the first match, so at most one
        // account is reported.
        if (it.key() == username || account.email.isEmpty() || it->email != account.email || isSocialUsername(it.key()))
            continue;
        reply.append({QStringLiteral("usernamebasedusername"), it.key()});
        reply.append({QStringLiteral("usernamebaseddisctitlecount"), QString::number(it->discTitles.size())});
        reply.append({QStringLiteral("usernamebasedmoviecount"), QString::number(it->movies.size())});
        reply.append({QStringLiteral("usernamebasedtvseriescount"), QString::number(it->series.size())});
        break;
    }
    return accountOk(reply, username);
}

// Handles commands that work before sign-in, so no username is passed in and everything comes from
// the query.
std::optional<FakeResponse> FakeTitleService::dispatchOpenAccountCommand(const QString &command,
                                                                         const RecordedRequest &request)
{
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    if (command == QLatin1String("CreateUser")) {
        const QString username = param("username");
        // Missing and empty parameters are treated alike, because value() gives an empty string
        // for an absent key.
        if (username.isEmpty() || param("password").isEmpty() || param("email").isEmpty())
            return accountFailed(QStringLiteral("Please fill in every field"));
        if (m_accounts.contains(username))
            return accountFailed(QStringLiteral("Username is already taken"));
        Account account;
        account.password = param("password");
        account.name = param("name");
        account.email = param("email");
        m_accounts.insert(username, account);
        return accountOk();
    }
    if (command == QLatin1String("AuthenticateFacebookUser")) {
        const auto it = m_facebookUsers.constFind(param("accesstoken"));
        if (it == m_facebookUsers.constEnd())
            return accountFailed(QStringLiteral("Facebook access token not accepted"));
        // The password is the hash of the validation text followed directly by the Facebook id:
        // text "abc" and id "42" hash "abc42", for the account "facebook-42".
        return socialSignIn(QStringLiteral("facebook-") + it->id, platform::md5sum(m_facebookValidationText + it->id),
                            it->name, it->email, {{QStringLiteral("gender"), it->gender}});
    }
    if (command == QLatin1String("AuthenticateAppleSignInUser")) {
        const QString userID = param("userid");
        if (userID.isEmpty())
            return accountFailed(QStringLiteral("Missing user id"));
        const QString username = appleSignInUsername(userID);
        // The key is the hashed part of the username, not the raw user id, and the password is
        // derived from that.
        const QString key = QString(username).remove(QStringLiteral("applesignon-"));
        return socialSignIn(username, platform::md5sum(m_appleSignInValidationText + key), param("name"),
                            param("email"), {});
    }
    if (command == QLatin1String("LostAccount")) {
        const QString email = param("email");
        for (const Account &account : std::as_const(m_accounts)) {
            // An empty address is refused even if some account has none stored. Case is ignored,
            // and the address is recorded as the request spelled it.
            if (!email.isEmpty() && account.email.compare(email, Qt::CaseInsensitive) == 0) {
                m_lostAccountMails.append(email);
                return accountOk();
            }
        }
        return accountFailed(QStringLiteral("No account with this e-mail address"));
    }
    return std::nullopt;
}

// Handles commands for the signed-in user, named by username; an empty username means nobody is
// signed in.
std::optional<FakeResponse> FakeTitleService::dispatchAccountCommand(const QString &command,
                                                                     const RecordedRequest &request,
                                                                     const QString &username)
{
    const auto param = [&request](const char *name) { return request.query.value(QString::fromLatin1(name)); };
    static const QStringList signedInCommands = {
        QStringLiteral("CheckUserCollection"), QStringLiteral("ChangeUserDetails"),
        QStringLiteral("SetAccountDetails"), QStringLiteral("RegisterNotificationDevice"),
        QStringLiteral("GetNewsletterSettings"), QStringLiteral("SetNewsletterSettings"),
        QStringLiteral("CancelFriendship"),
    };
    // Checked before the username, so an unknown command is passed on rather than answered with a
    // validation failure.
    if (!signedInCommands.contains(command))
        return std::nullopt;
    if (username.isEmpty())
        return accountReply(responseXml(QStringLiteral("failed"), {}, {{QStringLiteral("validationfailed"), QStringLiteral("True")}}));
    // Creates an empty account if the username has none. The reference is valid only while that
    // entry stays in the map, so it must not be used after the take() in SetAccountDetails.
    Account &account = m_accounts[username];

    if (command == QLatin1String("CheckUserCollection")) {
        // Looks up the account named in "user", which may differ from the signed-in one.
        const auto it = m_accounts.constFind(param("user"));
        if (it == m_accounts.constEnd())
            return accountFailed(QStringLiteral("User not found"));
        Attributes attributes{{QStringLiteral("TitleCount"), QString::number(it->discTitles.size())},
                              {QStringLiteral("SeriesCount"), QString::number(it->series.size())},
                              {QStringLiteral("MovieCount"), QString::number(it->movies.size())}};
        if (!it->name.isEmpty())
            attributes.append({QStringLiteral("Name"), it->name});
        if (!it->avatar.isEmpty())
            attributes.append({QStringLiteral("Avatar"), it->avatar});
        return accountOk(attributes);
    }
    if (command == QLatin1String("ChangeUserDetails")) {
        if (param("changeavatar") == QLatin1String("True")) {
            const QString file = param("avatarfile");
            // Fails before the name or password is touched, so a bad avatar file leaves the
            // account unchanged.
            if (!account.uploads.contains(file))
                return accountFailed(QStringLiteral("Avatar file not found"));
            // Served like any image, so the client's reload can fetch the new avatar.
            const QString name = QStringLiteral("avatar-") + file;
            serveImage(name, account.uploads.value(file), QStringLiteral("image/jpeg"));
            account.avatar = imageUrl(name);
        }
        // Tests for presence, not content: an empty displayname clears the name, while an empty
        // newpassword below leaves the password as it is.
        if (request.query.contains(QStringLiteral("displayname")))
            account.name = param("displayname");
        if (!param("newpassword").isEmpty())
            account.password = param("newpassword");
        return accountOk();
    }
    if (command == QLatin1String("SetAccountDetails")) {
        const QString newUsername = param("newusername");
        if (newUsername.isEmpty() || param("newpassword").isEmpty())
            return accountFailed(QStringLiteral("Please fill in every field"));
        // Keeping the current username is allowed, so that only the other details change.
        if (newUsername != username && m_accounts.contains(newUsername))
            return accountFailed(QStringLiteral("Username is already taken"));
        // Moves the whole account to its new key, so titles, friendships and devices come along.
        // If "facebook-42" becomes "anna", the next Facebook sign-in creates a fresh "facebook-42"
        // and, with equal e-mail addresses, reports "anna" as the user-name based account.
        Account renamed = m_accounts.take(username);
        renamed.password = param("newpassword");
        renamed.name = param("newname");
        renamed.email = param("newemail");
        m_accounts.insert(newUsername, renamed);
        return accountOk();
    }
    if (command == QLatin1String("GetNewsletterSettings")) {
        Attributes attributes;
        for (auto it = account.newsletter.constBegin(); it != account.newsletter.constEnd(); ++it)
            attributes.append({it.key(), it.value()});
        return accountReply(responseXml(QStringLiteral("ok"), {Node{QStringLiteral("Newsletter"), attributes, {}, {}}}));
    }
    if (command == QLatin1String("SetNewsletterSettings")) {
        // Requests use lower-case values and stored attributes capitalised ones: "true" becomes
        // "True". Anything else, including a missing parameter, gives nullopt.
        const auto serviceBool = [](const QString &text) -> std::optional<QString> {
            if (text == QLatin1String("true"))
                return QStringLiteral("True");
            if (text == QLatin1String("false"))
                return QStringLiteral("False");
            return std::nullopt;
        };
        const auto newsletter = serviceBool(param("newsletter"));
        const auto releases = serviceBool(param("releasenotification"));
        // Both values must be valid before either is stored.
        if (!newsletter || !releases)
            return accountFailed(QStringLiteral("Invalid newsletter settings"));
        // Replaces the whole map, so other attributes set through setNewsletterAttributes are
        // dropped.
        account.newsletter = {{QStringLiteral("Newsletter"), *newsletter}, {QStringLiteral("ReleaseNotification"), *releases}};
        return accountOk();
    }
    if (command == QLatin1String("CancelFriendship")) {
        if (!account.friendshipKeys.removeOne(param("key")))
            return accountFailed(QStringLiteral("Friendship not found"));
        return accountOk();
    }
    // RegisterNotificationDevice
    const QString device = param("deviceid");
    if (device.isEmpty())
        return accountFailed(QStringLiteral("Missing device id"));
    // Registering the same device again succeeds but keeps a single entry.
    if (!account.deviceTokens.contains(device))
        account.deviceTokens.append(device);
    return accountOk();
}

} // namespace filvano::test

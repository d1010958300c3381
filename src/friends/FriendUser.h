#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

// Another account as the friends screens show it: a friend, a found user or the owner of a
// title. Permission bits are those of the signed-in user's model (32 marks a friend).
class FriendUser {
public:
    static constexpr qint64 permissionFriend = 32;

    qint64 permissions() const { return m_permissions; }
    void setPermissions(qint64 permissions) { m_permissions = permissions; }
    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // Empty when the account has no avatar.
    QUrl avatarURL() const { return m_avatarURL; }
    void setAvatarURL(const QUrl &url) { m_avatarURL = url; }
    QString confirmKey() const { return m_confirmKey; }
    void setConfirmKey(const QString &key) { m_confirmKey = key; }
    bool isConfirmed() const { return m_isConfirmed; }
    void setIsConfirmed(bool confirmed) { m_isConfirmed = confirmed; }
    bool isAddable() const { return m_isAddable; }
    void setIsAddable(bool addable) { m_isAddable = addable; }

private:
    qint64 m_permissions = 0;
    QString m_username;
    QString m_name;
    QUrl m_avatarURL;
    QString m_confirmKey;
    bool m_isConfirmed = false;
    bool m_isAddable = false;
};

using FriendUserList = QList<FriendUser>;
Q_DECLARE_METATYPE(FriendUser)

#pragma once

#include "platform/foundation/Error.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Operation;
}

// Bits of User::permissions: what the screens may offer for the person's titles.
enum UserPermission : qint64 {
    UserPermissionAdd = 1,
    UserPermissionRemove = 2,
    UserPermissionPersonalData = 4,
    UserPermissionManage = 8,
    UserPermissionSocial = 16,
    UserPermissionFriend = 32,
    UserPermissionAccount = 64,
    UserPermissionAnonymous = 128,
};

// A person known to the service: the signed-in account, or (through the friends subsystem's
// types) a friend. Carries names, collection counts, permissions and a cached avatar.
// Entry points run on the main thread; callbacks and completions arrive there.
class User : public std::enable_shared_from_this<User> {
public:
    using Completion = std::function<void(const platform::Error &error)>;
    using ImageCallback = std::function<void(const std::optional<QImage> &image)>;

    static std::shared_ptr<User> create() { return std::shared_ptr<User>(new User); }
    virtual ~User();

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QUrl avatarURL() const { return m_avatarURL; }
    void setAvatarURL(const QUrl &url) { m_avatarURL = url; }
    bool isAnonymousUser() const { return m_isAnonymousUser; }
    void setIsAnonymousUser(bool anonymous) { m_isAnonymousUser = anonymous; }
    qint64 permissions() const { return m_permissions; }
    void setPermissions(qint64 permissions) { m_permissions = permissions; }
    // None until the service has told the number.
    std::optional<qint64> discsCount() const { return m_discsCount; }
    void setDiscsCount(std::optional<qint64> count) { m_discsCount = count; }
    std::optional<qint64> tvSeriesCount() const { return m_tvSeriesCount; }
    void setTvSeriesCount(std::optional<qint64> count) { m_tvSeriesCount = count; }
    std::optional<qint64> moviesCount() const { return m_moviesCount; }
    void setMoviesCount(std::optional<qint64> count) { m_moviesCount = count; }

    bool isFacebookUser() const;
    bool isAppleSignInUser() const;
    QString conclusiveTitle() const;
    // A null text when there is nothing to show under the title.
    QString conclusiveDetailTitle() const;

    // Every bit of the mask is set (a mask of 0 always is).
    bool isSupportPermission(qint64 mask) const;

    // Counts, name and avatar address from "CheckUserCollection"; nothing changes on error.
    void loadDataWithCompletion(Completion completion);

    // The running or new download of the avatar; null when there is nothing to download.
    std::shared_ptr<platform::Operation> loadAvatarIfNeeded();
    QString avatarKeyWithSize(const QSizeF &size) const;
    // The avatar at the size (aspect fill, at the screen's scale). Answers at once from the
    // cache; otherwise later, replacing a callback still waiting for that size.
    void resizeAvatarIfNeededWithSize(const QSizeF &size, ImageCallback callback);
    void cancelResizeAvatarWithSize(const QSizeF &size);

    // Tests: forgets the cached avatars of every user.
    static void clearAvatarCache();

protected:
    User() = default;

private:
    QString m_name;
    QString m_username;
    QString m_password;
    QUrl m_avatarURL;
    bool m_isAnonymousUser = false;
    qint64 m_permissions = 0;
    std::optional<qint64> m_discsCount;
    std::optional<qint64> m_tvSeriesCount;
    std::optional<qint64> m_moviesCount;
    // Changed on the main thread only.
    QHash<QString, std::shared_ptr<platform::Operation>> m_operations;
    QHash<QString, ImageCallback> m_callbacks;
};

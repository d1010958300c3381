#pragma once

#include "service/tasks/BaseOperation.h"

#include <QString>
#include <memory>
#include <optional>

class APIRequest;
class UserDefaultsManager;
class VOVovazuduZeridav;

struct AuthenticateAppleSignInUserOperationOptions {
    VOVovazuduZeridav *databaseManager = nullptr;
    UserDefaultsManager *userDefaultsManager = nullptr;
    QString userID;
    std::optional<QString> name;
    std::optional<QString> email;
    bool storeAccount = true;

    QString optionsHash() const { return userID; }
};

struct AuthenticateAppleSignInUserOperationResult {
    QString username;
    QString password;
    qint64 collectionItemsCount = 0;
    std::optional<QString> usernameBasedUsername;
    qint64 usernameBasedDiscTitlesCount = 0;
    qint64 usernameBasedMoviesCount = 0;
    qint64 usernameBasedTVSeriesCount = 0;
};

// Turns an Apple user id into the user's service account: asks the service for the account
// ("AuthenticateAppleSignInUser"), derives its password, checks it ("CheckCollection") and,
// with storeAccount, registers the device and makes it the signed-in account (login type 4).
// main() only sends the first request; every later step runs on the main thread, where the
// replies arrive. Nothing on the device changes before the last step.
class AuthenticateAppleSignInUserOperation
    : public BaseOperation<AuthenticateAppleSignInUserOperationResult, AuthenticateAppleSignInUserOperationOptions> {
public:
    using Result = AuthenticateAppleSignInUserOperationResult;
    using BaseOperation::BaseOperation;

    qint64 priority() const override { return 100; }
    OperationPriorityType priorityType() const override { return OperationPriorityType::Fifo; }

    std::shared_ptr<APIRequest> authenticateRequest() const;
    std::shared_ptr<APIRequest> checkCollectionRequest() const;

protected:
    void main() override;
    void didCancel() override;

private:
    void authenticateDidFinish(const QVariant &reply, const platform::Error &error);
    void checkCollectionDidFinish(const QVariantMap &authentication, const QString &username,
                                  const QString &password, const QVariant &reply, const platform::Error &error);
    void registerDevice(const Result &result, const std::optional<QString> &nameToKeep);
    void storeAccount(const Result &result, const std::optional<QString> &nameToKeep);
    // True when the operation was cancelled and has now finished that way.
    bool finishIfCancelled();
    // Forgets the answered request; true when the operation ended here (cancelled, or the
    // reply's error). Lock held.
    bool replyEndsOperation(std::shared_ptr<APIRequest> &pending, const platform::Error &error);
    void failUnreadable(const QString &logPrefix, const QVariant &reply);

    std::shared_ptr<APIRequest> m_authenticateRequest;
    std::shared_ptr<APIRequest> m_checkCollectionRequest;
};

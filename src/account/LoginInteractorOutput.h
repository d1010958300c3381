/*
 * Declares the callbacks through which a sign-in attempt reports its progress and its outcome.
 */
#pragma once

#include "account/AuthenticateAppleSignInUserOperation.h"
#include "platform/foundation/Error.h"

// The screen that follows a Sign-in-with-Apple attempt.
class LoginInteractorOutput {
public:
    virtual ~LoginInteractorOutput() = default;
    virtual void loginDidStart() = 0;
    virtual void loginDidStop() = 0;
    virtual void loginDidSucceed(const AuthenticateAppleSignInUserOperation::Result &result) = 0;
    // Can come without loginDidStart() before it, when the authorization itself fails.
    virtual void loginDidFail(const platform::Error &error) = 0;
};

#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <functional>
#include <memory>

class AppError;

// An error alert as shown: one cancel-style button whose press runs the callback.
struct ShownErrorAlert {
    QString title;
    QString message;
    QString buttonTitle;
    std::function<void()> callback;

    // What the view layer calls when the button is pressed.
    void pressButton() const
    {
        if (callback)
            callback();
    }
};

using ShownErrorAlertPtr = std::shared_ptr<ShownErrorAlert>;

// The one routine through which every error reaches the user. It picks title, message and button
// from the error, stays silent while the password re-prompt is on screen, and hands the alert to
// the presenter (the themed alert of the view layer). Called on the main thread.
class ErrorAlert {
public:
    // The Facebook kit's parsed server reply in an error's userInfo: {"body": {"error":
    // {"message": ...}}}.
    static inline const QString facebookParsedResponseKey =
        QStringLiteral("com.facebook.sdk:FBSDKGraphRequestErrorParsedJSONResponseKey");

    using Presenter = std::function<void(const ShownErrorAlertPtr &)>;
    static void setPresenter(Presenter presenter);
    // True while the password re-prompt is on screen (the account subsystem plugs this in).
    static void setPasswordRequestShownProvider(std::function<bool()> provider);

    static ShownErrorAlertPtr showInAlertView(const platform::Error &error);
    static ShownErrorAlertPtr showInAlertViewWithTitle(const platform::Error &error, const QString &title,
                                                       const QString &message = {},
                                                       const QString &cancelButtonTitle = {},
                                                       std::function<void()> callback = {});

    // Any error: an AppError shows the alert texts of what it wraps; others the standard texts.
    static void showErrorAlert(const AppError &error);
    static void showErrorAlert(const platform::Error &error);
};

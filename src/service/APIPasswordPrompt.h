#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <functional>
#include <memory>

// What the client asks of the account subsystem when the service rejects the stored password.
// The default does nothing: no prompt is ever needed.
class APIPasswordPrompt {
public:
    virtual ~APIPasswordPrompt() = default;

    virtual bool needNewPasswordRequestForError(const platform::Error &) { return false; }
    // Shows the prompt on the main thread, without blocking the caller.
    virtual void requestNewPasswordWithTitle(const QString &title, const QString &message,
                                             std::function<void(const platform::Error &)> callback)
    {
        Q_UNUSED(title);
        Q_UNUSED(message);
        Q_UNUSED(callback);
    }

    static std::shared_ptr<APIPasswordPrompt> shared();
    // Null restores the inert default.
    static void setShared(std::shared_ptr<APIPasswordPrompt> prompt);
};

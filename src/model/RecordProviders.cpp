/*
 * Keeps two replaceable functions, one that finds a user and one that presents an error, and calls
 * them for the records. Each lives with its own mutex in a function-local static, made at first
 * use, so installing one doesn't depend on the order in which static objects are set up.
 */
#include "model/RecordProviders.h"

#include "platform/foundation/Localization.h"

#include <QString>
#include <mutex>
#include <utility>

namespace RecordProviders {

namespace {

// Each is copied out under its lock and called outside it: a provider may read records itself.
template <typename Function>
struct Installed {
    std::mutex mutex;
    Function function;

    void set(Function f)
    {
        std::lock_guard lock(mutex);
        function = std::move(f);
    }
    Function get()
    {
        std::lock_guard lock(mutex);
        // The copy keeps the function and its captures alive during the call. A function replaced
        // meanwhile may therefore still be running after set() has returned.
        return function;
    }
};

Installed<std::function<std::shared_ptr<User>()>> &userProvider()
{
    static Installed<std::function<std::shared_ptr<User>()>> installed;
    return installed;
}

Installed<std::function<void(const platform::Error &)>> &offlinePresenter()
{
    static Installed<std::function<void(const platform::Error &)>> installed;
    return installed;
}

} // namespace

void setLoggedInUserProvider(std::function<std::shared_ptr<User>()> provider)
{
    userProvider().set(std::move(provider));
}

std::shared_ptr<User> loggedInUser()
{
    const auto provider = userProvider().get();
    // Calling an empty std::function would throw, hence the test.
    return provider ? provider() : nullptr;
}

void setOfflineErrorPresenter(std::function<void(const platform::Error &)> presenter)
{
    offlinePresenter().set(std::move(presenter));
}

void presentOfflineError()
{
    const platform::Error error(QStringLiteral("kFVNetworkManagerErrorDomain"), 5,
                                platform::localized(QStringLiteral("You can't perform this action to offline title")));
    if (const auto presenter = offlinePresenter().get())
        presenter(error);
}

} // namespace RecordProviders

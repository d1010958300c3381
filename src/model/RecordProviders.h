#pragma once

#include "platform/foundation/Error.h"

#include <functional>
#include <memory>

class User;

// What records ask of the subsystems above them, installed there at start-up: the signed-in
// user and where the error of an action on an offline title goes. Either may be called from any
// thread; with none installed, there is no user and the error goes nowhere.
namespace RecordProviders {

void setLoggedInUserProvider(std::function<std::shared_ptr<User>()> provider);
std::shared_ptr<User> loggedInUser();

void setOfflineErrorPresenter(std::function<void(const platform::Error &)> presenter);
// "You can't perform this action to offline title", to the installed presenter.
void presentOfflineError();

} // namespace RecordProviders

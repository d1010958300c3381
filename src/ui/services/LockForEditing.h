#pragma once

#include <QRectF>
#include <functional>

namespace platform {
class View;
class ViewController;
} // namespace platform

// How a screen asks whether an action is under the parental lock and, when it is, lets the
// user pass with the passcode. Every entry takes the asking controller; results:
// 0 cancelled, 1 correct passcode (or none stored), 2 no check needed.
namespace LockForEditing {

enum PincodeCheckResult : int { Cancelled = 0, Passed = 1, NotNeeded = 2 };
enum class ParentalLockType : int { CollectionEditing = 0, WatchedMarking = 1, Settings = 2 };
using PincodeCheckCallback = std::function<void(int result)>;

void showPincodeCheckerIfLockedForEditingWithCallback(platform::ViewController *controller,
                                                      PincodeCheckCallback callback, double delay);
void showPincodeCheckerIfLockedForWatchedMarkingWithCallback(platform::ViewController *controller,
                                                             PincodeCheckCallback callback, double delay);
void showPincodeCheckerIfLockedSettingsWithCallback(platform::ViewController *controller,
                                                    PincodeCheckCallback callback, double delay);
void showPincodeCheckerWithParentalType(platform::ViewController *controller, int type,
                                        PincodeCheckCallback callback, double delay);
void showPincodeCheckerIfLockedWithCallback(platform::ViewController *controller, PincodeCheckCallback callback,
                                            double delay);
// Shows the pad unconditionally (rectangle and view do not place it).
void showParentalPincodeCheckerFrom(platform::ViewController *controller, const QRectF &rect, platform::View *inView,
                                    PincodeCheckCallback callback, double delay, bool deactivateOnSuccess = true);

// Whether the controller has a check waiting for the pad (tests and screens ask).
bool hasPendingCheck(const platform::ViewController *controller);

} // namespace LockForEditing

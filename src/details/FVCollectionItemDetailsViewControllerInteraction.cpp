// The hint shown when the details screen's collapsed personal data opens, and the backdrop
// transition it answers as navigation delegate.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsActions.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/transitions/FVTransitionToBackdrop.h"

namespace {

// Settings key under which the hint is marked as shown. Renaming it would make the hint appear a
// second time for people who have already answered it.
const QString hintShownKey = QStringLiteral("CollapsePersonalDataDetailsHintShown");

} // namespace

// ---- collapsed personal data: the hint

void FVCollectionItemDetailsViewController::showCollapsePersonalDataHint()
{
    // Two cases end the call: the hint was already shown, or personal data is not being collapsed,
    // so there is nothing to explain. A key that was never written has to read as false for the
    // first showing to happen.
    platform::SettingsStore &store = platform::SettingsStore::standard();
    if (store.value(hintShownKey).toBool() || !UserDefaultsManager::sharedManager().hidePersonal())
        return;
    // The mark is stored before the alert opens, so it does not depend on which button is pressed,
    // and a repeated call stops at the check above.
    store.setValue(hintShownKey, true);
    if (!parentViewController())
        return;
    const QString message = platform::localized(QStringLiteral(
        "You can disable collapsing of personal details under \"Settings\", \"Interface customization\". Under the upper right corner actions menu on the current screen, you can choose \"Edit\" and \"Fields Order\" and here customize which fields to show, and in which order if you choose to disable collapsing of personal data fields. Would you like to disable collapsing of personal data fields now?"));
    // "Disable" switches collapsing off in the user defaults. "Cancel" has no handler, so the
    // setting stays as it is.
    CustomAlertController *alert = CustomAlertController::makeWithTitle(
        QStringLiteral("Filvano"), message,
        QList<AlertAction>{
            {platform::localized(QStringLiteral("Disable")), AlertAction::Style::Default,
             [](const AlertAction &) { UserDefaultsManager::sharedManager().setHidePersonal(false); }},
            {platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel, {}},
        });
    alert->show();
}

// ---- backdrop transition

platform::ViewControllerAnimatedTransitioning *FVCollectionItemDetailsViewController::animationControllerForOperation(
    platform::NavigationController *, Operation, platform::ViewController *from, platform::ViewController *to)
{
    // The cast gives null for a null controller or one that is not a backdrop target, so viewer
    // must be tested before it is asked anything. Comparing from with this limits the animator to
    // transitions leaving this screen; coming back to it gets nullptr.
    const auto *viewer = dynamic_cast<BackdropTransitionTarget *>(to);
    if (from == this && viewer && viewer->customTransitionEnabled())
        return new FVTransitionToBackdrop;
    return nullptr;
}

platform::ViewControllerInteractiveTransitioning *FVCollectionItemDetailsViewController::interactionControllerForAnimationController(
    platform::NavigationController *, platform::ViewControllerAnimatedTransitioning *animator)
{
    // The type of the animator tells whether the transition is the one made above. Its interactive
    // part is supplied by m_actions, and any other animator gets none.
    if (dynamic_cast<FVTransitionToBackdrop *>(animator))
        return m_actions->interactiveTransition();
    return nullptr;
}

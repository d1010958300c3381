#pragma once

#include "DetailsScreenFixture.h"

#include "friends/SocialService.h"
#include "groups/GroupsScreens.h"
#include "personal/PersonalScreens.h"
#include "platform/views/Registry.h"
#include "support/ActionSheetAnswers.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/LockForEditing.h"

namespace filvano::test {

// The details screen with the screens its actions open, recording fakes for the collaborators
// of later subsystems, and helpers to answer its sheets and alerts.
class DetailsActionsTest : public DetailsScreenTest {
protected:
    void SetUp() override
    {
        DetailsScreenTest::SetUp();
        registerPersonalScreens();
        registerGroupsScreens();
        DetailsCollaborators::reset();
        DetailsCollaborators::shared().internetConnectionAvailable = [] { return true; };
        DetailsCollaborators::shared().openExternalURL = [this](const QUrl &url) {
            openedURLs << url.toString();
            return true;
        };
        SocialService::setPostObserver([this](const CollectionItemPtr &item, const QString &type, const QStringList &) {
            posts << item->serviceId() + " " + type;
        });
    }
    void TearDown() override
    {
        SocialService::setPostObserver({});
        DetailsCollaborators::reset();
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        db.parental().setParentalDisallowCollectionEditing(false);
        db.parental().setParentalDisallowWatchedMarking(false);
        DetailsScreenTest::TearDown();
    }

    // The entries of the sheet on screen, the destructive one marked "!".
    static QStringList sheetEntries(FVCollectionItemDetailsViewController *details)
    {
        return filvano::test::sheetEntries(details->currentActionSheet());
    }
    // Chooses the entry of that title (or the cancel button for "Cancel").
    void choose(FVCollectionItemDetailsViewController *details, const QString &title)
    {
        chooseSheetEntry(screen(), details->currentActionSheet(), title);
    }
    // Taps the alert button of that title; false when the alert on top has none.
    bool tapAlert(const QString &title) { return tapAlertButton(screen(), title); }

    // Opens the record as the third screen of a navigation stack.
    FVCollectionItemDetailsViewController *openThird(const CollectionItemPtr &item)
    {
        auto *details = open(item);
        platform::NavigationController *navigation = details->navigationController();
        navigation->setViewControllers({new platform::ViewController, new platform::ViewController, details}, false);
        screen().settle();
        return details;
    }

    QStringList posts;
    QStringList openedURLs;
};

} // namespace filvano::test

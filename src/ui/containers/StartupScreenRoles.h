#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <functional>

namespace platform {
class ViewController;
}

// The screens the start-up queue shows, as the queue sees them: their storyboard identifiers and
// the roles they play. Screens implement the roles; the app drives them.
namespace StartupIdentifiers {
inline const QString login = QStringLiteral("FVLoginNCStoryboardIdentifier");
inline const QString wellcome = QStringLiteral("FVWellcomeNCStoryboardIdentifier");
inline const QString menu = QStringLiteral("FVMenuViewControllerStoryboardIdentifier");
inline const QString collection = QStringLiteral("FVCollectionNCStoryboardIdentifier");
inline const QString scanResults = QStringLiteral("ScanResultsViewControllerStoryboardIdentifier");
} // namespace StartupIdentifiers

// The top screen of the sign-in and welcome navigation controllers: it hands control back to
// the start-up queue through its callback.
class StartupScreen {
public:
    virtual ~StartupScreen() = default;
    virtual void setCallback(std::function<void()> callback) = 0;
};

// The main menu as the side-menu container needs it: the collection screen it puts on top.
class StartupMainMenu {
public:
    virtual ~StartupMainMenu() = default;
    virtual platform::ViewController *collectionNC() = 0;
};

// The multi-scan results screen as the start-up offer needs it.
class StartupScanResults {
public:
    virtual ~StartupScanResults() = default;
    virtual void setShouldSaveScanResults(bool save) = 0;
    virtual void setDiscItems(const CollectionItemList &items) = 0;
};


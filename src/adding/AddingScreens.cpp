/*
 * Connects the adding screens to the rest of the program: registers their factories by identifier
 * and gives the title form a maker for its IMDb browser. The id picked in that browser comes back
 * through IMDbIdHandBack, a small delegate that turns the browser's delegate call into a plain
 * callback.
 */
#include "adding/AddingScreens.h"

#include "adding/AddCollectionItemHelpViewController.h"
#include "settings/AddingConfiguration.h"
#include "adding/CreateTitle.h"
#include "adding/FVMultipleResultsSelectionViewController.h"
#include "adding/ScanResultsViewController.h"
#include "adding/SearchCollectionItemViewController.h"
#include "adding/SearchInIMDBWebBrowserViewController.h"
#include "platform/views/Registry.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

namespace {

// Hands the id the browser's page shows to the title form; owned by the browser, so it never
// outlives the screen that calls it.
class IMDbIdHandBack : public QObject, public SearchInIMDBWebBrowserViewControllerDelegate {
public:
    // The owner becomes the QObject parent, which deletes this object; nobody else may delete it.
    IMDbIdHandBack(std::function<void(const QString &)> didSelect, QObject *owner)
        : QObject(owner), m_didSelect(std::move(didSelect))
    {
    }
    void searchInIMDBWebBrowserViewController(SearchInIMDBWebBrowserViewController *, const QString &imdbId,
                                              CollectionItemType) override
    {
        // An empty callback is allowed; the id is then dropped.
        if (m_didSelect)
            m_didSelect(imdbId);
    }

private:
    std::function<void(const QString &)> m_didSelect;
};

} // namespace

platform::ViewController *makeIMDbIdBrowser(std::function<void(const QString &imdbId)> didSelect)
{
    auto *browser = new SearchInIMDBWebBrowserViewController;
    // The browser is both the caller and the parent of the delegate, so no separate clean-up is
    // needed.
    browser->setDelegate(new IMDbIdHandBack(std::move(didSelect), browser));
    browser->setUrlString(AddingConfiguration::imdbStartURLString());
    browser->setShowInstructionsDialogAtStart(true);
    // Makes the overlay button hand the id back, which is what leads to didSelect.
    browser->setOverlayButtonAction(SearchInIMDBWebBrowserViewController::handBack);
    browser->setCollectionItemType(CollectionItemType::DiscTitle);
    return browser;
}

void registerAddingScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // The factories build a new screen per call, so no state carries over from an earlier showing.
    registry.registerController(ScanResultsViewController::storyboardIdentifier, [] { return new ScanResultsViewController; });
    registry.registerController(FVMultipleResultsSelectionViewController::storyboardIdentifier,
                                [] { return new FVMultipleResultsSelectionViewController; });
    // Replaces the add panel's placeholder scene.
    registry.registerController(SearchCollectionItemViewController::storyboardIdentifier,
                                [] { return SearchCollectionItemViewController::makeNavigationController(); });
    registry.registerController(AddCollectionItemHelpViewController::storyboardIdentifier,
                                [] { return new AddCollectionItemHelpViewController; }, QStringLiteral("Main"));
    // Passes the function, not a browser: a new browser is made whenever the function is called.
    CreateTitle::setIMDbBrowserMaker(makeIMDbIdBrowser);
}

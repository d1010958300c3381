// Reporting a title the search does not find: the profile-type menu, the IMDb question and
// browser, the report forms and the help page.
#include "adding/TitleSearchReporting.h"

#include "settings/AddingConfiguration.h"
#include "adding/FVReportMissMovieViewController.h"
#include "adding/FVReportMissTitleViewController.h"
#include "adding/FVReportMissTvSeriesViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "settings/Toolbox.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"

#include <QPointer>

namespace {

using platform::localized;

} // namespace

// Both references are borrowed: the screen and the host must outlive this object.
TitleSearchReporting::TitleSearchReporting(platform::ViewController &screen, Host &host) : m_screen(screen), m_host(host) {}

void TitleSearchReporting::reportMissingTitle(platform::View *sender)
{
    // The sheet answers after this method has returned, when the screen may already be gone. As
    // the screen owns this object, a live screen also means a live `this`, so the callback tests
    // the guard before it touches any member.
    QPointer<platform::ViewController> guard(&m_screen);
    // `sender` defaults to null, so a tablet call without it falls back to the screen's own view,
    // as on the phone.
    platform::View *anchor = Toolbox::isIPad() && sender ? sender : m_screen.view();
    auto *sheet = FVActionSheetViewController::currentActionSheetWithTitle(
        localized("Please select the profile type you would like to report missing. If you are unsure of the differences, "
                  "click the help button for details"),
        localized("Cancel"), QString(), {localized("Disc Title"), localized("Movie"), localized("TV Series"), localized("Help")},
        &m_screen, anchor, anchor->bounds(), FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowAny,
        FVActionSheetViewController::styleByDevice(), [this, guard](qint64 index) {
            if (!guard)
                return;
            // The index follows the order of the button titles passed above, so a title added or
            // moved there needs the same change here. Any other index does nothing.
            switch (index) {
            case 0:
                // The form is created only once there is a navigation controller to take it, so
                // nothing is left over without one.
                if (platform::NavigationController *navigation = m_screen.navigationController())
                    navigation->pushViewController(new FVReportMissTitleViewController, true);
                break;
            case 1: showReportMissingMovieDialog(); break;
            case 2: showReportMissingTvSeriesDialog(); break;
            case 3: showReportMissingHelp(); break;
            default: break;
            }
        });
    (void)sheet;
}

void TitleSearchReporting::showReportMissingMovieDialog()
{
    askWhetherOnIMDb(CollectionItemType::Movie);
}

void TitleSearchReporting::showReportMissingTvSeriesDialog()
{
    askWhetherOnIMDb(CollectionItemType::TVSeries);
}

// "Yes" opens the IMDb browser for the kind, "No" the kind's report form.
void TitleSearchReporting::askWhetherOnIMDb(CollectionItemType type)
{
    // One flag picks both the question and the form; a type other than Movie counts as a TV
    // series.
    const bool movie = type == CollectionItemType::Movie;
    QPointer<platform::ViewController> guard(&m_screen);
    FVActionSheetViewController::currentActionSheetWithTitle(
        movie ? localized("Can you locate the movie on the IMDb website?") : localized("Can you locate the TV series on the IMDb website?"),
        localized("Cancel"), QString(), {localized("Yes"), localized("No")}, &m_screen, m_screen.view(), m_screen.view()->bounds(),
        [this, guard, type, movie](qint64 index) {
            if (!guard)
                return;
            // 0 is "Yes" and 1 is "No", in the order of the titles above; any other answer leaves
            // the screen as it is.
            if (index == 0) {
                openSearchInIMDBWebBrowserViewControllerForCollectionItemType(type);
            } else if (index == 1) {
                // The form exists before the navigation controller is looked up, so the branch
                // without one has to delete it. The cast gives both arms of the conditional one
                // common pointer type, which two unrelated form classes would not have.
                platform::ViewController *form = movie ? static_cast<platform::ViewController *>(new FVReportMissMovieViewController)
                                                       : new FVReportMissTvSeriesViewController;
                if (platform::NavigationController *navigation = m_screen.navigationController())
                    navigation->pushViewController(form, true);
                else
                    delete form;
            }
        });
}

void TitleSearchReporting::showReportMissingHelp()
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(AddingConfiguration::reportMissingHelpURLString());
    // The browser gets a navigation controller of its own, because it is presented over the screen
    // and not pushed onto the screen's stack.
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    m_screen.present(navigation, true);
    m_host.deselectSelectedRow();
}

void TitleSearchReporting::openSearchInIMDBWebBrowserViewControllerForCollectionItemType(CollectionItemType type)
{
    auto *browser = new SearchInIMDBWebBrowserViewController;
    // The delegate comes from the host, so an IMDb id found in the browser goes straight to the
    // receiver the host names and does not pass through this class.
    browser->setDelegate(m_host.imdbBrowserDelegate());
    browser->setUrlString(AddingConfiguration::imdbStartURLString());
    browser->setShowInstructionsDialogAtStart(true);
    browser->setOverlayButtonAction(SearchInIMDBWebBrowserViewController::reportMissing);
    // The kind the user chose travels with the browser; like the other settings it is in place
    // before the browser is presented.
    browser->setCollectionItemType(type);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    m_screen.present(navigation, true);
    m_host.deselectSelectedRow();
}

#pragma once

#include "adding/SearchInIMDBWebBrowserViewController.h"
#include "model/CollectionItem.h"

namespace platform {
class View;
class ViewController;
} // namespace platform

// Reporting a title the title search does not find: the menu of profile types, the question
// whether the title is on IMDb (the IMDb browser, else the kind's report form) and the help
// page. The screen owns it and answers through Host.
class TitleSearchReporting {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual void deselectSelectedRow() = 0;
        // Hears the IMDb id the browser finds.
        virtual SearchInIMDBWebBrowserViewControllerDelegate *imdbBrowserDelegate() = 0;
    };

    TitleSearchReporting(platform::ViewController &screen, Host &host);
    TitleSearchReporting(const TitleSearchReporting &) = delete;
    TitleSearchReporting &operator=(const TitleSearchReporting &) = delete;

    // The menu of profile types, from `sender` on the tablet.
    void reportMissingTitle(platform::View *sender = nullptr);
    void showReportMissingMovieDialog();
    void showReportMissingTvSeriesDialog();
    void showReportMissingHelp();
    void openSearchInIMDBWebBrowserViewControllerForCollectionItemType(CollectionItemType type);

private:
    void askWhetherOnIMDb(CollectionItemType type);

    platform::ViewController &m_screen;
    Host &m_host;
};

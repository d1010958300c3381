#pragma once

#include "model/CollectionItem.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>

class FVActionSheetViewController;

namespace platform {
class CollectionView;
class NavigationController;
class ViewController;
} // namespace platform

// Where the details screen leads: connected titles, episodes, persons, full texts, IMDb and web
// sites.
class DetailsOpeners : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        std::function<bool()> allowSelectConnectedItems;
        std::function<bool()> allowSelectPersons;
        std::function<bool()> dontAllowOpenTitles;
        std::function<platform::NavigationController *()> navigationController;
        std::function<platform::CollectionView *()> collectionView;
        std::function<void()> removeCurrentSheets;
        std::function<void(FVActionSheetViewController *sheet)> setCurrentSheet;
        // Tablet: a popover at the rectangle; phone: pushed.
        std::function<void(platform::ViewController *editor, const QRectF &rect)> presentEditor;
        // A disc title of a series whose structure is unknown warns instead of opening episodes.
        std::function<bool()> warnedAboutSeriesStructure;
    };

    DetailsOpeners(platform::ViewController *screen, Host host);
    ~DetailsOpeners() override;

    // 0: the disc titles of the title; 1: the movies of the disc. One title opens at once, more
    // are offered in a sheet unless a list screen is registered.
    void openConnectedTitlesWithMode(int mode);
    void openConnectedTVSerie();
    void openConnectedMovieItem();
    void openEpisodes();
    void openTruncatedText(const QString &text, const QRectF &rect);
    void openIMDB(const QString &imdbId);
    // Web pages only (http and https); "http://" where no scheme is given.
    void openWebSite(const QString &address);
    void openPerson(const QString &name);
    void openDescriptionOrExtraFutures(const QString &title, const QString &text);

private:
    void openConnectedDetails(const CollectionItemPtr &item, bool copyPersonsFlag);

    platform::ViewController *m_screen;
    Host m_host;
};

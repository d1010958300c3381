// Where the details screen leads: connected titles, episodes, persons, full texts, IMDb and web
// sites; going back; and a random title of the collection on a shake.

#include "details/FVCollectionItemDetailsViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "details/DetailsCollaborators.h"
#include "details/DetailsLinkedScreens.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsTexts.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/CollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/TextView.h"
#include "settings/Toolbox.h"
#include "ui/FVActionSheetViewController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVThemeManager.h"
#include "ui/FVWebBrowserViewController.h"
#include "ui/PopoverWithTextFieldContainerViewController.h"
#include "ui/Storyboard.h"
#include "ui/TextEditor.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

namespace {

void pushOn(platform::NavigationController *navigation, platform::ViewController *controller)
{
    if (navigation && controller)
        navigation->pushViewController(controller, true);
}

void presentBrowser(platform::ViewController *screen, const QString &address)
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(address);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    screen->present(navigation, true);
}

} // namespace

// ---- openers

void FVCollectionItemDetailsViewController::openConnectedTitlesWithMode(int mode)
{
    const auto &maker = DetailsCollaborators::shared().connectedTitles;
    const CollectionItemPtr item = itemObj();
    if (!m_allowSelectConnectedItems || !item)
        return;
    if (maker) {
        pushOn(navigationController(), maker(item, mode));
        return;
    }
    // Without a list screen of their own the titles are offered in a sheet: the row's arrow
    // always leads somewhere.
    CollectionItemList titles;
    if (mode == 0)
        titles = item->connectedDiscTitles();
    else if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        titles = disc->childMovieItems();
    if (titles.size() == 1) {
        openConnectedDetails(titles.first(), mode == 1);
        return;
    }
    if (titles.isEmpty())
        return;
    QStringList names;
    for (const CollectionItemPtr &title : titles)
        names << title->conclusiveTitle();
    removeCurrentSheets();
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    auto *sheet = new FVActionSheetViewController({}, detailsText("Cancel"), {}, names, FVActionSheetMode::FVActionSheetModeDefault,
                                                  [guard, titles, mode](qint64 index) {
                                                      if (!guard)
                                                          return;
                                                      guard->m_currentActionSheet = nullptr;
                                                      if (index >= 0 && index < titles.size())
                                                          guard->openConnectedDetails(titles.at(index), mode == 1);
                                                  },
                                                  this);
    sheet->showFromController(this, view(), QRectF(), true);
    m_currentActionSheet = sheet;
}

void FVCollectionItemDetailsViewController::openConnectedTVSerie()
{
    auto *disc = dynamic_cast<DiscItem *>(itemObj().get());
    if (disc && m_allowSelectConnectedItems)
        openConnectedDetails(disc->connectedTvSerie(), false);
}

void FVCollectionItemDetailsViewController::openConnectedMovieItem()
{
    auto *disc = dynamic_cast<DiscItem *>(itemObj().get());
    if (disc && m_allowSelectConnectedItems)
        openConnectedDetails(disc->connectedMovieItem(), true);
}

// A title of the shown disc: never added or removed from there, personal data only when it
// stands on its own.
void FVCollectionItemDetailsViewController::openConnectedDetails(const CollectionItemPtr &item, bool copyPersonsFlag)
{
    if (!item)
        return;
    FVCollectionItemDetailsViewController *details = makeCollectionItemDetailsViewController();
    details->setAllowAdd(false);
    details->setAllowRemove(false);
    details->setDisablePersonalDataForNonStandalone(true);
    details->setAllowSelectConnectedItems(true);
    details->setShowOnDiscConnectedDiscMovieAndSerieItems(true);
    if (copyPersonsFlag)
        details->setAllowSelectPersons(m_allowSelectPersons);
    details->setItemObj(item);
    pushOn(navigationController(), details);
}

void FVCollectionItemDetailsViewController::openEpisodes()
{
    if (!m_allowSelectConnectedItems)
        return;
    if (showDoesntWorkAsTVSeriesWarningIfNeeded()) {
        if (!Toolbox::isIPad())
            for (const platform::IndexPath &path : collectionView()->indexPathsForSelectedItems())
                collectionView()->deselectItemAtIndexPath(path, true);
        return;
    }
    const auto &maker = DetailsCollaborators::shared().episodes;
    const CollectionItemPtr item = itemObj();
    if (!maker || !item)
        return;
    platform::ViewController *episodes = maker(item);
    if (!episodes)
        return;
    if (Toolbox::isIPad()) {
        auto *navigation = new FVBaseNavigationController(episodes);
        navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        present(navigation, true);
        return;
    }
    pushOn(navigationController(), episodes);
}

void FVCollectionItemDetailsViewController::openTruncatedText(const QString &text, const QRectF &rect)
{
    if (!Toolbox::isIPad()) {
        auto *editor = new TextEditor(text, {});
        editor->setIsEditable(false);
        editor->setIsMultiline(true);
        pushOn(navigationController(), editor);
        return;
    }
    QPointer<FVCollectionItemDetailsViewController> guard(this);
    FVBaseNavigationController *navigation = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
        true, [guard](const QString &, const QString &) {
            if (guard)
                guard->dismiss(true);
        });
    if (auto *container = dynamic_cast<PopoverWithTextFieldContainerViewController *>(navigation->topViewController())) {
        container->loadViewIfNeeded();
        container->setText(text);
        if (platform::TextView *textView = container->textView())
            textView->setEditable(false);
    }
    presentEditor(navigation, rect, false);
}

void FVCollectionItemDetailsViewController::openIMDB(const QString &imdbId)
{
    if (imdbId.isEmpty())
        return;
    if (DetailsCollaborators::shared().openApplicationURL(DetailsConfiguration::imdbApplicationURL(imdbId)))
        return;
    presentBrowser(this, DetailsConfiguration::imdbWebAddress(imdbId));
}

void FVCollectionItemDetailsViewController::openWebSite(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    // "http://" only where no scheme is given; and only web pages open, never a local file or
    // a script the service's text might name.
    const QUrl given(trimmed, QUrl::StrictMode);
    const bool hasScheme = given.isValid() && !given.scheme().isEmpty() && trimmed.contains(QLatin1String("://"));
    const QUrl url = hasScheme ? given : QUrl(QStringLiteral("http://%1").arg(trimmed), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    presentBrowser(this, url.toString());
}

void FVCollectionItemDetailsViewController::openPerson(const QString &name)
{
    const Storyboard storyboard = Storyboard::mainForDevice();
    if (!m_allowSelectPersons || !platform::Registry::shared().hasController(DetailsLinkedScreens::personDetails, storyboard.name()))
        return;
    auto *person = storyboard.instantiateViewController<platform::ViewController>(DetailsLinkedScreens::personDetails);
    if (auto *screen = dynamic_cast<PersonDetailsScreen *>(person)) {
        screen->setDontAllowOpenTitles(m_dontAllowOpenTitles);
        screen->setAllowSelectPersons(true);
        screen->setPersonName(name);
    }
    pushOn(navigationController(), person);
}

void FVCollectionItemDetailsViewController::openDescriptionOrExtraFutures(const QString &title, const QString &text)
{
    auto *editor = new TextEditor(text, {});
    editor->setIsEditable(false);
    editor->setIsMultiline(true);
    editor->navigationItem()->setTitle(title);
    pushOn(navigationController(), editor);
}

// ---- going back

void FVCollectionItemDetailsViewController::getBack()
{
    getBack(false);
}

void FVCollectionItemDetailsViewController::getBack(bool afterDeletion)
{
    const CollectionItemPtr item = itemObj();
    removeCurrentSheets();
    m_media->cancelAll();
    if (m_modal) {
        dismiss(true);
        return;
    }
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    bool toRoot = false;
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()); afterDeletion && disc) {
        const std::shared_ptr<SerieItem> serie = disc->connectedTvSerie();
        toRoot = (serie ? serie->connectedDiscTitles().size() : 0) < 2;
    }
    if (toRoot)
        navigation->popToRootViewController(true);
    else
        navigation->popViewController(true);
}

// ---- shake

void FVCollectionItemDetailsViewController::deviceShaken()
{
    if (!platform::SettingsStore::standard().value(QStringLiteral("ShakeToOpen")).toBool())
        return;
    if (Toolbox::isIPad()) {
        platform::NavigationController *navigation = navigationController();
        if (m_embededMode || !navigation || navigation->topViewController() != this || presentedViewController())
            return;
        if (auto *container = dynamic_cast<platform::SlidingViewController *>(navigation->parentViewController()))
            if (container->topViewController() != navigation)
                return;
    } else if (!m_viewOnScreen) {
        return;
    }
    const QList<CollectionItemPtr> list = VOVovazuduZeridav::sharedManager().collectionItemsQueue();
    if (list.size() <= 1)
        return;
    setItemObj(list.at(QRandomGenerator::global()->bounded(int(list.size()))));
}

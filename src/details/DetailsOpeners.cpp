// Where the details screen leads: connected titles, episodes, persons, full texts, IMDb and web
// sites.

#include "details/DetailsOpeners.h"

#include "details/DetailsLinkedScreens.h"
#include "details/DetailsScreen.h"
#include "details/DetailsTexts.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/TextView.h"
#include "platform/views/ViewController.h"
#include "settings/Toolbox.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/containers/PopoverWithTextFieldContainerViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/TextEditor.h"
#include "ui/services/DetailsCollaborators.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <utility>

namespace {

// Either pointer may be null, and then nothing is pushed. Callers rely on this and pass on what
// the host or a screen maker returns without a test of their own.
void pushOn(platform::NavigationController *navigation, platform::ViewController *controller)
{
    if (navigation && controller)
        navigation->pushViewController(controller, true);
}

// The browser sits in a navigation controller of its own and is presented over the full screen, so
// opening it does not depend on the host having a navigation controller.
void presentBrowser(platform::ViewController *screen, const QString &address)
{
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(address);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    screen->present(navigation, true);
}

} // namespace

// The host's functions are asked again at each use instead of being read once here, so a call
// works with the item and permissions of that moment. None is tested before it is called, and an
// empty std::function throws, so the owner must fill them in.
DetailsOpeners::DetailsOpeners(platform::ViewController *screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

DetailsOpeners::~DetailsOpeners() = default;

void DetailsOpeners::openConnectedTitlesWithMode(int mode)
{
    const auto &maker = DetailsCollaborators::shared().connectedTitles;
    const CollectionItemPtr item = m_host.item();
    if (!m_host.allowSelectConnectedItems() || !item)
        return;
    // A registered maker comes before the single-title shortcut and the sheet below: with one set,
    // even a lone title goes through its screen.
    if (maker) {
        pushOn(m_host.navigationController(), maker(item, mode));
        return;
    }
    // Without a list screen of their own the titles are offered in a sheet: the row's arrow
    // always leads somewhere.
    CollectionItemList titles;
    // Each mode other than 0 asks for the movies of a disc. An item that is no disc fails the
    // cast, the list stays empty and nothing opens.
    if (mode == 0)
        titles = item->connectedDiscTitles();
    else if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        titles = disc->childMovieItems();
    if (titles.size() == 1) {
        // Mode 1 becomes copyPersonsFlag: a movie of the disc takes over the host's permission to
        // select persons, while a disc title opens with persons allowed.
        openConnectedDetails(titles.first(), mode == 1);
        return;
    }
    if (titles.isEmpty())
        return;
    // The names must keep the order of the titles, because the sheet answers with an index alone:
    // index 2 opens titles.at(2).
    QStringList names;
    for (const CollectionItemPtr &title : titles)
        names << title->conclusiveTitle();
    m_host.removeCurrentSheets();
    QPointer<DetailsOpeners> guard(this);
    // The callback holds its own copy of the titles, so the index still fits if the host shows
    // another item by then. The guard covers an answer that arrives after this object is gone.
    auto *sheet = new FVActionSheetViewController({}, detailsText("Cancel"), {}, names, FVActionSheetMode::FVActionSheetModeDefault,
                                                  [guard, titles, mode](qint64 index) {
                                                      if (!guard)
                                                          return;
                                                      guard->m_host.setCurrentSheet(nullptr);
                                                      // An index outside the list opens nothing; with
                                                      // three titles, 0, 1 and 2 lead on.
                                                      if (index >= 0 && index < titles.size())
                                                          guard->openConnectedDetails(titles.at(index), mode == 1);
                                                  },
                                                  m_screen);
    sheet->showFromController(m_screen, m_screen->view(), QRectF(), true);
    m_host.setCurrentSheet(sheet);
}

void DetailsOpeners::openConnectedTVSerie()
{
    auto *disc = dynamic_cast<DiscItem *>(m_host.item().get());
    // The cast gives null for an item that is no disc, and nothing opens. A disc without a series
    // passes an empty item on, which openConnectedDetails turns away.
    if (disc && m_host.allowSelectConnectedItems())
        openConnectedDetails(disc->connectedTvSerie(), false);
}

void DetailsOpeners::openConnectedMovieItem()
{
    auto *disc = dynamic_cast<DiscItem *>(m_host.item().get());
    if (disc && m_host.allowSelectConnectedItems())
        openConnectedDetails(disc->connectedMovieItem(), true);
}

// A title of the shown disc: never added or removed from there, personal data only when it
// stands on its own.
void DetailsOpeners::openConnectedDetails(const CollectionItemPtr &item, bool copyPersonsFlag)
{
    if (!item)
        return;
    openDetails(*m_screen, {.item = item,
                            .allowAdd = false,
                            .allowRemove = false,
                            .allowSelectPersons = copyPersonsFlag ? m_host.allowSelectPersons() : true,
                            .allowSelectConnectedItems = true,
                            .showOnDiscConnectedDiscMovieAndSerieItems = true,
                            .disablePersonalDataForNonStandalone = true,
                            .navigation = m_host.navigationController()});
}

void DetailsOpeners::openEpisodes()
{
    if (!m_host.allowSelectConnectedItems())
        return;
    if (m_host.warnedAboutSeriesStructure()) {
        // No episode screen follows the warning, so on the phone the selection is taken back here;
        // otherwise the row would stay selected.
        if (!Toolbox::isIPad())
            for (const platform::IndexPath &path : m_host.collectionView()->indexPathsForSelectedItems())
                m_host.collectionView()->deselectItemAtIndexPath(path, true);
        return;
    }
    const auto &maker = DetailsCollaborators::shared().episodes;
    const CollectionItemPtr item = m_host.item();
    if (!maker || !item)
        return;
    platform::ViewController *episodes = maker(item);
    if (!episodes)
        return;
    // On the tablet the episodes are presented as a form sheet and need a navigation controller of
    // their own; on the phone they join the host's stack.
    if (Toolbox::isIPad()) {
        auto *navigation = new FVBaseNavigationController(episodes);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        m_screen->present(navigation, true);
        return;
    }
    pushOn(m_host.navigationController(), episodes);
}

void DetailsOpeners::openTruncatedText(const QString &text, const QRectF &rect)
{
    // The phone shows the text in a pushed editor that is made read-only, so it needs neither the
    // rectangle nor an answer callback.
    if (!Toolbox::isIPad()) {
        auto *editor = new TextEditor(text, {});
        editor->setIsEditable(false);
        editor->setIsMultiline(true);
        pushOn(m_host.navigationController(), editor);
        return;
    }
    QPointer<DetailsOpeners> guard(this);
    FVBaseNavigationController *navigation = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
        true, [guard](const QString &, const QString &) {
            if (guard)
                guard->m_screen->dismiss(true);
        });
    if (auto *container = dynamic_cast<PopoverWithTextFieldContainerViewController *>(navigation->topViewController())) {
        // The view is loaded before the text is set and the text view is asked for, because both
        // are used at once and not after the popover appears.
        container->loadViewIfNeeded();
        container->setText(text);
        if (platform::TextView *textView = container->textView())
            textView->setEditable(false);
    }
    m_host.presentEditor(navigation, rect);
}

void DetailsOpeners::openIMDB(const QString &imdbId)
{
    if (imdbId.isEmpty())
        return;
    // The IMDb application gets the first chance; the web page is the way out when the call
    // reports that the application was not opened.
    if (DetailsCollaborators::shared().openApplicationURL(DetailsConfiguration::imdbApplicationURL(imdbId)))
        return;
    presentBrowser(m_screen, DetailsConfiguration::imdbWebAddress(imdbId));
}

void DetailsOpeners::openWebSite(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    // "http://" only where no scheme is given; and only web pages open, never a local file or
    // a script the service's text might name.
    const QUrl given(trimmed, QUrl::StrictMode);
    // A parsed scheme alone does not prove that one was given: "host:8080/list" parses with the
    // scheme "host". As it lacks "://", it counts as having none and gets the prefix.
    const bool hasScheme = given.isValid() && !given.scheme().isEmpty() && trimmed.contains(QLatin1String("://"));
    const QUrl url = hasScheme ? given : QUrl(QStringLiteral("http://%1").arg(trimmed), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    presentBrowser(m_screen, url.toString());
}

void DetailsOpeners::openPerson(const QString &name)
{
    const Storyboard storyboard = Storyboard::mainForDevice();
    // The registry is asked first, so the storyboard is not told to create a person screen that
    // nobody registered.
    if (!m_host.allowSelectPersons() || !platform::Registry::shared().hasController(DetailsLinkedScreens::personDetails, storyboard.name()))
        return;
    auto *person = storyboard.instantiateViewController<platform::ViewController>(DetailsLinkedScreens::personDetails);
    // A controller of another type is still pushed, only without the name and permissions set
    // here. The ban on opening titles is handed on from the host, so it also holds on the person's
    // screen.
    if (auto *screen = dynamic_cast<PersonDetailsScreen *>(person)) {
        screen->setDontAllowOpenTitles(m_host.dontAllowOpenTitles());
        screen->setAllowSelectPersons(true);
        screen->setPersonName(name);
    }
    pushOn(m_host.navigationController(), person);
}

void DetailsOpeners::openDescriptionOrExtraFutures(const QString &title, const QString &text)
{
    // Unlike openTruncatedText this pushes the read-only editor on tablet and phone alike, and
    // gives it a title.
    auto *editor = new TextEditor(text, {});
    editor->setIsEditable(false);
    editor->setIsMultiline(true);
    editor->navigationItem()->setTitle(title);
    pushOn(m_host.navigationController(), editor);
}


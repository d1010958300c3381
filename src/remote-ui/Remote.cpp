/*
 * Shows the remote control screen: a pager of key pages that match the current target, with a side
 * menu on phones and extra bar buttons on tablets. A press on a key goes by the button's tag to
 * the shared key sender, and the end of the touch sends the release. Pages are built first; lock
 * state and theme come after, as both work on the buttons of the current pages. Notifications from
 * the tracker and the key sender keep the screen up to date, and physical keys are taken only
 * while the screen is visible and uncovered.
 */
#include "remote-ui/Remote.h"

#include "platform/foundation/Localization.h"
#include "platform/views/AttributedString.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/DelayedCalls.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "remote-ui/FVCustomButtonsCollectionViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/KeySender.h"
#include "remote-ui/RemoteKeyboardKeys.h"
#include "remote-ui/RemotePages.h"
#include "remote-ui/RemoteSettings.h"
#include "remote-ui/RemoteThemeKeys.h"
#include "settings/Toolbox.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/ThemeKeys.h"

#include <QApplication>
#include <QHash>
#include <QLatin1String>
#include <QWidget>
#include <QMarginsF>
#include <utility>

namespace {

FVRemoteDevicesTracker &remoteScreenTracker()
{
    return FVRemoteDevicesTracker::sharedTracker();
}

// Maps label tags to untranslated texts. The table is built once, so translation is left to
// setupButtonsAndLabels, which runs again for each new set of pages. A label whose tag is not
// listed keeps the text its page gave it.
const QHash<int, QString> &labelTexts()
{
    static const QHash<int, QString> texts = {
        {122, QStringLiteral("Rec TV")}, {123, QStringLiteral("Live TV")}, {124, QStringLiteral("Guide")},
        {125, QStringLiteral("Audio")}, {126, QStringLiteral("Subtitles")}, {127, QStringLiteral("Menu")},
        {128, QStringLiteral("Zoom")}, {129, QStringLiteral("Teletext")}, {131, QStringLiteral("TV")},
        {132, QStringLiteral("Music")}, {133, QStringLiteral("Pictures")}, {134, QStringLiteral("Movies")},
        {135, QStringLiteral("Video")}, {162, QStringLiteral("Ch/Page")}};
    return texts;
}

// The wide key's rounded rectangle also backs one-column keys (Info, DVD): drawn into their
// square, its corners were squeezed into ovals unless they keep their size.
platform::Image keyBackground(const QString &name)
{
    const platform::Image image = platform::Image::named(name);
    constexpr double corner = 14;
    // The prefix also matches the White and Pressed variants, such as
    // RemoteButtonBackgroundBigWhitePressed. The other backgrounds are returned without caps.
    return name.startsWith(QLatin1String("RemoteButtonBackgroundBig"))
               ? image.resizableWithCapInsets(QMarginsF(corner, corner, corner, corner))
               : image;
}

// Runs the key sender's press operation that the key table names for the tag.
void press(int tag)
{
    KeySender &sender = KeySender::sharedSender();
    const QString selector = KeySender::selectorNameForTag(tag);
    // Three names lead to operations of their own; for any other name the tag goes to keyPressed,
    // so an unknown or empty name still ends in an ordinary press.
    if (selector == QLatin1String("wmcPowerButtonPressed:"))
        sender.wmcPowerButtonPressed(tag);
    else if (selector == QLatin1String("wmcHomeButtonPressed:"))
        sender.wmcHomeButtonPressed(tag);
    else if (selector == QLatin1String("dunePowerButtonPressed:"))
        sender.dunePowerButtonPressed(tag);
    else
        sender.keyPressed(tag);
}

// Compares the exact class name, because a cast would also accept every subclass, buttons and
// labels included, and collect would then search inside them.
bool isPlainView(platform::View *view)
{
    return view && QLatin1String(view->metaObject()->className()) == QLatin1String("platform::View");
}

// Walks the view tree depth first and gathers the views of one type in subview order. A match is
// not searched further, and the walk enters only plain views and page containers, so the inner
// parts of other composite controls stay out of the result and are not restyled or retitled by
// mistake. A null view adds nothing.
template <typename T>
void collect(platform::View *view, QList<T *> &found)
{
    if (!view)
        return;
    for (platform::View *subview : view->subviews()) {
        if (auto *typed = qobject_cast<T *>(subview))
            found.append(typed);
        else if (isPlainView(subview) || subview->inherits("RemotePageContainer"))
            collect(subview, found);
    }
}

} // namespace

Remote::Remote(QObject *parent) : FVBaseViewController(parent)
{
    setTitle(platform::localized(QStringLiteral("Remote")));
}

Remote::~Remote() = default;

// The remote makes its pages from the registry by identifier, so they are registered together with
// it. The test for the identifier keeps a second call from registering the remote's own controller
// twice.
void Remote::registerScreens()
{
    RemotePages::registerPages();
    RemoteSettings::registerScreen();
    platform::Registry &registry = platform::Registry::shared();
    if (!registry.hasController(navigationIdentifier))
        registry.registerController(navigationIdentifier, [] { return new FVBaseNavigationController(new Remote); });
}

void Remote::loadView()
{
    auto *root = new platform::View;
    setView(root);
    m_pager = new platform::PageViewController(this);
    addChildViewController(m_pager);
    root->addSubview(m_pager->view());
}

// Sets up what the other methods rely on: the pager's data source, the bar items, the keyboard
// handler and the observers. The two branches create different members: m_menu and m_actionBBI on
// phones, m_connectionBBI and m_keyboardBBI on tablets. Code that runs on both has to test them
// before use, as closeMenu does below.
void Remote::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_delayed = new platform::DelayedCalls(this);
    m_pager->setDataSource(this);
    m_pager->setDelegate(this);
    m_pager->panGestureRecognizer()->setDelegate(this);
    const bool tablet = Toolbox::isIPad();

    m_signal = new platform::ImageView(platform::Image::named(QStringLiteral("RemoteSignalIcon"))
                                           .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    m_signal->setFrame(QRectF(0, 0, 18, 18));
    m_signal->setHidden(true);
    m_signalBBI = new platform::BarButtonItem(m_signal, this);
    m_mainMenuButton = new platform::BarButtonItem(platform::Image::named(QStringLiteral("NavigationMenuIcon")),
                                                   platform::BarButtonItem::Style::Plain,
                                                   [this](platform::BarButtonItem *) { menuButtonDidPress(); }, this);
    if (tablet) {
        m_connectionBBI = new platform::BarButtonItem(QString(), platform::BarButtonItem::Style::Plain,
                                                      [this](platform::BarButtonItem *) { connectionButtonDidPress(); }, this);
        m_keyboardBBI = new platform::BarButtonItem(platform::localized(QStringLiteral("Show Keyboard")),
                                                    platform::BarButtonItem::Style::Plain,
                                                    [this](platform::BarButtonItem *) { keyboardButtonDidPress(); }, this);
        navigationItem()->setRightBarButtonItems({m_connectionBBI, m_signalBBI});
    } else {
        m_actionBBI = new platform::BarButtonItem(
            platform::Image::named(QStringLiteral("RemoteConnectedIcon"))
                .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
            platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { m_menu->toggle(true); }, this);
        navigationItem()->setRightBarButtonItems({m_actionBBI, m_signalBBI});
        navigationItem()->setLeftBarButtonItems({m_mainMenuButton});

        RemoteMenu::Host menu;
        menu.statusDescription = [this] { return currentStatusDescription(); };
        menu.statusTint = [this] { return currentActionButtonTintColor(); };
        menu.isKeyboardAvailable = [this] { return isKeyboardAvailable(); };
        menu.themeColor = [this](const QString &key) { return screenThemeColor(key); };
        menu.connectionPressed = [this] { connectionButtonDidPress(); };
        menu.keyboardPressed = [this] { keyboardButtonDidPress(); };
        m_menu = std::make_unique<RemoteMenu>(view(), std::move(menu));
    }

    RemoteKeyboardKeys::Host keys;
    keys.takesKeys = [this] { return takesKeys(); };
    // The order of the tags sets the preference: the outer loop runs over them, so for {10, 110} a
    // button tagged 10 wins even if one tagged 110 comes earlier on the pages. Null means that
    // none of the tags is on a page.
    keys.button = [this](const QList<int> &tags) -> platform::Button * {
        const QList<platform::Button *> all = buttons();
        for (const int tag : tags)
            for (platform::Button *button : all)
                if (button->tag() == tag)
                    return button;
        return nullptr;
    };
    keys.menuIsOpen = [this] { return isMenuActive(); };
    keys.closeMenu = [this] {
        if (m_menu)
            m_menu->hide(true);
    };
    m_keys = new RemoteKeyboardKeys(std::move(keys), this);

    auto &center = platform::NotificationCenter::defaultCenter();
    if (tablet) {
        for (const QString &name : {platform::Keyboard::willShowNotification(), platform::Keyboard::willHideNotification()})
            m_tokens.append(center.addObserver(name, nullptr, [this](const platform::Notification &) { updateUI(); }));
    }
    m_tokens.append(center.addObserver(KeySender::remoteWillSendKeyNotification, nullptr,
                                       [this](const platform::Notification &) { remoteWillSendKey(); }));
    m_tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteServerDidChangeNotification, nullptr,
                                       [this](const platform::Notification &) { serversDidChange(); }));
    m_tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteStatusDidChangeNotification, nullptr,
                                       [this](const platform::Notification &) { statusDidChange(); }));
    m_tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteActionDidStartNotification, nullptr,
                                       [this](const platform::Notification &n) { remoteActionDidStart(n.userInfo); }));
    m_tokens.append(center.addObserver(FVRemoteDevicesTracker::remoteActionDidStopNotification, nullptr,
                                       [this](const platform::Notification &) { remoteActionDidStop(); }));
    // The pages have to exist first: locking and theming both walk the buttons of m_pages, and on
    // an empty list they would leave the keys untouched.
    updatePageViewControllersAnimated(false);
    updateButtonsLock();
    updateUI();
    applicationThemeDidChange();
}

void Remote::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    m_pager->view()->setFrame(bounds);
    if (m_menu)
        m_menu->layout(bounds);
}

void Remote::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    setReloadingEnabled(true);
}

void Remote::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::remote);
    // The window is looked up here because the view is on screen by now; detach in
    // viewWillDisappear is the counterpart. m_keys comes from viewDidLoad.
    m_keys->attach(platform::Window::windowOf(view()));
    chooseTargetIfNeeded();
}

void Remote::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    m_keys->detach();
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
    setReloadingEnabled(false);
}

// Decides whether a physical key belongs to the remote. The simple tests come first: view loaded
// and visible, no presented controller, a window. Then a hit test at the screen's middle detects
// an overlay, and the last loop climbs from the focused widget through its parents, because the
// focus can sit on an inner part of a text editor. Any failed test means the remote does not take
// the key.
bool Remote::takesKeys()
{
    if (!isViewLoaded() || !view()->isVisible() || presentedViewController())
        return false;
    platform::Window *window = platform::Window::windowOf(view());
    if (!window)
        return false;
    // What a click on the screen's middle reaches: a sheet or the side menu's shield lies over it.
    platform::View *hit = window->hitTest(view()->convertPointTo(view()->bounds().center(), window));
    if (!hit || (hit != view() && !view()->isAncestorOf(hit)))
        return false;
    // A text field keeps Return and Escape for itself.
    for (QWidget *focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        if (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit"))
            return false;
    return true;
}

// --- Pages ---------------------------------------------------------------------------------------

void Remote::updatePageViewControllersAnimated(bool animated)
{
    // Without a current target the old pages stay in place but stop reacting to touches. With one,
    // the whole set is made anew from the target's kind, its configuration and its custom buttons,
    // and both indexes go back to the first page.
    const std::optional<RemoteModel> server = remoteScreenTracker().currentServer();
    if (!server) {
        m_pager->view()->setUserInteractionEnabled(false);
        return;
    }
    m_pager->view()->setUserInteractionEnabled(true);
    const bool tablet = Toolbox::isIPad();
    const QString storyboard = tablet ? RemotePages::tabletStoryboard : RemotePages::phoneStoryboard;
    QStringList identifiers;
    if (server->isMediaCenter()) {
        identifiers << RemotePages::wmcFirst;
        if (!tablet)
            identifiers << RemotePages::wmcSecond;
    } else if (server->isDune()) {
        // On a phone, configurations 0 and 1 give two pages and 2 gives just the first medium
        // page; a tablet gets one page for each of the three. Other values give no standard page,
        // so only a custom page could be shown.
        switch (server->duneRemoteConfigurationType()) {
        case 0:
            identifiers << RemotePages::duneFirst;
            if (!tablet)
                identifiers << RemotePages::duneSecond;
            break;
        case 1:
            identifiers << RemotePages::duneFirstMedium;
            if (!tablet)
                identifiers << RemotePages::duneSecondMedium;
            break;
        case 2:
            identifiers << (tablet ? RemotePages::duneFirstSimple : RemotePages::duneFirstMedium);
            break;
        default:
            break;
        }
    }
    QList<platform::ViewController *> pages;
    for (const QString &identifier : std::as_const(identifiers))
        if (platform::ViewController *page = platform::Registry::shared().makeController(identifier, storyboard))
            pages.append(page);
    // The custom page has to be added last, because customButtonsViewController looks for it only
    // at the end of m_pages.
    if (server->customButtons() && !server->customButtons()->isEmpty()) {
        if (auto *custom = platform::Registry::shared().make<FVCustomButtonsCollectionViewController>(
                RemotePages::customButtons, storyboard)) {
            custom->setCustomButtons(*server->customButtons());
            pages.append(custom);
        }
    }
    // The old pages are kept aside until the pager has been given the new ones; deleting them
    // sooner would leave it showing a page that is gone. deleteLater also puts the deletion off
    // until control returns to the event loop, in case a key on an old page led here.
    const QList<platform::ViewController *> old = m_pages;
    m_pages = pages;
    for (platform::ViewController *page : pages)
        page->setParent(this);
    m_nextIndex = 0;
    m_currentIndex = 0;
    // Reads m_pages, so it has to follow the assignment above. It sets texts and actions only; the
    // new pages get their lock state and colours from updateButtonsLock and
    // applicationThemeDidChange.
    setupButtonsAndLabels();
    m_pager->setViewControllers(pages.isEmpty() ? QList<platform::ViewController *>{} : QList{pages.first()},
                                platform::PageViewController::Direction::Forward, animated);
    for (platform::ViewController *page : old)
        page->deleteLater();
}

platform::ViewController *Remote::viewControllerBefore(platform::PageViewController *, platform::ViewController *page)
{
    const qsizetype index = m_pages.indexOf(page);
    return index > 0 ? m_pages.at(index - 1) : nullptr;
}

platform::ViewController *Remote::viewControllerAfter(platform::PageViewController *, platform::ViewController *page)
{
    const qsizetype index = m_pages.indexOf(page);
    // The lower bound matters: for an unknown page the index is -1, and -1 + 1 = 0 would otherwise
    // pass as the first page.
    return index >= 0 && index + 1 < m_pages.size() ? m_pages.at(index + 1) : nullptr;
}

void Remote::willTransitionTo(platform::PageViewController *, platform::ViewController *page)
{
    // Only a note of where the swipe is heading; didFinishAnimating makes it current if the swipe
    // completes, so one that is let go halfway leaves m_currentIndex alone.
    m_nextIndex = int(m_pages.indexOf(page));
}

void Remote::didFinishAnimating(platform::PageViewController *, bool, platform::ViewController *, bool completed)
{
    if (completed)
        m_currentIndex = m_nextIndex;
}

FVCustomButtonsCollectionViewController *Remote::customButtonsViewController() const
{
    return m_pages.isEmpty() ? nullptr : qobject_cast<FVCustomButtonsCollectionViewController *>(m_pages.last());
}

QList<platform::Button *> Remote::buttonsInView(platform::View *view)
{
    QList<platform::Button *> found;
    collect(view, found);
    return found;
}

QList<platform::Label *> Remote::labelsInView(platform::View *view)
{
    QList<platform::Label *> found;
    collect(view, found);
    return found;
}

QList<platform::ImageView *> Remote::imageViewsInView(platform::View *view)
{
    QList<platform::ImageView *> found;
    collect(view, found);
    return found;
}

// Covers the pages that are not visible too, so they are already right when swiped in. The custom
// page is left out because it is refreshed through its own reload.
QList<platform::Button *> Remote::buttons() const
{
    QList<platform::Button *> all;
    for (platform::ViewController *page : m_pages)
        if (page != customButtonsViewController())
            all += buttonsInView(page->view());
    return all;
}

QList<platform::Label *> Remote::labels() const
{
    QList<platform::Label *> all;
    for (platform::ViewController *page : m_pages)
        if (page != customButtonsViewController())
            all += labelsInView(page->view());
    return all;
}

void Remote::setupButtonsAndLabels()
{
    for (platform::Label *label : labels())
        if (labelTexts().contains(label->tag()))
            label->setText(platform::localized(labelTexts().value(label->tag())));
    for (platform::Button *button : buttons()) {
        // Clears earlier handlers so that setting up the same button again does not send each key
        // twice.
        button->removeAllActions();
        button->addAction(platform::Control::TouchDown, [](platform::Control *control) { press(control->tag()); });
        // Three ways for a touch to end are covered; if one were missing, a key pressed on
        // TouchDown could stay without its keyReleased.
        button->addAction(platform::Control::TouchUpInside | platform::Control::TouchUpOutside | platform::Control::TouchCancel,
                          [](platform::Control *control) { KeySender::sharedSender().keyReleased(control->tag()); });
        if (button->tag() == 53)
            button->setTitle(platform::localized(QStringLiteral("Enter")).toUpper());
        else if (button->tag() == 52)
            button->setTitle(platform::localized(QStringLiteral("Clear")).toUpper());
    }
}

void Remote::updateButtonsLock()
{
    for (platform::Button *button : buttons())
        button->setEnabled(KeySender::isKeyEnabled(button->tag()));
    if (FVCustomButtonsCollectionViewController *custom = customButtonsViewController())
        custom->reload();
}

// --- Theme --------------------------------------------------------------------------------------

QString Remote::imageTheme() const
{
    return applicationTheme() == ThemeKey::BlackTheme ? QString() : QStringLiteral("White");
}

// Builds the name as base, then Small, White and Pressed as they apply. Tag 11 pressed on a small
// phone in a non-black theme gives RemoteButtonBackgroundOkUpSmallWhitePressed. Tag 115 in that
// theme, not pressed, gives RemoteButtonBackgroundTopLeftWhite on a tablet and
// RemoteButtonBackgroundWhite on a phone. Only the bases passed to sized take the Small part; the
// other cases ignore that flag, and an unlisted tag gets the standard background.
QString Remote::backgroundImageNameForTag(int tag, bool pressed, bool tablet, bool small, const QString &theme)
{
    const QString t = theme == ThemeKey::BlackTheme ? QString() : QStringLiteral("White");
    const QString p = pressed ? QStringLiteral("Pressed") : QString();
    const QString s = small ? QStringLiteral("Small") : QString();
    // The stated return type forces a finished QString; with Qt's string builder turned on, the
    // lambda would otherwise return an expression object that refers to its operands.
    const auto plain = [&](const QString &base) -> QString { return base + t + p; };
    const auto sized = [&](const QString &base) -> QString { return base + s + t + p; };
    switch (tag) {
    case 9: case 15: case 16: case 21: case 180: case 181: case 182:
        return plain(QStringLiteral("RemoteButtonBackgroundBig"));
    case 10: case 110: return sized(QStringLiteral("RemoteButtonBackgroundOkCentral"));
    case 11: case 111: return sized(QStringLiteral("RemoteButtonBackgroundOkUp"));
    case 12: case 112: return sized(QStringLiteral("RemoteButtonBackgroundOkRight"));
    case 13: case 113: return sized(QStringLiteral("RemoteButtonBackgroundOkDown"));
    case 14: case 114: return sized(QStringLiteral("RemoteButtonBackgroundOkLeft"));
    case 20: return sized(QStringLiteral("RemoteButtonBackgroundStart"));
    case 31: return plain(QStringLiteral("RemoteButtonBackgroundPurple"));
    case 32: case 150: return plain(QStringLiteral("RemoteButtonBackgroundRed"));
    case 33: case 151: return plain(QStringLiteral("RemoteButtonBackgroundBlue"));
    case 34: case 152: return plain(QStringLiteral("RemoteButtonBackgroundGreen"));
    case 35: case 153: return plain(QStringLiteral("RemoteButtonBackgroundYellow"));
    case 115: return plain(tablet ? QStringLiteral("RemoteButtonBackgroundTopLeft") : QStringLiteral("RemoteButtonBackground"));
    case 116: return plain(tablet ? QStringLiteral("RemoteButtonBackgroundTopRight") : QStringLiteral("RemoteButtonBackground"));
    case 117: return plain(tablet ? QStringLiteral("RemoteButtonBackgroundBottomRight") : QStringLiteral("RemoteButtonBackground"));
    case 118: return plain(tablet ? QStringLiteral("RemoteButtonBackgroundBottomLeft") : QStringLiteral("RemoteButtonBackground"));
    case 183: return plain(QStringLiteral("RemoteButtonBackgroundPower"));
    default: return plain(QStringLiteral("RemoteButtonBackground"));
    }
}

// Repaints what depends on the theme and can be run repeatedly. It walks the current pages, so it
// has to run again after new ones are made. Before the view is loaded it stops early, and
// viewDidLoad calls it at its end to catch up.
void Remote::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    const QColor tint = screenThemeColor(ThemeKey::MainTintColor);
    QColor faded = tint;
    faded.setAlphaF(0.5);
    const bool tablet = Toolbox::isIPad();
    const bool small = !tablet && Toolbox::isIPhone4Model();
    const QString theme = applicationTheme();
    view()->setBackgroundColor(background);
    if (m_signal)
        m_signal->setTintColor(tint);
    for (platform::ViewController *page : std::as_const(m_pages))
        page->view()->setBackgroundColor(background);
    for (platform::Button *button : buttons()) {
        const int tag = button->tag();
        button->setTintColor(tint);
        if (isDuneNumbersPadButton(tag)) {
            // The attributed titles are built from the normal title, so that title has to be set
            // before the theme is applied; setupButtonsAndLabels does so when the pages are made.
            const QString title = button->titleForState(platform::Control::Normal);
            const auto coloured = [&](const QColor &colour) {
                platform::AttributedString text(title);
                text.setColor(colour);
                return text;
            };
            button->setAttributedTitle(coloured(tint), platform::Control::Normal);
            button->setAttributedTitle(coloured(faded), platform::Control::Highlighted);
            button->setAttributedTitle(coloured(faded), platform::Control::Disabled);
        } else {
            button->setTitleColor(tint, platform::Control::Normal);
            button->setTitleColor(faded, platform::Control::Highlighted);
            button->setTitleColor(faded, platform::Control::Disabled);
        }
        button->setBackgroundImage(keyBackground(backgroundImageNameForTag(tag, false, tablet, small, theme)),
                                   platform::Control::Normal);
        button->setBackgroundImage(keyBackground(backgroundImageNameForTag(tag, true, tablet, small, theme)),
                                   platform::Control::Highlighted);
        // The normal icon is a template that takes the tint; the pressed one is loaded without
        // that mode. For tag 20 on a small phone the names are RemoteIconStartSmall and
        // RemoteIconStartSmallPressed, while tags 8 and 183 share RemoteIconPower.
        if (tag == 8 || tag == 20 || tag == 183) {
            const QString base = tag == 20 ? QStringLiteral("RemoteIconStart") + (small ? QStringLiteral("Small") : QString())
                                           : QStringLiteral("RemoteIconPower");
            button->setImage(platform::Image::named(base).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
                             platform::Control::Normal);
            button->setImage(platform::Image::named(base + QStringLiteral("Pressed")), platform::Control::Highlighted);
        }
    }
    for (platform::Label *label : labels())
        label->setTextColor(screenThemeColor(RemoteThemeKey::TextColor));
    for (platform::ViewController *page : std::as_const(m_pages)) {
        if (page == customButtonsViewController())
            continue;
        for (platform::ImageView *image : imageViewsInView(page->view())) {
            // The image's tag says which part of the theme applies. For 1000 on a small phone in a
            // non-black theme the name comes out as RemoteButtonBackgroundOkSmallWhite.
            if (image->tag() == 1000)
                image->setImage(platform::Image::named(QStringLiteral("RemoteButtonBackgroundOk")
                                                       + (small ? QStringLiteral("Small") : QString()) + imageTheme()));
            if (image->tag() == 1001 || image->tag() == 1002)
                image->setBackgroundColor(screenThemeColor(RemoteThemeKey::SeparatorTintColor));
            if (image->tag() == 1003)
                image->setTintColor(screenThemeColor(RemoteThemeKey::TextColor));
        }
    }
    // The loops over buttons, labels and images leave this page out, so reload has to bring its
    // content up to date.
    if (FVCustomButtonsCollectionViewController *custom = customButtonsViewController()) {
        custom->view()->setBackgroundColor(background);
        custom->reload();
    }
    // Null on tablets, where viewDidLoad makes no side menu.
    if (m_menu)
        m_menu->applyTheme();
}

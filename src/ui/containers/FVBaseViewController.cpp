/*
 * Themes a screen's view along with the table and collection view registered with it, and works
 * out the size its popover should take. A changed own theme name and the observer both lead to
 * applicationThemeDidChange(). Colours and status bar style are looked up through
 * applicationTheme(), so an own theme outranks the application's.
 */
#include "ui/containers/FVBaseViewController.h"

#include "platform/foundation/Device.h"
#include "platform/views/CollectionView.h"
#include "platform/views/TableView.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/theme/ThemedColors.h"

FVBaseViewController::FVBaseViewController(QObject *parent) : platform::ViewController(parent) {}

QString FVBaseViewController::applicationTheme() const
{
    return m_theme.isEmpty() ? FVThemeManager::currentTheme() : m_theme;
}

void FVBaseViewController::setApplicationTheme(const QString &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    // Without a loaded view the name is only kept, and the next theme application picks it up.
    if (isViewLoaded())
        applicationThemeDidChange();
}

QColor FVBaseViewController::screenThemeColor(const QString &key) const
{
    return FVThemeManager::sharedManager().colorForKey(key, applicationTheme());
}

void FVBaseViewController::applyScreenBackground()
{
    const QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    view()->setBackgroundColor(background);
    // The pointer clears itself when the table is destroyed, so this test also covers a table that
    // has gone.
    if (m_tableView)
        m_tableView->setBackgroundColor(background);
}

FVThemeManager::StatusBarStyle FVBaseViewController::preferredStatusBarStyle() const
{
    return FVThemeManager::sharedManager().statusBarStyleForTheme(applicationTheme());
}

QSizeF FVBaseViewController::preferredContentSize()
{
    const QSizeF size = platform::ViewController::preferredContentSize();
    if (!platform::Device::isPad() || !m_computeSize)
        return size;
    double height = size.height();
    if (m_tableView) {
        m_tableView->layoutIfNeeded();
        const double content = m_tableView->contentSize().height();
        // With a minimum of 200, content of 150 gives 200 and content of 480 gives 480. Without a
        // table the set height stands and the minimum plays no part.
        height = content > m_minHeight ? content : m_minHeight;
    }
    return QSizeF(size.width() <= 0 ? 320 : size.width(), height);
}

void FVBaseViewController::applicationThemeDidChange()
{
    const QString theme = applicationTheme();
    ThemedColors::apply(view(), ThemeKey::MainBackgroundColor, theme);
    if (m_tableView)
        ThemedColors::themeTable(m_tableView, theme);
    if (m_collectionView)
        ThemedColors::themeCollection(m_collectionView, theme);
    ThemedColors::themePopover(this, theme);
}

void FVBaseViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_themeObserver.start([this] { applicationThemeDidChange(); });
}


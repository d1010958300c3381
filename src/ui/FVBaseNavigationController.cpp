/*
 * Paints the navigation bar and toolbar in the theme's colours and keeps a thin line under the
 * bar. Construction settles the rotation settings by device; viewDidLoad then starts the theme
 * observer and paints for the first time. Later theme changes, and a new theme set on a loaded
 * view, run the same applicationThemeDidChange.
 */
#include "ui/FVBaseNavigationController.h"

#include "app/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/Toolbar.h"

FVBaseNavigationController::FVBaseNavigationController(platform::ViewController *root, QObject *parent)
    : platform::NavigationController(root, parent)
{
    initialSetup();
}

void FVBaseNavigationController::initialSetup()
{
    m_autorotateEnabled = platform::Device::isPad();
    m_autorotateOrientations = m_autorotateEnabled ? OrientationAll : OrientationPortrait;
}

QString FVBaseNavigationController::applicationTheme() const
{
    // An empty own theme means following the application's current one.
    return m_theme.isEmpty() ? FVThemeManager::currentTheme() : m_theme;
}

void FVBaseNavigationController::setApplicationTheme(const QString &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    // Before the view is loaded the theme is just stored; viewDidLoad paints with it later.
    if (isViewLoaded())
        applicationThemeDidChange();
}

void FVBaseNavigationController::removeShadowLine()
{
    // The line is made on the first painting, so before that there is nothing to hide.
    if (m_shadowLine)
        m_shadowLine->setHidden(true);
}

void FVBaseNavigationController::applicationThemeDidChange()
{
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    platform::NavigationBar *bar = navigationBar();
    const QColor tint = themes.colorForKey(QStringLiteral("kFVMainTintColor"), theme);
    // An invalid colour is skipped, here and below, so the bar keeps what it had.
    if (tint.isValid())
        bar->setTintColor(tint);
    const QColor title = themes.colorForKey(QStringLiteral("kFVMainTitleColor"), theme);
    if (title.isValid())
        bar->setTitleTextAttributes(platform::Label::systemFont(17, true), title);
    const QColor background = themes.colorForKey(QStringLiteral("kFVAdditionalMainBackgroundColor"), theme);
    if (background.isValid()) {
        bar->setBarTintColor(background);
        toolbar()->setBackgroundColor(background);
    }
    // The bar has no shadow image of its own: a one-point line along its bottom stands in.
    if (!m_shadowLine) {
        m_shadowLine = new platform::View();
        bar->addSubview(m_shadowLine);
        m_shadowLine->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleTopMargin);
    }
    // A bar 44 high puts the line at y 43; the flexible top margin keeps it at the bottom when the
    // bar is resized.
    m_shadowLine->setFrame(QRectF(0, bar->bounds().height() - 1, bar->bounds().width(), 1));
    m_shadowLine->setBackgroundColor(themes.colorForKey(QStringLiteral("kFVLineShadowColor"), theme));
    m_shadowLine->setHidden(false);
}

void FVBaseNavigationController::viewDidLoad()
{
    platform::NavigationController::viewDidLoad();
    m_themeObserver.start([this] { applicationThemeDidChange(); });
    applicationThemeDidChange();
}

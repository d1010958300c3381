/*
 * Supplies the table view that a subclass fills, and themes it together with its popover. Loading
 * creates the table in the style given at construction and connects it to the subclass; the theme
 * observer starts once the view has loaded. With size computing on, a tablet screen gives the
 * table's content height as its preferred height and announces the size again when the content
 * size changes.
 */
#include "ui/containers/FVBaseTableViewController.h"

#include "platform/foundation/Device.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/theme/ThemedColors.h"

FVBaseTableViewController::FVBaseTableViewController(platform::TableView::Style style, QObject *parent)
    : platform::ViewController(parent), m_style(style)
{
}

platform::TableView *FVBaseTableViewController::tableView()
{
    return static_cast<platform::TableView *>(view());
}

QString FVBaseTableViewController::applicationTheme() const
{
    return m_theme.isEmpty() ? FVThemeManager::currentTheme() : m_theme;
}

FVThemeManager::StatusBarStyle FVBaseTableViewController::preferredStatusBarStyle() const
{
    return FVThemeManager::sharedManager().statusBarStyleForTheme(applicationTheme());
}

QSizeF FVBaseTableViewController::preferredContentSize()
{
    const QSizeF size = platform::ViewController::preferredContentSize();
    if (!platform::Device::isPad() || !m_computeSize)
        return size;
    // Without this, rows not yet laid out could be missing from the content height read below.
    tableView()->layoutIfNeeded();
    return QSizeF(size.width() <= 0 ? 320 : size.width(), tableView()->contentSize().height());
}

void FVBaseTableViewController::applicationThemeDidChange()
{
    ThemedColors::themeTable(tableView(), applicationTheme());
    ThemedColors::themePopover(this, applicationTheme());
}

void FVBaseTableViewController::loadView()
{
    auto *table = new platform::TableView(m_style);
    // The computed size is the table's content height: a popover showing the screen follows it
    // as rows come and go. Queued, since the table's content size changes inside its layout.
    connect(table, &platform::ScrollView::contentSizeChanged, this, [this] {
        // Tested on delivery, not on connection, so switching computing on after the view has
        // loaded still takes effect.
        if (m_computeSize && platform::Device::isPad())
            Q_EMIT preferredContentSizeChanged(preferredContentSize());
    }, Qt::QueuedConnection);
    // The base implements neither interface, so the cast succeeds only for a subclass that does;
    // otherwise the table stays unconnected.
    if (auto *source = dynamic_cast<platform::TableViewDataSource *>(this))
        table->setDataSource(source);
    if (auto *delegate = dynamic_cast<platform::TableViewDelegate *>(this))
        table->setDelegate(delegate);
    setView(table);
}

void FVBaseTableViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_themeObserver.start([this] { applicationThemeDidChange(); });
}


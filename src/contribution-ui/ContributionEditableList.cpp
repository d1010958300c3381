/*
 * Builds and drives the parts the list editors have in common, as free functions that work on the
 * screen or table passed in and keep no state of their own. The root view, cell registration and
 * toolbar items are set up once; willAppear and setToolbarShown belong to the screen's coming and
 * going. The toolbar is shown and hidden on the navigation controller, so a screen that shows it
 * must also hide it when it leaves.
 */
#include "contribution-ui/ContributionEditableList.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace ContributionEditableList {

platform::View *makeRootWithTable(platform::TableView *&table, platform::TableViewDataSource *dataSource,
                                  platform::TableViewDelegate *delegate, double estimatedRowHeight,
                                  const std::function<void(platform::TableView *)> &registerCells)
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    table = new platform::TableView(root->bounds(), platform::TableView::Style::Plain);
    // The frame is just the screen size at this moment; the flexible width and height let the
    // table follow its root when that is resized.
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setRowHeight(platform::TableView::automaticDimension);
    table->setEstimatedRowHeight(estimatedRowHeight);
    // Taps must still open a row although the table stays in editing mode.
    table->setAllowsSelectionDuringEditing(true);
    registerCells(table);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    root->addSubview(table);
    return root;
}

void registerCellForBothThemes(platform::TableView *table, const std::function<platform::TableViewCell *()> &factory)
{
    // Cells are dequeued under the identifier of the current theme. With both identifiers
    // registered, a theme change needs no new registration.
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
        table->registerCell(themes.identifierForKey(ThemeKey::CellIdentifier, theme), factory);
}

ToolbarItems setupToolbarItems(platform::ViewController *screen, std::function<void()> add, std::function<void()> reset)
{
    using platform::BarButtonItem;
    ToolbarItems items;
    items.add = new BarButtonItem(platform::localized(QStringLiteral("Add")), BarButtonItem::Style::Done,
                                  [add](BarButtonItem *) { add(); }, screen);
    // The flexible space pushes the two buttons to opposite ends of the toolbar.
    auto *space = new BarButtonItem(BarButtonItem::SystemItem::FlexibleSpace, {}, screen);
    items.resetAllValues = new BarButtonItem(platform::localized(QStringLiteral("Reset all values")), BarButtonItem::Style::Done,
                                             [reset](BarButtonItem *) { reset(); }, screen);
    screen->setToolbarItems({items.add, space, items.resetAllValues});
    return items;
}

void setToolbarShown(platform::ViewController *screen, bool shown, bool animated)
{
    if (platform::NavigationController *navigation = screen->navigationController())
        navigation->setToolbarHidden(!shown, animated);
}

void willAppear(platform::ViewController *screen, platform::TableView *table, bool animated)
{
    // A row tapped to open its editor is still selected when the user comes back, so the selection
    // is cleared here.
    const platform::IndexPath selected = table->indexPathForSelectedRow();
    if (selected.isValid())
        table->deselectRowAtIndexPath(selected, animated);
    setToolbarShown(screen, true, animated);
    table->setEditing(true);
}

QString trimmedBlanks(const QString &text)
{
    // Just these two characters count as blanks. For example, " \tDisc 1\n " gives "Disc 1\n": the
    // last space goes, then the line break stops the loop.
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    // The bound is start, not zero, so a text of blanks alone ends with start equal to end and
    // gives an empty result.
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

void failWrongIndexPath(const QObject *screen, const platform::IndexPath &indexPath)
{
    QString description;
    // The temporary QDebug ends with this statement, so its text is complete in description before
    // qFatal reads it.
    QDebug(&description).nospace() << screen;
    qFatal("%s - tableView(_:commit:forRowAt:): wrong indexPath: %s.", qPrintable(description), qPrintable(indexPath.toString()));
}

} // namespace ContributionEditableList

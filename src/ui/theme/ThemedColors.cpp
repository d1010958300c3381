/*
 * Colours tables, collections and popovers from a named theme. Each colour is looked up in the
 * shared FVThemeManager and set only when valid, so views keep what they had where the theme has a
 * gap.
 */
#include "ui/theme/ThemedColors.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/views/CollectionView.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"
#include "ui/theme/ThemeKeys.h"

namespace {

QColor color(const QString &key, const QString &theme)
{
    return FVThemeManager::sharedManager().colorForKey(key, theme);
}

void setTint(platform::View *view, const QColor &tint)
{
    if (tint.isValid())
        view->setTintColor(tint);
}

} // namespace

// A null view is accepted here and nothing is set.
void ThemedColors::apply(platform::View *view, const QString &backgroundKey, const QString &theme)
{
    const QColor background = FVThemeManager::sharedManager().colorForKey(backgroundKey, theme);
    if (view && background.isValid())
        view->setBackgroundColor(background);
}

// The table must not be null: the tint, separator and reload steps use it directly, and only apply
// checks its view.
void ThemedColors::themeTable(platform::TableView *tableView, const QString &theme)
{
    setTint(tableView, color(ThemeKey::MainTintColor, theme));
    apply(tableView, ThemeKey::MainBackgroundColor, theme);
    const QColor separator = color(ThemeKey::LineSeparatorColor, theme);
    if (separator.isValid())
        tableView->setSeparatorColor(separator);
    tableView->reloadData();
}

void ThemedColors::themeCollection(platform::CollectionView *collectionView, const QString &theme)
{
    setTint(collectionView, color(ThemeKey::MainTintColor, theme));
    apply(collectionView, ThemeKey::MainBackgroundColor, theme);
    collectionView->reloadData();
}

// A null controller, or one without a popover, is left alone. A valid background colour on the
// popover serves as the sign that a fill was chosen for it; only then is it replaced by the
// theme's.
void ThemedColors::themePopover(platform::ViewController *controller, const QString &theme)
{
    platform::PopoverPresentation *popover = controller ? controller->popoverPresentationController() : nullptr;
    if (!popover || !popover->backgroundColor().isValid())
        return;
    const QColor fill = color(ThemeKey::PopoverControllerBackgroundColor, theme);
    if (fill.isValid())
        popover->setBackgroundColor(fill);
}

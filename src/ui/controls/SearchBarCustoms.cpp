#include "ui/controls/SearchBarCustoms.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TextField.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QString>

void SearchBarCustoms::addTransparency(platform::SearchBar *bar)
{
    bar->setBackgroundColor(Qt::transparent);
}

void SearchBarCustoms::enableCancelButton(platform::SearchBar *bar)
{
    // Our bar holds Cancel directly, not inside one content view: look at each subview itself
    // before its own subviews, and no deeper.
    for (platform::View *sub : bar->subviews()) {
        QList<platform::View *> candidates{sub};
        candidates += sub->subviews();
        for (platform::View *inner : candidates) {
            if (auto *button = qobject_cast<platform::Button *>(inner)) {
                button->setEnabled(true);
                return;
            }
        }
    }
}

platform::SearchBar *SearchBarCustoms::makeTitleSearchBar(double width, platform::SearchBarDelegate *delegate,
                                                         platform::View **container)
{
    auto *box = new platform::View(QRectF(0, 0, width, platform::SearchBar::height));
    box->setBackgroundColor(Qt::transparent);
    auto *bar = new platform::SearchBar(box);
    bar->setFrame(box->bounds());
    bar->setAutoresizingMask(platform::View::FlexibleWidth);
    bar->setDelegate(delegate);
    bar->setShowsCancelButton(true);
    bar->cancelButton()->setTitle(platform::localized(QStringLiteral("Cancel")));
    bar->cancelButton()->setTitleFont(NamedFonts::tableViewTitleFont());
    bar->setPlaceholder(platform::localized(QStringLiteral("Search")));
    addTransparency(bar);
    applyTheme(bar);
    *container = box;
    return bar;
}

void SearchBarCustoms::applyTheme(platform::SearchBar *bar)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QColor field = themes.colorForKey(ThemeKey::TextViewBackgroundColor);
    if (field.isValid())
        bar->textField()->setBackgroundColor(field);
    // Qt's own placeholder grey is made for a light field: on the dark theme's field it hardly
    // showed.
    bar->textField()->setPlaceholderColor(themes.colorForKey(ThemeKey::PlaceholderTextColor));
}

void SearchBarCustoms::showTitleSearchBar(platform::NavigationItem *item, platform::SearchBar *bar, platform::View *container)
{
    bar->layoutIfNeeded();
    // The buttons go first: the bar fits a title view into the room between them, and the
    // field kept that narrow place once they were gone.
    item->setTitle({});
    item->setRightBarButtonItems({});
    item->setLeftBarButtonItems({});
    item->setTitleView(container);
    bar->textField()->becomeFirstResponder();
}

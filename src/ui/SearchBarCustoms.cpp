#include "ui/SearchBarCustoms.h"

#include "platform/views/Button.h"
#include "platform/views/SearchBar.h"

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

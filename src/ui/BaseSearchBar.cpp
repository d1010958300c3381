/*
 * Gives a new search bar's text field the theme's main tint once, at construction; an invalid
 * colour leaves the default.
 */
#include "ui/BaseSearchBar.h"

#include "ui/FVThemeManager.h"
#include "platform/views/TextField.h"

BaseSearchBar::BaseSearchBar(QWidget *parent) : platform::SearchBar(parent)
{
    const QColor tint = FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainTintColor"));
    if (tint.isValid() && textField())
        textField()->setTintColor(tint);
}

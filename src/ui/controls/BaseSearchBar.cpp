/*
 * Applies the theme's main tint once, at construction; without a valid colour or a text field the
 * default stays.
 */
#include "ui/controls/BaseSearchBar.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/views/TextField.h"
#include "ui/theme/ThemeKeys.h"

BaseSearchBar::BaseSearchBar(QWidget *parent) : platform::SearchBar(parent)
{
    const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
    if (tint.isValid() && textField())
        textField()->setTintColor(tint);
}

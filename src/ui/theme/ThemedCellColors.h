#pragma once

#include "ui/theme/FVThemeManager.h"
#include "platform/views/View.h"
#include "ui/theme/ThemeKeys.h"

// Background and selected background of a themed row or item. The selected background is a
// plain view tagged 1000; one with another tag (from elsewhere) is replaced, and a theme
// without the selected colour leaves the selected background as it is.
class ThemedCellColors {
public:
    static constexpr int selectedBackgroundTag = 1000;

    template <typename Cell>
    static void apply(Cell &cell, const QString &theme)
    {
        auto &themes = FVThemeManager::sharedManager();
        const QColor background = themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme);
        if (background.isValid())
            cell.setBackgroundColor(background);
        const QColor selected = themes.colorForKey(ThemeKey::TableViewCellSelectedBackgroundColor, theme);
        if (!selected.isValid())
            return;
        platform::View *view = cell.selectedBackgroundView();
        if (!view || view->tag() != selectedBackgroundTag) {
            view = new platform::View();
            view->setTag(selectedBackgroundTag);
            cell.setSelectedBackgroundView(view);
        }
        view->setBackgroundColor(selected);
    }
};

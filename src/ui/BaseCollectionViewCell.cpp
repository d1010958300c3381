/*
 * Colours the cell by its own theme if set, otherwise the current one, otherwise black.
 */
#include "ui/BaseCollectionViewCell.h"

#include "ui/FVThemeManager.h"
#include "ui/ThemedCellColors.h"

BaseCollectionViewCell::BaseCollectionViewCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    // A subclass override cannot run from here, so a subclass with more to colour must do so
    // itself.
    BaseCollectionViewCell::applyTheme();
}

QString BaseCollectionViewCell::themeInEffect() const
{
    if (!m_theme.isEmpty())
        return m_theme;
    const QString current = FVThemeManager::currentTheme();
    return current.isEmpty() ? FVThemeManager::blackTheme : current;
}

void BaseCollectionViewCell::applyTheme()
{
    ThemedCellColors::apply(*this, themeInEffect());
}

/*
 * Picks the cell's theme by falling back from its own to the current to the black one, and colours
 * the cell with the result.
 */
#include "ui/cells/BaseCollectionViewCell.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemedCellColors.h"

BaseCollectionViewCell::BaseCollectionViewCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    // A virtual call cannot reach a subclass from here, so subclasses must colour their own views.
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

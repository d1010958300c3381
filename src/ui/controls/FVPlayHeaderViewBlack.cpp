/*
 * Passes the black theme to the base constructor, which builds the whole view.
 */
#include "ui/controls/FVPlayHeaderViewBlack.h"

#include "ui/theme/FVThemeManager.h"

FVPlayHeaderViewBlack::FVPlayHeaderViewBlack(const QRectF &frame, QWidget *parent)
    : FVPlayHeaderViewDefault(FVThemeManager::blackTheme, frame, parent)
{
}

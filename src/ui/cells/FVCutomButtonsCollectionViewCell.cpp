/*
 * Fills a collection cell with a single button whose title colours come from the theme once, in
 * the constructor.
 */
#include "ui/cells/FVCutomButtonsCollectionViewCell.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

FVCutomButtonsCollectionViewCell::FVCutomButtonsCollectionViewCell(QWidget *parent)
    : platform::CollectionViewCell(parent)
{
    auto *button = new platform::Button(platform::Button::Type::Custom);
    contentView()->addSubview(button);
    m_button = button;
    QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
    button->setTitleColor(tint);
    // Highlighted and disabled share the tint at half opacity; lowering the alpha any earlier
    // would fade the normal title too.
    tint.setAlphaF(0.5f);
    button->setTitleColor(tint, platform::Control::Highlighted);
    button->setTitleColor(tint, platform::Control::Disabled);
}

void FVCutomButtonsCollectionViewCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_button->setFrame(contentView()->bounds());
}

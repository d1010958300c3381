/*
 * Fills a collection cell with one system button and passes its taps, together with the button, to
 * the cell's delegate. Colours are set apart from the rest in applyTheme, so they can be set again
 * after the constructor has done it once; the button's frame is worked out at layout.
 */
#include "details/DetailsMoreCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "settings/Toolbox.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"
#include <QColor>

DetailsMoreCell::DetailsMoreCell(QWidget *parent)
    : BaseCollectionViewCell(parent), m_showMoreButton(new platform::Button(platform::Button::Type::System, contentView()))
{
    m_showMoreButton->setTitle(platform::localized(QStringLiteral("Show more...")));
    m_showMoreButton->setTitleFont(NamedFonts::tableViewTitleFont());
    m_showMoreButton->setImage(FVThemeManager::sharedManager().imageForKey(ThemeKey::MovieDetailsDownDisclosureImage));
    m_showMoreButton->setUserInteractionEnabled(Toolbox::isIPad());
    m_showMoreButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        // The delegate is looked up at the tap, so with none set the tap does nothing.
        if (DetailsMoreCellDelegate *delegate = m_delegate.get())
            delegate->detailsMoreCellDidTapShowMoreButton(this, m_showMoreButton);
    });
    DetailsMoreCell::applyTheme();
}

void DetailsMoreCell::applyTheme()
{
    BaseCollectionViewCell::applyTheme();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, themeInEffect()));
    const QColor tint = themes.colorForKey(ThemeKey::MainTintColor);
    if (tint.isValid() && m_showMoreButton)
        m_showMoreButton->setTitleColor(tint);
}

void DetailsMoreCell::layoutSubviews()
{
    BaseCollectionViewCell::layoutSubviews();
    // 15 stay free at each side: bounds 320 wide give a button 290 wide that starts at x 15.
    m_showMoreButton->setFrame(contentView()->bounds().adjusted(15, 0, -15, 0));
}

/*
 * Builds a menu row from nested views and places them by hand: icon at the left, title in the
 * middle, and a right-hand group with a count pill and an info button. The constructor makes the
 * whole tree before it applies colours, because the colour method touches nearly every subview.
 * Highlight and selection changes go to the base class first and are then recoloured. Collapsing
 * the right group and pressing the info button both change state and then ask for a layout, which
 * works out the widths afresh.
 */
#include "ui/cells/FVMainMenuTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <QList>
#include <algorithm>
#include <cmath>

namespace {
constexpr double margin = 15;
constexpr double iconSize = 24;
constexpr double pillHeight = 22;
constexpr double infoSize = 24;
constexpr double gap = 8;
} // namespace

FVMainMenuTableViewCell::FVMainMenuTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
{
    m_mainImageView = new platform::ImageView;
    m_mainLabel = new platform::Label;
    m_mainLabel->setFont(NamedFonts::tableViewTitleFont());
    m_rightContainerView = new platform::View;
    m_countContainerView = new platform::View;
    m_countLabelContainerView = new platform::View;
    m_countLabel = new platform::Label;
    m_countLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_countLabel->setTextAlignment(Qt::AlignCenter);
    m_countInfoButtonContainer = new platform::View;
    m_countInfoButton = new platform::Button(platform::Button::Type::Custom);
    m_countInfoButton->setTitle(QStringLiteral("i"));
    m_countInfoButton->setTitleFont(platform::Label::systemFont(14, true));
    m_countInfoButton->setCornerRadius(infoSize / 2);
    m_countInfoButton->setBorderWidth(1);
    m_countInfoButton->addAction(platform::Control::TouchUpInside,
                                 [this](platform::Control *) { countInfoButtonDidPress(); });

    contentView()->addSubview(m_mainImageView);
    contentView()->addSubview(m_mainLabel);
    contentView()->addSubview(m_rightContainerView);
    m_rightContainerView->addSubview(m_countContainerView);
    m_rightContainerView->addSubview(m_countInfoButtonContainer);
    m_countContainerView->addSubview(m_countLabelContainerView);
    m_countLabelContainerView->addSubview(m_countLabel);
    m_countInfoButtonContainer->addSubview(m_countInfoButton);

    // Half of the pill's height of 22 gives a radius of 11, so the ends are half circles; clipping
    // keeps the content inside them.
    m_countLabelContainerView->setCornerRadius(pillHeight / 2);
    m_countLabelContainerView->setClipsToBounds(true);
    // The explanation is offered once, and never on the small 4-inch screen.
    m_countInfoButtonContainer->setHidden(Toolbox::isIPhone5Model()
                                          || UserDefaultsManager::sharedManager().countInfoButtonShownInMainMenu());
    setupThemeColors();
}

void FVMainMenuTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The rows lie on the menu's own background: the base's row colour, applied again at every
    // selection change, left a grey band on a row once chosen.
    setBackgroundColor(Qt::transparent);
    // The title label is the test for the whole tree: without it the pointers used below may be
    // null, so a call stops after the background.
    if (!m_mainLabel)
        return;
    auto &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QColor tint = themes.colorForKey(ThemeKey::MainTintColor, theme);
    m_mainLabel->setTextColor(tint);
    m_mainImageView->setTintColor(tint);
    m_countLabelContainerView->setBackgroundColor(
        themes.colorForKey(ThemeKey::CountIndicatorViewBadgeBackgroundColor, theme));
    m_countLabel->setTextColor(themes.colorForKey(ThemeKey::CountIndicatorViewBadgeTextColor, theme));
    if (platform::View *selected = selectedBackgroundView())
        selected->setBackgroundColor(
            themes.colorForKey(ThemeKey::MainMenuTableViewCellSelectedBackgroundColor, theme));
    m_countContainerView->setBackgroundColor(Qt::transparent);
    m_countInfoButtonContainer->setBackgroundColor(Qt::transparent);
    m_countInfoButton->setTitleColor(tint);
    m_countInfoButton->setBorderColor(tint);
}

void FVMainMenuTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    FVBaseTableViewCell::setHighlighted(highlighted, animated);
    setupThemeColors();
}

void FVMainMenuTableViewCell::setSelected(bool selected, bool animated)
{
    FVBaseTableViewCell::setSelected(selected, animated);
    setupThemeColors();
}

void FVMainMenuTableViewCell::setRightContainerViewHidden(bool hidden)
{
    m_rightContainerView->setHidden(hidden);
    // Layout reads this flag, not the view's hidden state, to give the group no width; hiding
    // rightContainerView() directly would leave its space reserved.
    m_rightCollapsed = hidden;
    setNeedsLayout();
}

void FVMainMenuTableViewCell::countInfoButtonDidPress()
{
    // The constructor reads this setting, so rows built later start without the button. Only this
    // row's button is hidden here; other rows already built keep theirs.
    UserDefaultsManager::sharedManager().setCountInfoButtonShownInMainMenu(true);
    m_countInfoButtonContainer->setHidden(true);
    setNeedsLayout();
    CustomAlertController::makeWithTitle(
        QStringLiteral("Filvano"),
        platform::localized(QStringLiteral(
            "Two title counts are displayed for your collection. The first counter shows the titles currently "
            "displayed on screen, dependant on group selection, applied filters and including only box set parent "
            "titles and not child titles if box sets are nested. The second counter shows the entire total amount "
            "of titles in your collection, independent on what is currently displayed.")),
        {})
        ->show();
}

void FVMainMenuTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double midY = area.height() / 2;
    m_mainImageView->setFrame(QRectF(margin, midY - iconSize / 2, iconSize, iconSize));

    const double textWidth =
        std::ceil(QFontMetricsF(m_countLabel->font()).horizontalAdvance(m_countLabel->text()));
    // An empty count has no pill. Otherwise the text gets 8 points on each side, but the pill is
    // never narrower than it is high: text 5 wide gives 22, a circle, and text 30 wide gives 46.
    const double pillWidth = m_countLabel->text().isEmpty() ? 0 : std::max(textWidth + 16, pillHeight);
    const bool info = !m_countInfoButtonContainer->isHidden();
    // With a pill of 46 and the info button shown, the group is 46 + 8 + 24 = 78 wide; without the
    // button it is 46.
    const double rightWidth = m_rightCollapsed ? 0 : pillWidth + (info ? gap + infoSize : 0);
    // In a row 320 wide, a group of 78 starts at 320 - 15 - 78 = 227. The frames inside it are
    // relative to their own parent, so the pill starts at 0 again.
    m_rightContainerView->setFrame(QRectF(area.width() - margin - rightWidth, 0, rightWidth, area.height()));
    m_countContainerView->setFrame(QRectF(0, 0, pillWidth, area.height()));
    m_countLabelContainerView->setFrame(QRectF(0, midY - pillHeight / 2, pillWidth, pillHeight));
    m_countLabel->setFrame(m_countLabelContainerView->bounds());
    m_countInfoButtonContainer->setFrame(QRectF(pillWidth + gap, 0, info ? infoSize : 0, area.height()));
    m_countInfoButton->setFrame(QRectF(0, midY - infoSize / 2, infoSize, infoSize));

    const double labelX = margin + iconSize + margin;
    // The title starts at 54. In the row of 320 it ends at 320 - 15 - 78 - 8 = 219, so it is 165
    // wide; with the group collapsed the extra gap goes too and it ends at 305. The lower bound of
    // zero keeps a narrow row from giving a negative width.
    const double labelRight = area.width() - margin - rightWidth - (rightWidth > 0 ? gap : 0);
    m_mainLabel->setFrame(QRectF(labelX, 0, std::max(0.0, labelRight - labelX), area.height()));
}

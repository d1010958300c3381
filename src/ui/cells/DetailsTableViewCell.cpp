/*
 * Fills, colours and lays out a one-line row made of a caption, an optional icon and a value.
 * configure() copies the configurator's answers into the views and keeps two flags, which
 * setupThemeColors() reads to choose the value's colour. Frames are set later, in the layout pass
 * that configure() asks for, and the value's start depends on whether the icon was left hidden.
 */
#include "ui/cells/DetailsTableViewCell.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

DetailsTableViewCell::DetailsTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent), m_detailLabel(new platform::Label(contentView())),
      m_titleLabel(new platform::Label(contentView())), m_iconImageView(new platform::ImageView(contentView()))
{
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_detailLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_iconImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_iconImageView->setImage(platform::Image::named(QStringLiteral("owned")));
    DetailsTableViewCell::setupThemeColors();
}

void DetailsTableViewCell::configure(const DetailsTableViewCellConfigurator &configurator, const DetailsTableViewCellOptions &options)
{
    m_detailLabel->setText(configurator.detailTitle());
    // An empty value is still a value: it wins over the placeholder.
    const std::optional<QString> display = configurator.displayTitle();
    m_titleLabel->setText(display ? *display : configurator.placeholderTitle().value_or(QString()));
    // Set before the named icon is looked up, so this image remains when there is no name or the
    // lookup gives a null image; showPlaceholderIcon then decides whether it is seen.
    m_iconImageView->setImage(platform::Image::named(QStringLiteral("other")));
    const std::optional<QString> iconName = configurator.iconName();
    const platform::Image icon = iconName ? platform::Image::named(*iconName) : platform::Image();
    if (!icon.isNull()) {
        m_iconImageView->setImage(icon);
        m_iconImageView->setHidden(false);
    } else {
        m_iconImageView->setHidden(!options.showPlaceholderIcon);
    }
    // Both flags must be up to date before setupThemeColors() below, which colours the value by
    // them.
    m_isPlaceholderActive = configurator.isPlaceholderActive();
    m_isDisplayTitleEmpty = !display || display->isEmpty();
    setupThemeColors();
    setNeedsLayout();
}

void DetailsTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_titleLabel)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    // The disabled colour needs both an inactive placeholder and an empty value: "Red" gets the
    // main colour, a missing or empty value the disabled one, and an active placeholder the main
    // colour in either case.
    m_titleLabel->setTextColor(themes.colorForKey(m_isPlaceholderActive || !m_isDisplayTitleEmpty
                                                      ? ThemeKey::MainTitleColor
                                                      : ThemeKey::TableViewDisabledTitleColor));
}

void DetailsTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_detailLabel->setText({});
    m_titleLabel->setText({});
    m_iconImageView->setImage({});
    m_iconImageView->setHidden(false);
}

void DetailsTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    double x = captionInset;
    m_detailLabel->setFrame(QRectF(x, 0, captionWidth, bounds.height()));
    // The value column starts at 15 + 105 + 8 = 128.
    x += captionWidth + captionGap;
    if (!m_iconImageView->isHidden()) {
        m_iconImageView->setFrame(QRectF(x, (bounds.height() - 22) / 2, 22, 22));
        // The 22 wide icon plus a gap of 6, so the value moves from 128 to 156.
        x += 28;
    }
    // Keeps 10 free on the right: in a 320 wide row with an icon the value gets 320 - 156 - 10 =
    // 154. The lower bound of 0 prevents a negative width in a very narrow row.
    m_titleLabel->setFrame(QRectF(x, 0, std::max(0.0, bounds.width() - x - 10), bounds.height()));
}

/*
 * Shows one audio track as an icon with two lines of text beside it. The constructor builds the
 * views once; configure() then fills them from the configurator, and prepareForReuse() empties
 * them before the cell serves another row. Colours are set apart from the texts in
 * setupThemeColors(). sizeThatFits() and layoutSubviews() measure the same two labels, so a change
 * to the spacing in one has to be matched in the other.
 */
#include "contribution-ui/ContributionAudiotrackTableViewCell.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QRectF>
#include <algorithm>

namespace {
constexpr double trackCellMargin = 15;
constexpr double trackIconSize = 30;
} // namespace

ContributionAudiotrackTableViewCell::ContributionAudiotrackTableViewCell(const QString &reuseIdentifier,
                                                                         const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_iconImageView = new platform::ImageView;
    m_iconImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    contentView()->addSubview(m_iconImageView);
    m_detailLabel = new platform::Label;
    m_detailLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    contentView()->addSubview(m_detailLabel);
    m_titleLabel = new platform::Label;
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    contentView()->addSubview(m_titleLabel);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    setEditingAccessoryType(AccessoryType::DisclosureIndicator);
    ContributionAudiotrackTableViewCell::setupThemeColors();
}

void ContributionAudiotrackTableViewCell::configure(const ContributionAudiotrackTableViewCellConfigurator &configurator)
{
    m_titleLabel->setText(configurator.title());
    m_detailLabel->setText(configurator.detail());
    const platform::Image icon = platform::Image::named(configurator.iconName());
    // With ContributionAudiotrackModel the name is the lower-cased language; a name without a
    // picture gets "other".
    m_iconImageView->setImage(icon.isNull() ? platform::Image::named(QStringLiteral("other")) : icon);
    setupThemeColors();
    setNeedsLayout();
}

void ContributionAudiotrackTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The title label is the last view the constructor makes, so once it exists the other two have
    // been made as well.
    if (!m_titleLabel)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, applicationTheme()));
    m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
}

void ContributionAudiotrackTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_detailLabel->setText({});
    m_titleLabel->setText({});
    m_iconImageView->setImage({});
    // iconImageView() hands the view out, so a caller could have hidden it for the previous row.
    m_iconImageView->setHidden(false);
}

QSizeF ContributionAudiotrackTableViewCell::sizeThatFits(const QSizeF &size) const
{
    const QSizeF fitted = FVBaseTableViewCell::sizeThatFits(size);
    const double lines = m_detailLabel->sizeThatFits(QSizeF(0, 0)).height() + m_titleLabel->sizeThatFits(QSizeF(0, 0)).height();
    // 64 is the floor: labels 17 and 20 high come to 61 and give 64, labels 20 and 24 high give
    // 68.
    return QSizeF(fitted.width(), std::max(64.0, lines + 24));
}

void ContributionAudiotrackTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_iconImageView->setFrame(QRectF(trackCellMargin, (bounds.height() - trackIconSize) / 2, trackIconSize, trackIconSize));
    const double left = trackCellMargin + trackIconSize + 12;
    // Text starts at 57, so a width of 320 leaves 248; the floor of 0 keeps a very narrow cell
    // from a negative width.
    const double width = std::max(0.0, bounds.width() - left - trackCellMargin);
    const double detailHeight = m_detailLabel->sizeThatFits(QSizeF(width, 0)).height();
    const double titleHeight = m_titleLabel->sizeThatFits(QSizeF(width, 0)).height();
    // Centres both labels and the 2 between them: in a height of 64 with labels of 17 and 20 the
    // block starts at 12.5 and the title at 31.5.
    const double top = (bounds.height() - detailHeight - titleHeight - 2) / 2;
    m_detailLabel->setFrame(QRectF(left, top, width, detailHeight));
    m_titleLabel->setFrame(QRectF(left, top + detailHeight + 2, width, titleHeight));
}

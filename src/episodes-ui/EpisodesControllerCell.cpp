/*
 * Fills, colours and lays out one row of the episodes list. showSeason and showEpisode each set
 * the whole visible state, because a reused cell may have held the other kind of row before. Both
 * pass through setIsGrayed, which recolours the labels on a change, while layoutSubviews reads
 * which views are hidden or empty and gives the remaining width to the labels.
 */
#include "episodes-ui/EpisodesControllerCell.h"

#include "episodes-ui/EpisodeIcons.h"
#include "model/EpisodeItem.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "settings/DateCustoms.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// Prefers the date for the country and falls back to the general one; with neither the text is
// empty, which also makes the title taller in layoutSubviews.
QString airedText(const EpisodeItem &episode)
{
    QVariant aired = episode.value(QStringLiteral("country_first_aired"));
    if (!aired.isValid() || aired.isNull())
        aired = episode.value(QStringLiteral("first_aired"));
    if (!aired.isValid() || aired.isNull())
        return {};
    // Read as UTC so that the day does not shift with the device's zone: 0 seconds is 1 January
    // 1970 here, but would be 31 December 1969 at five hours behind UTC.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(aired.toLongLong(), QTimeZone::utc());
    return platform::withArguments(QStringLiteral("%@ %@"),
                                   {platform::localized(QStringLiteral("Aired")), DateCustoms::stringWithDateMediumFormat(date)});
}

} // namespace

EpisodesControllerCell::EpisodesControllerCell(const QString &reuseIdentifier, const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_textLabel = new platform::Label;
    m_textLabel->setFont(NamedFonts::tableViewTitleFont());
    m_textLabel->setBackgroundColor(Qt::transparent);
    m_textLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_detailTextLabel = new platform::Label;
    m_detailTextLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_detailTextLabel->setBackgroundColor(Qt::transparent);
    m_detailTextLabel->setNumberOfLines(1);
    m_imageView = new platform::ImageView;
    m_imageView->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    m_actionButton = new platform::Button(platform::Button::Type::System);
    m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium);
    // A stopped indicator hides itself, and layoutSubviews relies on that to reserve no room for
    // it.
    m_activityView->setHidesWhenStopped(true);
    m_activityView->stopAnimating();
    for (platform::View *view : std::initializer_list<platform::View *>{m_textLabel, m_detailTextLabel, m_imageView,
                                                                        m_actionButton, m_activityView})
        contentView()->addSubview(view);
    // Needed here because a call made while the base class is being constructed does not reach
    // this class's override, and because setIsGrayed(false) on a new cell returns early without
    // colouring anything.
    setupThemeColors();
}

void EpisodesControllerCell::showSeason(const EpisodesRow &row)
{
    setAccessoryType(AccessoryType::DisclosureIndicator);
    setSelectionStyle(SelectionStyle::Default);
    m_activityView->stopAnimating();
    // Clears the disc image an episode may have left in this cell; an empty image also takes no
    // width in the layout.
    m_imageView->setImage({});
    m_textLabel->setText(row.title);
    // A count that is not known leaves the line empty, whereas a known count of zero is still
    // shown.
    m_detailTextLabel->setText(row.episodesCount ? platform::withArguments(platform::localized(QStringLiteral("%@ episodes")),
                                                                           {QString::number(*row.episodesCount)})
                                                 : QString());
    setIsGrayed(row.ownedCount == 0);
    m_actionButton->setHidden(true);
    // The name is emptied together with hiding the button, so a reused cell does not keep an
    // episode's action.
    m_actionButton->setProperty("episodeRowAction", QString());
}

void EpisodesControllerCell::showEpisode(const EpisodeItem &episode, Accessory accessory, const QString &action)
{
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(accessory == Accessory::busy ? SelectionStyle::None : SelectionStyle::Default);
    const QString title = episode.conclusiveTitle();
    // The number is filled in first, so a title that itself contains "%1" is not mistaken for a
    // placeholder.
    m_textLabel->setText(QStringLiteral("%1. %2").arg(EpisodesTableContentBuilder::episodeNumberOf(episode))
                             .arg(title.isEmpty() ? platform::localized(QStringLiteral("Unnamed Episode")) : title));
    m_detailTextLabel->setText(airedText(episode));
    if (episode.isDiscConnected())
        m_imageView->setImage(EpisodeIcons::named(episode.isInCollection() ? QStringLiteral("EpisodesDiscConnectedStandalone")
                                                                           : QStringLiteral("EpisodesDiscConnectedIcon")));
    else
        m_imageView->setImage({});
    setIsGrayed(!EpisodesTableContentBuilder::isOwned(episode));
    if (accessory == Accessory::busy)
        m_activityView->startAnimating();
    else
        m_activityView->stopAnimating();
    // Hidden for none and busy. The button then keeps its previous image, which does no harm
    // because the cases that show the button again each set their own.
    m_actionButton->setHidden(accessory == Accessory::none || accessory == Accessory::busy);
    m_actionButton->setProperty("episodeRowAction", action);
    if (accessory == Accessory::watched || accessory == Accessory::notWatched)
        m_actionButton->setImage(EpisodeIcons::named(accessory == Accessory::watched ? QStringLiteral("EpisodesWatchedIcon")
                                                                                     : QStringLiteral("EpisodesNotWatchedIcon")));
    else if (accessory == Accessory::add)
        m_actionButton->setImage(EpisodeIcons::named(QStringLiteral("AddToCollectionIcon")));
}

void EpisodesControllerCell::setIsGrayed(bool grayed)
{
    // A row scrolled into view often has the same state as the one before it, and this saves
    // looking up the theme colours again.
    if (grayed == m_isGrayed)
        return;
    m_isGrayed = grayed;
    setupThemeColors();
}

void EpisodesControllerCell::setTrailingInset(double inset)
{
    // qFuzzyCompare compares relative to the size of its arguments and does not work against zero,
    // the usual inset; adding 1 to both sides moves them away from it.
    if (qFuzzyCompare(inset + 1, m_trailingInset + 1))
        return;
    m_trailingInset = inset;
    setNeedsLayout();
}

void EpisodesControllerCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The label pointers are null until the constructor has made the views. Testing one is enough,
    // as all five are created together.
    if (!m_textLabel)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString name = applicationTheme();
    m_textLabel->setTextColor(theme.colorForKey(
        m_isGrayed ? ThemeKey::TableViewDisabledTitleColor : ThemeKey::MainTitleColor, name));
    m_detailTextLabel->setTextColor(theme.colorForKey(
        m_isGrayed ? ThemeKey::TableViewDisabledDetailColor : ThemeKey::MainDetailColor, name));
    m_actionButton->setTintColor(theme.colorForKey(ThemeKey::MainTintColor, name));
}

void EpisodesControllerCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    const double width = content.width() - m_trailingInset;
    const double height = content.height();
    // Width taken so far from the right edge. With a width of 320, an action button and a disc
    // image, the button starts at 276 and reserve becomes 44; the image starts at 320 - 44 - 21 =
    // 255 and reserve becomes 70; the labels get 320 - 70 - 10 = 240 and end at 250, 5 points
    // before the image.
    double reserve = 0;
    if (!m_actionButton->isHidden()) {
        m_actionButton->setFrame(QRectF(width - 44, 0, 44, height));
        reserve = 44;
    }
    if (!m_activityView->isHidden()) {
        m_activityView->setFrame(QRectF(width - reserve - 44, 0, 44, height));
        reserve += 44;
    }
    if (!m_imageView->image().isNull()) {
        m_imageView->setFrame(QRectF(width - reserve - 21, (height - 16) / 2, 16, 16));
        reserve += 26;
    }
    const double labelWidth = width - reserve - 10;
    // With a detail line the title is 18 high and ends at 23, exactly where the detail starts;
    // without one it grows to 34 to fill the space of both.
    m_textLabel->setFrame(QRectF(10, 5, labelWidth, m_detailTextLabel->text().isEmpty() ? 34 : 18));
    m_detailTextLabel->setFrame(QRectF(10, 23, labelWidth, 15));
}

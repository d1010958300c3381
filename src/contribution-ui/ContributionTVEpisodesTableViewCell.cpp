/*
 * Builds, fills and lays out a table row with two labels and a check button. The texts come from
 * two free functions that read an episode record, so they can be had without a cell. A tap changes
 * nothing in the cell itself: it goes to the delegate, and the image follows at the next configure
 * call. The trailing inset is stored when set and takes effect in the next layout pass, where the
 * button is placed from the right edge and the labels get the width left over.
 */
#include "contribution-ui/ContributionTVEpisodesTableViewCell.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "model/EpisodeItem.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "settings/DateCustoms.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariant>

namespace {

constexpr double episodeCellInset = 15;
constexpr double episodeCheckSize = 44;

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace ContributionTVEpisodesTableViewCellConfigurator {

QString numberedTitle(const EpisodeItem &episode)
{
    const qint64 number = episode.episodeNumber().toLongLong();
    // Without a title of its own the record would read "Unknown title".
    bool titled = false;
    // One non-empty text under any of the three keys is enough; an invalid variant turns into an
    // empty string and so counts as no title.
    for (const char *key : {"_title", "title", "original_title"})
        titled = titled || !episode.value(QLatin1String(key)).toString().isEmpty();
    const QString title = titled ? episode.conclusiveTitle() : QString();
    // The number is filled in first and the title last, so a title that happens to contain "%1" is
    // shown as it stands.
    return QStringLiteral("%1. %2").arg(number).arg(title.isEmpty() ? platform::localized(QStringLiteral("Unnamed Episode")) : title);
}

std::optional<QString> firstAiredText(const EpisodeItem &episode)
{
    const QVariantMap &data = episode.data();
    // The presence of the key decides, not its value: a "country_first_aired" holding an invalid
    // variant still wins over "first_aired", and the result is then nullopt.
    const QString key = data.contains(QStringLiteral("country_first_aired")) ? QStringLiteral("country_first_aired")
                                                                              : QStringLiteral("first_aired");
    const QVariant aired = data.value(key);
    if (!aired.isValid())
        return std::nullopt;
    // The value counts seconds, QDateTime takes milliseconds: 86400 becomes 86400000, which is 2
    // January 1970. Working in UTC keeps the day of this QDateTime independent of the device's
    // time zone.
    const QString date = isNumber(aired)
        ? DateCustoms::stringWithDateMediumFormat(QDateTime::fromMSecsSinceEpoch(qint64(aired.toDouble() * 1000), QTimeZone::utc()))
        : QString();
    return QStringLiteral("%1 %2").arg(platform::localized(QStringLiteral("Aired")), date);
}

} // namespace ContributionTVEpisodesTableViewCellConfigurator

ContributionTVEpisodesTableViewCell::ContributionTVEpisodesTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme,
                                                                         QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_mainLabel = new platform::Label(contentView());
    m_mainLabel->setFont(NamedFonts::tableViewTitleFont());
    m_subtitleLabel = new platform::Label(contentView());
    m_subtitleLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_subtitleLabel->setNumberOfLines(1);
    m_checkButton = new platform::Button(platform::Button::Type::Custom, contentView());
    m_checkButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { checkButtonDidTap(); });
    // Has to come after the three views are made, since it colours them.
    setupThemeColors();
}

void ContributionTVEpisodesTableViewCell::configure(const EpisodeItem &configurator)
{
    namespace Rows = ContributionTVEpisodesTableViewCellConfigurator;
    m_mainLabel->setText(Rows::numberedTitle(configurator));
    // A missing date writes an empty text, so a reused row does not keep the date of an earlier
    // episode.
    m_subtitleLabel->setText(Rows::firstAiredText(configurator).value_or(QString()));
    m_checkButton->setImage(platform::Image::named(configurator.isChecked() ? QStringLiteral("ScannerMarkSelected")
                                                                            : QStringLiteral("ScannerMarkNotSelected")));
}

void ContributionTVEpisodesTableViewCell::setTrailingInset(double inset)
{
    m_trailingInset = inset;
    setNeedsLayout();
}

void ContributionTVEpisodesTableViewCell::checkButtonDidTap()
{
    // The cell passes itself because it does not know its row;
    // ContributionTVEpisodesViewController looks up the index path from it.
    if (m_delegate)
        m_delegate->checkButtonDidTap(this);
}

void ContributionTVEpisodesTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // Stands for all three views, which the constructor creates together before it calls this
    // method.
    if (!m_mainLabel)
        return;
    ContributionScreenParts::applyFoundRowColors(this, m_mainLabel, {m_subtitleLabel});
    m_checkButton->setTintColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor));
}

// Clears only the texts. The check image, the inset and the delegate stay until
// cellForRowAtIndexPath sets them again for the new row.
void ContributionTVEpisodesTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_mainLabel->setText({});
    m_subtitleLabel->setText({});
}

void ContributionTVEpisodesTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    // In an area 320 wide and 56 high with no inset, the button starts at 320 - 0 - 44 - 4 = 272
    // and at 6 from the top; an inset of 15 moves it left to 257.
    m_checkButton->setFrame(QRectF(area.width() - m_trailingInset - episodeCheckSize - 4, (area.height() - episodeCheckSize) / 2, episodeCheckSize,
                                   episodeCheckSize));
    // Leaves one inset before the labels and one between them and the button: 272 - 30 = 242. The
    // lower bound of 0 keeps a very narrow row from producing a negative width.
    const double width = qMax(0.0, m_checkButton->frame().left() - 2 * episodeCellInset);
    // The two labels meet without overlap at 2 below the middle: at a height of 56 the title
    // covers 8 to 30 and the subtitle 30 to 48.
    m_mainLabel->setFrame(QRectF(episodeCellInset, area.height() / 2 - 20, width, 22));
    m_subtitleLabel->setFrame(QRectF(episodeCellInset, area.height() / 2 + 2, width, 18));
}

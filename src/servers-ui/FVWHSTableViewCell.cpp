/*
 * Draws a two-line table row from a server job or a download, and passes taps on its button to the
 * table's delegate. The constructor builds the labels, images, bar and lines once; the content
 * setters then change texts, icons and hidden flags and request a layout. layoutSubviews reads
 * those flags, so a hidden bullet or progress bar gives its space to the text. A row from the
 * reuse pool comes with its lines hidden, so its place in the table must be set again along with
 * its content.
 */
#include "servers-ui/FVWHSTableViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewDelegate.h"
#include "platform/views/View.h"
#include "homeserver/DownloadItem.h"
#include "homeserver/WHSData.h"
#include "settings/NumberFormats.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QStringList>

namespace {

const QStringList whsNibNames{QStringLiteral("WHSTableViewCell"), QStringLiteral("WHSTableViewCellBlack")};

// The queue works out the remaining time only from this many speed samples on.
constexpr qsizetype etaSamples = 6;
// In points. The start is the left margin, the gap after the bullet and the button's right margin;
// the two text lines lie at 10 to 30 and 32 to 52 of the row's 60.
constexpr double whsColumnStart = 15;
constexpr double whsGap = 4;
constexpr double accessoryButtonWidth = 30;
constexpr double whsProgressWidth = 60;
constexpr double whsTitleTop = 10;
constexpr double whsLineHeight = 20;
constexpr double whsDetailsTop = 32;

QString cellText(const char *key)
{
    return platform::localized(QString::fromLatin1(key));
}

// Takes no touches, so a line lying over the row leaves taps to the cell.
platform::View *whsHairline(platform::View *parent)
{
    auto *line = new platform::View(parent);
    line->setUserInteractionEnabled(false);
    line->setHidden(true);
    return line;
}

} // namespace

// Parts that follow the content area are children of contentView; the three lines are children of
// the cell, so they can run its full width whatever the content area's size.
FVWHSTableViewCell::FVWHSTableViewCell(QWidget *parent) : FVBaseTableViewCell(CellStyle::Default, {}, {}, parent)
{
    setFrame(QRectF(0, 0, 320, cellHeight));
    platform::View *content = contentView();
    m_bulletImageView = new platform::ImageView(content);
    m_bulletImageView->setHidden(true);
    m_titleLabel = new platform::Label(content);
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_discLabel = new platform::Label(content);
    m_discLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_detailsLabel = new platform::Label(content);
    m_detailsLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_errorLabel = new platform::Label(content);
    m_errorLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_errorLabel->setHidden(true);
    m_progressView = new platform::ProgressBar(content);
    m_progressView->setHidden(true);
    m_accessoryButton = new platform::Button(platform::Button::Type::System, content);
    m_accessoryButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { accessoryAction(); });
    m_bottomLine = whsHairline(this);
    m_bottomLine->setHidden(false);
    m_fullLineTop = whsHairline(this);
    m_fullLineBottom = whsHairline(this);
    setupThemeColors();
}

// Registers on first use, so it works without registerServerScreens having run. If the registry
// can't build this class under the theme's name, a plain cell takes its place, so the result is
// never null.
FVWHSTableViewCell *FVWHSTableViewCell::cell()
{
    platform::Registry &registry = platform::Registry::shared();
    const QString nib = FVThemeManager::sharedManager().nibNameForKey(nibNameKey);
    if (!registry.hasView(nib))
        registerNibs(registry);
    auto *made = registry.makeViewOf<FVWHSTableViewCell>(nib);
    return made ? made : new FVWHSTableViewCell;
}

// Names already registered are left alone, so repeated calls do nothing and an earlier
// registration stays in force.
void FVWHSTableViewCell::registerNibs(platform::Registry &registry)
{
    for (const QString &nib : whsNibNames)
        if (!registry.hasView(nib))
            registry.registerView(nib, [] { return new FVWHSTableViewCell; });
}

// Colours are read at each call and not kept, so a cell follows a theme change only when this runs
// again.
void FVWHSTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_titleLabel)
        return; // the base constructor's call, before the parts exist
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    for (platform::View *line : {m_bottomLine, m_fullLineTop, m_fullLineBottom})
        line->setBackgroundColor(themes.colorForKey(ThemeKey::LineSeparatorColor, theme));
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    m_detailsLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    m_discLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    m_errorLabel->setTextColor(themes.colorForKey(ThemeKey::MainRedColor, theme));
}

// Leaves the visibility of the details and error labels alone, because each content setter decides
// it. The bottom line ends up hidden too, unlike in a new cell, so setPositionInTable or the
// single setters must run before the row shows its separator.
void FVWHSTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    setBullet(WHSData::BulletNone);
    for (platform::Label *label : {m_titleLabel, m_discLabel, m_detailsLabel, m_errorLabel})
        label->setText(QString());
    m_progressView->setProgress(0);
    m_progressView->setHidden(true);
    for (platform::View *line : {m_bottomLine, m_fullLineTop, m_fullLineBottom})
        line->setHidden(true);
}

void FVWHSTableViewCell::setSelected(bool selected, bool animated)
{
    FVBaseTableViewCell::setSelected(selected, animated);
    setNeedsLayout();
}

// While editing, the accessory fades out and layoutSubviews, which reads m_editingLayout, reserves
// less room at the right for it.
void FVWHSTableViewCell::setEditing(bool editing, bool animated)
{
    FVBaseTableViewCell::setEditing(editing, animated);
    m_editingLayout = editing;
    platform::Button *button = m_accessoryButton;
    const double alpha = editing ? 0 : 1;
    if (animated)
        platform::View::animate(0.3, [button, alpha] { button->setAlpha(alpha); });
    else
        button->setAlpha(alpha);
    setNeedsLayout();
}

// A number without an image name, or with a null image, hides the view. The layout request is
// needed because the bullet's width shifts the texts beside it.
void FVWHSTableViewCell::setBullet(int bullet)
{
    m_bullet = bullet;
    const QString name = WHSData::bulletImageName(bullet);
    const platform::Image image = name.isEmpty() ? platform::Image() : platform::Image::named(name);
    m_bulletImageView->setImage(image);
    m_bulletImageView->setHidden(image.isNull());
    setNeedsLayout();
}

void FVWHSTableViewCell::setIsLastInTableViewSection(bool last)
{
    m_bottomLine->setHidden(last);
}

void FVWHSTableViewCell::setIsFirstInTableView(bool first)
{
    m_fullLineTop->setHidden(!first);
}

void FVWHSTableViewCell::setIsLastInTableView(bool last)
{
    m_fullLineBottom->setHidden(!last);
}

// Rows count from 0. With two sections of three rows, row 2 of section 0 only loses its bottom
// line (2 + 1 == 3), while row 2 of section 1 also gets the full line below it (1 + 1 == 2). All
// three flags are set either way, which undoes what a reused cell showed.
void FVWHSTableViewCell::setPositionInTable(platform::TableView *table, const platform::IndexPath &indexPath)
{
    const bool lastInSection = indexPath.row() + 1 == table->numberOfRowsInSection(indexPath.section());
    setIsLastInTableViewSection(lastInSection);
    setIsFirstInTableView(indexPath.section() == 0 && indexPath.row() == 0);
    setIsLastInTableView(lastInSection && indexPath.section() + 1 == table->numberOfSections());
}

void FVWHSTableViewCell::setAccessoryImage(const QString &name)
{
    m_accessoryImage = name;
    m_accessoryButton->setImage(platform::Image::named(name));
}

// WHSListController also calls this on a cell already in the table, without prepareForReuse in
// between, so the bullet, progress bar and error label are reset here whatever the job holds.
void FVWHSTableViewCell::setAPIContent(const QVariantMap &job, int type)
{
    setAccessoryImage(QStringLiteral("ServerInfoIcon"));
    setBullet(WHSData::BulletNone);
    const auto value = [&job](const char *key) { return job.value(QString::fromLatin1(key)).toString(); };
    const QString status = value("Status");
    switch (type) {
    case WHSData::MovieDiscCopies:
        // The two-argument arg() fills both places in one pass, so a title that itself contains %2
        // is not filled in again.
        m_titleLabel->setText(QStringLiteral("%1 (%2)").arg(value("Title"), value("Label")));
        m_discLabel->setText(value("Type"));
        m_detailsLabel->setText(WHSData::whsStatusStringForType(status, type));
        setBullet(WHSData::whsStatusBulletForType(status, type));
        break;
    case WHSData::MusicDiscCopies:
        m_titleLabel->setText(QStringLiteral("%1 - %2").arg(value("Artist"), value("Album")));
        // The localized text carries a C-style placeholder that QString::arg doesn't know, so it
        // is replaced by hand. A count that is no number becomes 0.
        m_discLabel->setText(cellText("%ld tracks").replace(QStringLiteral("%ld"), QString::number(value("TotalTracks").toLongLong())));
        m_detailsLabel->setText(WHSData::whsStatusStringForType(status, type));
        setBullet(WHSData::whsStatusBulletForType(status, type));
        break;
    case WHSData::MonitoredFolders:
        m_titleLabel->setText(value("Title"));
        m_discLabel->setText(value("DiscName"));
        m_detailsLabel->setText(WHSData::whsIdentificationTypeString(value("IdentificationType")));
        setBullet(WHSData::whsIdentificationBullet(value("IdentificationType")));
        break;
    case WHSData::VideoConversions:
        m_titleLabel->setText(value("Title"));
        m_discLabel->setText(QString());
        m_detailsLabel->setText(WHSData::whsStatusStringForType(status, type));
        setBullet(WHSData::whsStatusBulletForType(status, type));
        break;
    default:
        break;
    }
    // Needs both a status that shows progress and the key itself. Progress is a percentage: 42
    // becomes 0.42 for the bar and "... 42%" after the status text.
    if (WHSData::whsStatusShowProgressForType(status, type) && job.contains(QStringLiteral("Progress"))) {
        const double progress = value("Progress").toDouble() / 100;
        m_progressView->setProgress(progress);
        m_progressView->setHidden(false);
        QString details = m_detailsLabel->text() + QStringLiteral("...") + QStringLiteral(" %1%").arg(progress * 100, 0, 'f', 0);
        if (job.contains(QStringLiteral("SecondsLeft")))
            details += QStringLiteral(" (%1)").arg(WHSData::whsETA(value("SecondsLeft")));
        m_detailsLabel->setText(details);
    } else {
        m_progressView->setHidden(true);
    }
    m_detailsLabel->setHidden(false);
    m_errorLabel->setHidden(true);
    setNeedsLayout();
}

// An error wins over loading, and loading over a finished item. The error counts by its key being
// present, even with an empty text.
void FVWHSTableViewCell::setDownloadsContentItem(const QVariantMap &item)
{
    m_titleLabel->setText(item.value(QStringLiteral("title")).toString());
    m_discLabel->setText(item.value(QStringLiteral("disc")).toString());
    setBullet(WHSData::BulletNone);
    const double size = item.value(QStringLiteral("size")).toDouble();
    const double loaded = item.value(QStringLiteral("loaded")).toDouble();
    if (item.contains(QStringLiteral("error"))) {
        setSelectionStyle(SelectionStyle::None);
        setAccessoryImage(QStringLiteral("ServerRepeatIcon"));
        m_detailsLabel->setHidden(true);
        m_progressView->setHidden(true);
        m_errorLabel->setText(QStringLiteral("%1: %2").arg(cellText("Error"), item.value(QStringLiteral("error")).toString()));
        m_errorLabel->setHidden(false);
    } else if (item.value(QStringLiteral("isLoading")).toBool()) {
        setSelectionStyle(SelectionStyle::None);
        // Each replace takes the first placeholder still left, so the loaded amount has to go in
        // before the size.
        QString details = cellText("%@ of %@");
        details.replace(details.indexOf(QStringLiteral("%@")), 2, NumberFormats::stringInMemoryFormat(loaded));
        details.replace(details.indexOf(QStringLiteral("%@")), 2, NumberFormats::stringInMemoryFormat(size));
        if (item.value(QStringLiteral("isPaused")).toBool()) {
            setAccessoryImage(QStringLiteral("ServerRepeatIcon"));
            details += QStringLiteral(" (%1)").arg(cellText("paused"));
        } else {
            setAccessoryImage(QStringLiteral("ServerPauseIcon"));
            if (item.value(QStringLiteral("isWaiting")).toBool()) {
                details += QStringLiteral(" (%1)").arg(cellText("waiting"));
            } else if (item.contains(QStringLiteral("eta"))) {
                // Seconds become minutes and two-digit seconds: 125 gives 2:05. Hours are not
                // split off, so 3700 gives 61:40.
                const qint64 eta = item.value(QStringLiteral("eta")).toLongLong();
                details += QStringLiteral(" (%1:%2 %3)").arg(eta / 60).arg(eta % 60, 2, 10, QLatin1Char('0')).arg(cellText("remaining"));
            }
        }
        m_detailsLabel->setText(details);
        m_detailsLabel->setHidden(false);
        // A size of 0 leaves the bar empty instead of dividing by zero.
        m_progressView->setProgress(size > 0 ? loaded / size : 0);
        m_progressView->setHidden(false);
        m_errorLabel->setHidden(true);
    } else {
        setAccessoryImage(QStringLiteral("ServerInfoIcon"));
        setSelectionStyle(SelectionStyle::Default);
        m_detailsLabel->setText(NumberFormats::stringInMemoryFormat(size));
        m_detailsLabel->setHidden(false);
        m_progressView->setHidden(true);
        m_errorLabel->setHidden(true);
    }
    setNeedsLayout();
}

// The queue's item in the keys the row reads; the remaining time counts only once the queue
// has had enough speed samples to work it out.
void FVWHSTableViewCell::setDownloadsContentItem(const DownloadItem &item)
{
    QVariantMap map{{QStringLiteral("title"), item.title},
                    {QStringLiteral("disc"), item.disc},
                    {QStringLiteral("size"), item.size},
                    {QStringLiteral("loaded"), item.loaded},
                    {QStringLiteral("isLoading"), item.isLoading},
                    {QStringLiteral("isPaused"), item.isPaused},
                    {QStringLiteral("isWaiting"), item.isWaiting}};
    // Put in only when set, since the map version tests for the key and not for its value.
    if (item.error)
        map.insert(QStringLiteral("error"), *item.error);
    if (item.speeds.size() >= etaSamples)
        map.insert(QStringLiteral("eta"), item.eta);
    setDownloadsContentItem(map);
}

// Looks for the nearest enclosing table and stops there, whether or not its delegate could be
// told. The index path is looked up at tap time, as the cell keeps none and its row can change.
void FVWHSTableViewCell::accessoryAction()
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *table = qobject_cast<platform::TableView *>(up);
        if (!table)
            continue;
        const platform::IndexPath path = table->indexPathForCell(this);
        if (path.isValid() && table->delegate())
            table->delegate()->accessoryButtonTappedForRowWithIndexPath(table, path);
        return;
    }
}

void FVWHSTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    if (backgroundView())
        backgroundView()->setFrame(bounds());
    const QRectF content = contentView()->bounds();
    const double height = content.height();
    const QSizeF buttonImage = platform::Image::named(m_accessoryImage.isEmpty() ? QStringLiteral("ServerInfoIcon") : m_accessoryImage).size();
    const double buttonWidth = qMax(accessoryButtonWidth, buttonImage.width());
    // With a content width of 320 and a 30-point button, reserve is 49 and column 256: the text
    // runs from 15 to 271, 4 points before the button at 275. While editing, reserve is 30 and the
    // text may run on to 290, over the faded button's place.
    const double reserve = m_editingLayout ? 30 : buttonWidth + whsColumnStart + whsGap;
    m_accessoryButton->setFrame(QRectF(content.width() - whsColumnStart - buttonWidth, 0, buttonWidth, height));

    double left = whsColumnStart;
    double column = content.width() - whsColumnStart - reserve;
    if (!m_bulletImageView->isHidden()) {
        const QSizeF bullet = m_bulletImageView->image().size();
        m_bulletImageView->setFrame(QRectF(whsColumnStart, (height - bullet.height()) / 2, bullet.width(), bullet.height()));
        // A 16-point bullet moves left from 15 to 46 and takes the same 31 points from the column,
        // so the text's right limit stays where it was.
        left += bullet.width() + whsColumnStart;
        column -= bullet.width() + whsColumnStart;
    }
    column = qMax(0.0, column);

    const QSizeF discSize = m_discLabel->sizeThatFits(QSizeF(10000, whsLineHeight));
    // The second name gets its width first, up to half the column, and the title takes the rest.
    // In a column of 256, a 100-point name leaves the title 256 - 4 - 100 = 152 points; a
    // 200-point name is held to 128.
    const double discWidth = qMin(discSize.width(), column / 2);
    const QSizeF titleSize = m_titleLabel->sizeThatFits(QSizeF(10000, whsLineHeight));
    const double titleWidth = qMax(0.0, qMin(titleSize.width(), column - whsGap - discWidth));
    m_titleLabel->setFrame(QRectF(left, whsTitleTop, titleWidth, whsLineHeight));
    m_discLabel->setFrame(QRectF(left + titleWidth + whsGap, whsTitleTop, discWidth, whsLineHeight));

    double detailsLeft = left;
    double detailsMax = column;
    if (!m_progressView->isHidden()) {
        // Centred on the details line: 32 + 10 - 1 puts the 2-point bar at 41 to 43. The details
        // then start 64 points further right and lose the same width.
        m_progressView->setFrame(QRectF(left, whsDetailsTop + whsLineHeight / 2 - 1, whsProgressWidth, 2));
        detailsLeft = left + whsProgressWidth + whsGap;
        detailsMax = qMax(0.0, column - whsProgressWidth - whsGap);
    }
    const QSizeF detailsSize = m_detailsLabel->sizeThatFits(QSizeF(10000, whsLineHeight));
    m_detailsLabel->setFrame(QRectF(detailsLeft, whsDetailsTop, qMin(detailsSize.width(), detailsMax), whsLineHeight));
    // The error may use the whole column, as the setter that shows it hides the progress bar.
    const QSizeF errorSize = m_errorLabel->sizeThatFits(QSizeF(10000, whsLineHeight));
    m_errorLabel->setFrame(QRectF(left, whsDetailsTop, qMin(errorSize.width(), column), whsLineHeight));

    // One device pixel is the design's hairline; views here sit on whole points, so a thinner
    // line would round away to nothing.
    const double pixel = qMax(1.0 / qMax(1.0, platform::Device::scale()), 1.0);
    const QRectF whole = bounds();
    const double contentLeft = contentView()->frame().left();
    // The line is a child of the cell, so the content view's offset is added to make it start
    // below the title.
    m_bottomLine->setFrame(QRectF(contentLeft + left, whole.height() - pixel, whole.width() - contentLeft - left, pixel));
    m_fullLineTop->setFrame(QRectF(0, 0, whole.width(), pixel));
    m_fullLineBottom->setFrame(QRectF(0, whole.height() - pixel, whole.width(), pixel));
    for (platform::View *line : {m_bottomLine, m_fullLineTop, m_fullLineBottom})
        line->raise();
}

/*
 * Builds and lays out a list row in code and fills it from a record, keeping late thumbnails out
 * of reused rows. showRecord and showThumbnail stamp the row with the record's service id; the
 * thumbnail callback compares that stamp before it touches the cover, and prepareForReuse wipes
 * it. Spinner and check button share one spot, and setBusy switches between them. Rows built
 * without a spinner have a null m_activityView, so setBusy and layoutSubviews test it first.
 */
#include "ui/cells/TitleResultCell.h"

#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/GradientView.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>

namespace {

const QSizeF resultCoverSize(47, 60);
constexpr double resultCoverLeading = 10;
constexpr double resultButtonSide = 44;
constexpr double resultTextGap = 10;

// "a, b", or whichever of the two is present.
QString joinedResultPair(const CollectionItem &item, const char *first, const char *second)
{
    const QString a = item.value(QString::fromLatin1(first)).toString();
    const QString b = item.value(QString::fromLatin1(second)).toString();
    // "DVD" with an empty second value gives "DVD" without a comma, and two empty values give an
    // empty string.
    return a + (!a.isEmpty() && !b.isEmpty() ? QStringLiteral(", ") : QString()) + b;
}

// Dynamic property holding the id of the title the row stands for; it is unset while the row waits
// for reuse.
const char *const shownServiceIdProperty = "shownServiceId";

} // namespace

TitleResultCell::TitleResultCell(bool withActivityView, const QString &reuseIdentifier)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    setFrame(QRectF(0, 0, 320, rowHeight));
    platform::View *content = contentView();
    // The backdrop lies beneath every other view of the row, so it shows until the cover loads.
    m_coverGradient = new platform::GradientView(QRectF(), content);
    m_coverImageView = new platform::ImageView(content);
    m_coverImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_coverImageView->setClipsToBounds(true);
    m_mainLabel = new platform::Label(content);
    m_mainLabel->setFont(NamedFonts::tableViewTitleFont());
    m_subLabel1 = new platform::Label(content);
    m_subLabel2 = new platform::Label(content);
    for (platform::Label *label : {m_subLabel1, m_subLabel2})
        label->setFont(NamedFonts::tableViewSmallDetailFont());
    m_checkButton = new platform::Button(platform::Button::Type::Custom, content);
    if (withActivityView)
        m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, content);
    // Must come after the views are made: it returns early while m_mainLabel is null.
    setupThemeColors();
}

void TitleResultCell::showRecord(const CollectionItem &item, const platform::Image &mark)
{
    m_mainLabel->setText(item.conclusiveTitle());
    m_subLabel1->setText(joinedResultPair(item, "disc_item_type_name", "edition"));
    m_subLabel2->setText(joinedResultPair(item, "country_name", "production_year"));
    m_checkButton->setImage(mark, platform::Control::Normal);
    setProperty(shownServiceIdProperty, item.serviceId());
}

void TitleResultCell::setCheckAction(platform::TableView *table, std::function<void(const QPointF &pointInTable)> action)
{
    // The button can outlive the table; the guard then turns null and the press is ignored.
    QPointer<platform::TableView> guard(table);
    m_checkButton->addAction(platform::Control::TouchUpInside, [guard, action](platform::Control *button) {
        if (!guard || !action)
            return;
        // Reports the button's centre, not the touched point. mapFromGlobal gives a place in the
        // visible part of the table, and the origin of the bounds adds the scroll offset: 100
        // below the top edge with bounds starting at 300 gives y 400.
        const QPoint global = button->mapToGlobal(button->rect().center());
        action(QPointF(guard->mapFromGlobal(global)) + guard->bounds().topLeft());
    });
}

void TitleResultCell::showThumbnail(const CollectionItemPtr &item, TitleResultCell *cell)
{
    QPointer<TitleResultCell> row(cell);
    const QString id = item->serviceId();
    // The row shows this title from now on, also where its texts were filled without showRecord.
    if (row)
        row->setProperty(shownServiceIdProperty, id);
    // Set before the load starts, so an image delivered at once still finds it. By the time it
    // runs the row may be deleted or stamped with another id, hence the weak pointer and the
    // copied id. A null image leaves the cover as it is.
    item->setThumbnailLoadedCallback([row, id](const QImage &image, bool) {
        if (row && row->property(shownServiceIdProperty).toString() == id && !image.isNull())
            row->coverImageView()->setImage(platform::Image(image, image.devicePixelRatio()));
    });
    item->loadThumbnailIfNeeded(false);
}

void TitleResultCell::stopThumbnail(const CollectionItemPtr &item)
{
    // The empty function replaces the callback, so a thumbnail that still arrives no longer
    // reaches a row.
    item->setThumbnailLoadedCallback({});
}

void TitleResultCell::setBusy(bool busy)
{
    if (m_activityView) {
        if (busy)
            m_activityView->startAnimating();
        else
            m_activityView->stopAnimating();
    }
    m_checkButton->setHidden(busy);
    m_checkButton->setEnabled(!busy);
}

void TitleResultCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // Called once from the base's constructor, before the views exist.
    if (!m_mainLabel)
        return;
    const QString theme = applicationTheme();
    const auto color = [&theme](const QString &key) {
        return FVThemeManager::sharedManager().colorForKey(key, theme);
    };
    contentView()->setBackgroundColor(color(ThemeKey::TableViewCellBackgroundColor));
    m_mainLabel->setTextColor(color(ThemeKey::MainTitleColor));
    m_subLabel1->setTextColor(color(ThemeKey::MainDetailColor));
    m_subLabel2->setTextColor(color(ThemeKey::MainDetailColor));
    m_coverGradient->setColors({color(ThemeKey::CoverBackgroundGradientFirst), color(ThemeKey::CoverBackgroundGradientSecond)});
}

void TitleResultCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    for (platform::Label *label : {m_mainLabel, m_subLabel1, m_subLabel2})
        label->setText({});
    m_coverImageView->setImage({});
    m_checkButton->setImage({}, platform::Control::Normal);
    // With the stamp gone, a thumbnail still loading for the old title no longer matches, even
    // before the row gets its next title.
    setProperty(shownServiceIdProperty, QVariant());
}

void TitleResultCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    // In a content area of 320 by 76 the cover stands at 10, 8 and ends at x 57, the button starts
    // at x 272, and the text runs from x 67 for 201 points.
    const QRectF cover(QPointF(resultCoverLeading, (area.height() - resultCoverSize.height()) / 2), resultCoverSize);
    m_coverGradient->setFrame(cover);
    m_coverImageView->setFrame(cover);
    const QRectF button(area.width() - resultButtonSide - 4, (area.height() - resultButtonSide) / 2, resultButtonSide, resultButtonSide);
    m_checkButton->setFrame(button);
    if (m_activityView)
        m_activityView->setCenter(button.center());
    const double textX = cover.right() + resultTextGap;
    const double textWidth = qMax(0.0, button.left() - textX - 4);
    // The three lines span the cover's height: with the cover from 8 to 68 they take 9 to 31, 32
    // to 50 and 50 to 68.
    const double top = cover.top() + 1;
    m_mainLabel->setFrame(QRectF(textX, top, textWidth, 22));
    m_subLabel1->setFrame(QRectF(textX, top + 23, textWidth, 18));
    m_subLabel2->setFrame(QRectF(textX, top + 41, textWidth, 18));
}

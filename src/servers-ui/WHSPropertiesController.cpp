/*
 * Turns the server's details of one home-server job into the rows of a property sheet. Each
 * appearance sends the details command, and its reply is matched against the row descriptions in
 * the list's browser row, giving finished title, value and bullet maps that the table callbacks
 * just read back. A second request, sent after the details have come in without error, fetches a
 * picture that is placed above the rows. Either reply may come after the sheet is gone, so both
 * handlers check a weak pointer before they touch it.
 */
#include "servers-ui/WHSPropertiesController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "homeserver/WHSData.h"
#include "homeserver/WHSRequest.h"
#include "settings/DateCustoms.h"
#include "settings/Toolbox.h"
#include "ui/cells/MultilineCell.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The details and thumbnail commands of a list type; thumbnails do not exist for conversions.
int detailsCommand(int type)
{
    // The type is an offset from the first details command, so the four commands must stay
    // consecutive and in list-type order. Types outside 0 to 3 are clamped: -1 asks as 0 and 7
    // asks as 3.
    return WHSRequest::MovieDiscCopierItemDetails + qBound(0, type, 3);
}

std::optional<int> thumbnailCommand(int type)
{
    // An unknown type is refused here, not clamped as for the details: clamping would turn type 3
    // into a request for a thumbnail of type 2.
    if (type < 0 || type > 2)
        return std::nullopt;
    return WHSRequest::MovieDiscCopierItemThumbnail + type;
}

} // namespace

// The item is the browser row, which describes the rows to show; the data is the job, from which
// loadData takes the ID for its requests.
WHSPropertiesController::WHSPropertiesController(const QVariantMap &item, const QVariantMap &data, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_item(item), m_data(data)
{
}

WHSPropertiesController::~WHSPropertiesController() = default;

void WHSPropertiesController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("Properties")));
    if (platform::Device::isPad())
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { dismiss(true); }, this));
    tableView()->setAllowsSelection(false);
    applicationThemeDidChange();
}

void WHSPropertiesController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // Loading on each appearance refreshes the sheet when it comes back; rows from an earlier load
    // stay until the new reply replaces them.
    loadData();
}

void WHSPropertiesController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::whsProperties);
}

// Rows follow the order of the item's "properties", not that of the data. With Status "1" and a
// property of type "progress" whose key holds "42", the progress row reads "42%". A property whose
// type matches no branch shows its raw text.
QVariantList WHSPropertiesController::contentFromData(const QVariantMap &data, const QVariantMap &item)
{
    const int type = item.value(QStringLiteral("whs-type")).toInt();
    const QString status = data.value(QStringLiteral("Status")).toString();
    QVariantList rows;
    for (const QVariant &entry : item.value(QStringLiteral("properties")).toList()) {
        const QVariantMap property = entry.toMap();
        // Whether a status counts as showing progress depends on the list type, so the helper gets
        // both.
        if (property.value(QStringLiteral("hide-when-idle")).toBool() && !WHSData::whsStatusShowProgressForType(status, type))
            continue;
        // This flag compares with status 1 for each list type. A missing or non-numeric status
        // reads as 0 and hides nothing here.
        if (property.value(QStringLiteral("hide-when-in-progress")).toBool() && status.toInt() == 1)
            continue;
        const QString key = property.value(QStringLiteral("key")).toString();
        // Absent keys give no row, while a key that is present with an empty text still gives one.
        if (!data.contains(key))
            continue;
        const QString raw = data.value(key).toString();
        const QString kind = property.value(QStringLiteral("type")).toString();
        // None only where the text cannot be read (a date); an empty text stays empty.
        std::optional<QString> value = raw;
        int bullet = WHSData::BulletNone;
        if (kind == QLatin1String("progress")) {
            // Text that is not a whole number converts to 0, so an empty progress shows as "0%".
            value = QStringLiteral("%1%").arg(raw.toLongLong());
        } else if (kind == QLatin1String("date")) {
            const QDateTime date = Toolbox::dateWithServiceString(raw);
            // Clearing the optional for an unreadable date makes the row show "?" below instead of
            // a blank.
            value = date.isValid() ? std::optional<QString>(DateCustoms::mediumDateAndTime(date)) : std::nullopt;
        } else if (kind == QLatin1String("identification-type")) {
            value = WHSData::whsIdentificationTypeString(raw);
        } else if (kind == QLatin1String("added-type")) {
            value = WHSData::whsAddedTypeString(raw);
        } else if (kind == QLatin1String("eta")) {
            value = WHSData::whsETA(raw);
        } else if (kind == QLatin1String("status")) {
            value = WHSData::whsStatusStringForType(raw, type);
            // Status rows alone replace the default bullet; the number is stored in the row and
            // handed to the cell later.
            bullet = WHSData::whsStatusBulletForType(raw, type);
        } else if (kind == QLatin1String("source-type")) {
            value = WHSData::whsSourceTypeString(raw);
        }
        const QString title = property.value(QStringLiteral("title")).toString();
        rows.append(QVariantMap{{QStringLiteral("title"), title.isEmpty() ? QStringLiteral("?") : title},
                                {QStringLiteral("value"), value.value_or(QStringLiteral("?"))},
                                {QStringLiteral("bullet"), bullet}});
    }
    return rows;
}

void WHSPropertiesController::loadData()
{
    const int type = m_item.value(QStringLiteral("whs-type")).toInt();
    const QVariantMap params{{QStringLiteral("id"), m_data.value(QStringLiteral("ID"))}};
    // A captured raw pointer would dangle if the sheet closed before the reply; the weak pointer
    // turns null instead.
    QPointer<WHSPropertiesController> self(this);
    WHSRequest::requestWithCmd(detailsCommand(type), params, false,
                               [self, type, params](const std::optional<QVariant> &result, const platform::Error &error) {
                                   // On an error the method stops before changing the rows, so
                                   // what was shown stays, and no thumbnail is requested.
                                   if (!self || !error.isNull())
                                       return;
                                   // A success without a result becomes an empty map. No property
                                   // key is found in it, so the table ends up empty.
                                   self->m_content = contentFromData(result ? result->toMap() : QVariantMap(), self->m_item);
                                   self->tableView()->reloadData();
                                   const std::optional<int> thumbnail = thumbnailCommand(type);
                                   if (!thumbnail)
                                       return;
                                   WHSRequest::requestWithCmd(*thumbnail, params, false,
                                                              [self](const std::optional<QVariant> &image, const platform::Error &) {
                                                                  // The error is not looked at: without an image the
                                                                  // header is left as it was and the rows are
                                                                  // unaffected.
                                                                  if (!self || !image)
                                                                      return;
                                                                  const QVariant decoded = image->toMap().value(QStringLiteral("image"));
                                                                  // A missing "image" key gives an invalid variant,
                                                                  // which fails the conversion test; an image that is
                                                                  // present but null is stopped by the second test.
                                                                  if (decoded.canConvert<QImage>() && !decoded.value<QImage>().isNull())
                                                                      self->showThumbnail(decoded.value<QImage>());
                                                              });
                               });
}

// Sizes the header to the top margin plus the picture, at the picture's own size. On a phone, a
// picture 101 wide and 80 high in a view 320 wide gets a header 90 high and starts at x 109, y 10.
void WHSPropertiesController::showThumbnail(const QImage &image)
{
    const double top = platform::Device::isPad() ? 25 : 10;
    const platform::Image picture(image);
    const QSizeF size = picture.size();
    const double width = view()->bounds().width();
    auto *header = new platform::View;
    header->setBackgroundColor(Qt::transparent);
    header->setFrame(QRectF(0, 0, width, top + size.height()));
    auto *imageView = new platform::ImageView(picture, header);
    // Rounding down keeps the left edge on a whole coordinate when the spare width is odd: 219 / 2
    // = 109.5 becomes 109.
    imageView->setFrame(QRectF(std::floor((width - size.width()) / 2), top, size.width(), size.height()));
    imageView->setBorderWidth(1);
    imageView->setBorderColor(Qt::gray);
    imageView->setCornerRadius(8);
    imageView->setClipsToBounds(true);
    tableView()->setTableHeaderView(header);
}

platform::TableViewCell *WHSPropertiesController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                        const platform::IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    // The cast gives null both when no cell is waiting and when the cell is of another class;
    // either way a new one is made.
    auto *cell = dynamic_cast<MultilineCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new MultilineCell(platform::TableViewCell::CellStyle::Value1, identifier);
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    // A row past the end reads as an empty map, giving blank texts rather than an out-of-range
    // access.
    const QVariantMap row = m_content.value(indexPath.row()).toMap();
    cell->setTitle(row.value(QStringLiteral("title")).toString());
    cell->setDetails(row.value(QStringLiteral("value")).toString());
    cell->setBullet(row.value(QStringLiteral("bullet")).toInt());
    return cell;
}

std::optional<double> WHSPropertiesController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                      const platform::IndexPath &indexPath)
{
    // The height is worked out from the same "value" text that the cell shows as its details, at
    // the table's present width, so the two must keep using the same key.
    return MultilineCell::cellHeightForDetails(m_content.value(indexPath.row()).toMap().value(QStringLiteral("value")).toString(),
                                               tableView->bounds().width());
}

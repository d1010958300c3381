/*
 * Turns the screen's choices into a request to the service, and a found record into the texts and
 * mark of its row. On the way out, segment numbers become a search kind and a disc type, and
 * makeRequest builds from them the command, its parameters and the key under which the reply holds
 * its records. On the way back, isCheckable decides whether a row may be checked and markForItem
 * picks the image from that. Nothing is stored here: the flags are read from the record's user
 * info, so they must be set before the marks are asked for.
 */
#include "adding/TitleSearchRules.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/StringCustoms.h"


namespace TitleSearchRules {

namespace {

QString text(const CollectionItemPtr &item, const char *key)
{
    // A missing or null value becomes an empty text, which joined() then leaves out.
    const QVariant value = item->value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The present texts joined by ", ".
QString joined(const QStringList &texts)
{
    // Empty parts leave no stray comma: "DVD" with an empty edition gives just "DVD".
    QStringList present;
    for (const QString &part : texts)
        if (!part.isEmpty())
            present << part;
    return present.join(QStringLiteral(", "));
}

QString alsoKnownAs(const CollectionItemPtr &item)
{
    // Without another title the whole line stays empty, rather than showing the phrase around
    // nothing.
    const QString also = text(item, "search_also_known_as_title");
    return also.isEmpty() ? QString() : platform::localized(QStringLiteral("Also known as '%@'")).replace(QStringLiteral("%@"), also);
}

} // namespace

SearchKind searchKindForSegment(int segment)
{
    // Any number other than 1 or 2, a negative one included, means a disc title.
    switch (segment) {
    case 1: return SearchKind::movie;
    case 2: return SearchKind::tvSeries;
    default: return SearchKind::discTitle;
    }
}

int discTypeForSegment(int segment)
{
    // The segments do not follow the order of the disc type numbers: segment 1 is type 3, Blu-ray,
    // and segment 3 is type 2, HD DVD. An unknown segment gives 0, for which discTypeText has no
    // text, and makeRequest then refuses the search.
    switch (segment) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 4;
    case 3: return 2;
    default: return 0;
    }
}

QString discTypeText(int discType)
{
    switch (discType) {
    case 1: return QStringLiteral("DVD");
    case 2: return QStringLiteral("HD DVD");
    case 3: return QStringLiteral("Blu-ray");
    case 4: return QStringLiteral("4K Ultra HD");
    default: return {};
    }
}

std::optional<Request> makeRequest(SearchKind kind, const QString &text, int discType, const QVariantMap &country)
{
    const QString no = QStringLiteral("false");
    const QString maximum = QStringLiteral("25");
    Request request;
    // Only a disc title search can fail or use the disc type and country; the other kinds ignore
    // both arguments.
    switch (kind) {
    case SearchKind::discTitle: {
        const QString type = discTypeText(discType);
        if (type.isEmpty()) {
            platform::logLine(QStringLiteral("Uncknown disc type: %1").arg(discType));
            return std::nullopt;
        }
        // The barcode test chooses the command and also the name under which the text is sent, so
        // the two have to change together.
        const bool barcode = StringCustoms::isBarcode(text);
        request.command = barcode ? QStringLiteral("SearchDiscTitleByBarcodeV2") : QStringLiteral("SearchDiscTitleByTitleV2");
        request.params = {{QStringLiteral("strict"), no}, {QStringLiteral("includeadult"), no},
                          {QStringLiteral("results"), maximum}, {QStringLiteral("includeenglish"), no},
                          {QStringLiteral("type"), type},
                          {barcode ? QStringLiteral("barcode") : QStringLiteral("title"), text}};
        // Without a country name the parameter is left out altogether. Its presence is what later
        // tells the results that a second search without it makes sense.
        const QString countryName = country.value(QStringLiteral("name")).toString();
        if (!countryName.isEmpty())
            request.params.insert(QStringLiteral("country"), countryName);
        request.resultKey = QStringLiteral("discItems");
        break;
    }
    case SearchKind::movie:
        request.command = QStringLiteral("SearchMovieByTitleV2");
        request.params = {{QStringLiteral("strict"), no}, {QStringLiteral("includeadult"), no},
                          {QStringLiteral("results"), maximum}, {QStringLiteral("includeenglish"), no},
                          {QStringLiteral("title"), text}};
        request.resultKey = QStringLiteral("movieItems");
        break;
    case SearchKind::tvSeries:
        request.command = QStringLiteral("SearchSeries");
        // The series command has its own names for the limit and the English option: `maxResults`
        // and `useEnglish`, where the others take `results` and `includeenglish`.
        request.params = {{QStringLiteral("strict"), no}, {QStringLiteral("includeadult"), no},
                          {QStringLiteral("maxResults"), maximum}, {QStringLiteral("useEnglish"), no},
                          {QStringLiteral("title"), text}};
        request.resultKey = QStringLiteral("serieItems");
        break;
    }
    return request;
}

bool userInfoFlag(const CollectionItemPtr &item, const QString &key)
{
    // A flag that was never set reads as false, and so does any flag of a null record.
    return item && item->userInfo().value(key).toBool();
}

bool isOnlyOnDisc(const CollectionItemPtr &item)
{
    return item && item->value(onlyOnDiscKey).toBool();
}

bool isCheckable(const CollectionItemPtr &item)
{
    if (!item)
        return false;
    // A title not in the database is checkable if the record itself says it can be added. One that
    // is there can be checked only if it is a movie or series flagged as only on disc; a stored
    // disc title cannot.
    if (!userInfoFlag(item, isInDatabaseKey))
        return item->isAddable();
    return item->itemType() != CollectionItemType::DiscTitle && isOnlyOnDisc(item);
}

bool isCountable(const CollectionItemPtr &item)
{
    // Wider than isCheckable: neither isAddable nor the item type is asked, so a title that cannot
    // be checked may still count.
    return item && (!userInfoFlag(item, isInDatabaseKey) || isOnlyOnDisc(item));
}

Mark markForItem(const CollectionItemPtr &item)
{
    // Comes before the check is read, so a record that is checked but no longer checkable shows
    // the denied image.
    if (!isCheckable(item))
        return {ResultMarks::deniedImage, false};
    const bool checked = userInfoFlag(item, isCheckedKey);
    // A title sharing its IMDb id with another gets a warning either way: the yellow image when
    // checked, and the tinted plain image when not.
    if (userInfoFlag(item, sameImdbKey))
        return checked ? Mark{ResultMarks::selectedYellowImage, false} : Mark{ResultMarks::notSelectedImage, true};
    return {checked ? ResultMarks::selectedImage : ResultMarks::notSelectedImage, false};
}

platform::Image markImage(const CollectionItemPtr &item)
{
    const Mark mark = markForItem(item);
    // A default QColor is invalid and stands for no tint.
    return ResultMarks::markImage(mark.imageName, mark.warningTint ? warningColor() : QColor());
}

RowTexts rowTexts(const CollectionItemPtr &item)
{
    RowTexts texts;
    if (!item)
        return texts;
    switch (item->itemType()) {
    case CollectionItemType::DiscTitle:
        texts.main = item->conclusiveTitle();
        // Connected disc titles make the record a box set, which is told apart only by this
        // suffix.
        if (!item->connectedDiscTitles().isEmpty())
            texts.main += QStringLiteral(" (BoxSet)");
        texts.detail1 = joined({text(item, "disc_item_type_name"), text(item, "edition")});
        texts.detail2 = joined({text(item, "country_name"), text(item, "production_year")});
        break;
    case CollectionItemType::TVSeries:
        texts.main = text(item, "search_main_title");
        texts.detail1 = joined({text(item, "country_name"), text(item, "network"), text(item, "production_year")});
        texts.detail2 = alsoKnownAs(item);
        break;
    case CollectionItemType::Movie:
        texts.main = text(item, "search_main_title");
        texts.detail1 = text(item, "production_year");
        texts.detail2 = alsoKnownAs(item);
        break;
    // Other types keep all three texts empty, as a null record does.
    default:
        break;
    }
    return texts;
}

} // namespace TitleSearchRules

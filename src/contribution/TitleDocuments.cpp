/*
 * Turns a disc record into the XML documents that describe it to the service. A static table pairs
 * element names with record keys and a rule, and one function applies the rule to the stored value
 * to build the element. Both title documents come from that table: the personal one is written as
 * it stands, the user-created one gains a block of file ids at the end. The covers document
 * bypasses the table and takes only the service id from the record. Each document starts from a
 * fresh parse of the same skeleton, and a failed parse is handed back as the error.
 */
#include "contribution/TitleDocuments.h"

#include "contribution/ContributionDocument.h"
#include "contribution/XMLBuilderDocument.h"
#include "model/DiscItem.h"
#include "settings/ConfConstants.h"
#include "settings/Toolbox.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <QVariant>
#include <cmath>
#include <optional>

namespace TitleDocuments {

namespace {

// Shared by the documents built here; it is parsed anew for each one, so elements appended to one
// document never show up in another.
const QByteArray skeleton = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><Title/>");

// Decides how a stored value becomes an element and what is written when the value is missing or
// of another type. Date is the one rule that can leave the element out; the others write it, if
// need be without text.
enum class Rule { Text, Number, Date, Rating, ImdbId, DiscList, CollectionNumber, Empty };

struct Row {
    const char *element;
    // Null for rows that read nothing from the record; rowElement tests for it before it looks a
    // value up.
    const char *key;
    Rule rule;
};

// Both title documents write these rows in this order. The personal-title document writes
// "Purchased" and "PurchasePrice" by the date and number rules too: as texts they would always
// be empty (the record stores numbers), and the personal reload that follows the upload could
// then wipe the user's purchase date and price.
const Row titleRows[] = {
    {"Barcode", "barcode", Rule::Text},
    {"Type", "disc_item_type_name", Rule::Text},
    {"Country", "country_name", Rule::Text},
    {"LocalTitle", "title", Rule::Text},
    {"OriginalTitle", "original_title", Rule::Text},
    {"SortTitle", "sort_title", Rule::Text},
    {"Edition", "edition", Rule::Text},
    {"AspectRatio", "aspect_ratio", Rule::Text},
    {"VideoStandard", "video_standard", Rule::Text},
    {"ProductionYear", "production_year", Rule::Number},
    {"ReleaseDate", "release_date", Rule::Date},
    {"RunningTime", "running_time", Rule::Number},
    {"Description", "description", Rule::Text},
    {"ExtraFeatures", "extra_features", Rule::Text},
    {"ParentalRating", "parental_rating", Rule::Rating},
    {"IMDB", "imdb_id", Rule::ImdbId},
    {"Discs", "discs", Rule::DiscList},
    {"CollectionNumber", "_collection_num", Rule::CollectionNumber},
    {"Group", "group_name_internal", Rule::Text},
    {"Location", "_location", Rule::Text},
    {"Notes", "_notes", Rule::Text},
    {"Purchased", "_purchase_date", Rule::Date},
    {"PurchasePrice", "_purchase_price", Rule::Number},
    {"PurchaseCurrency", "_purchase_curr", Rule::Text},
    {"PurchasePlace", "_purchase_place", Rule::Text},
    {"TVCountry", nullptr, Rule::Empty},
    {"TVLanguageCode", nullptr, Rule::Empty},
};

// Does not convert: a value stored as a number gives an empty text here, not its digits. A row
// whose record value is numeric therefore needs the number or date rule.
QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A value that is not a list gives an empty "Discs" element, the same as an empty list.
XMLBuilderElement discList(const QVariant &stored)
{
    XMLBuilderElement discs(QStringLiteral("Discs"));
    if (stored.typeId() != QMetaType::QVariantList)
        return discs;
    // Only the count of discs travels here; their own values go with the disc contribution.
    const qsizetype count = stored.toList().size();
    // Names count from 1, so a stored list of two gives "Disc 1" and "Disc 2", whatever the
    // entries hold.
    for (qsizetype i = 0; i < count; ++i) {
        XMLBuilderElement disc(QStringLiteral("Disc"));
        disc.addChild(XMLBuilderElement(QStringLiteral("Name"), QStringLiteral("Disc %1").arg(i + 1)));
        disc.addChild(XMLBuilderElement(QStringLiteral("DoubleSided"), Toolbox::serviceStringWithBool(false)));
        disc.addChild(XMLBuilderElement(QStringLiteral("DiscIdSideA")));
        disc.addChild(XMLBuilderElement(QStringLiteral("DiscIdSideB")));
        // addChild stores a copy, so the disc must be complete before this line; children added to
        // it later would not reach the document.
        discs.addChild(disc);
    }
    return discs;
}

// The row's element, or none for a date row without a stored number.
std::optional<XMLBuilderElement> rowElement(const DiscItem &item, const Row &row)
{
    const QString name = QLatin1String(row.element);
    // Rows without a key get an invalid variant, so no lookup is made with a null name.
    const QVariant stored = row.key ? item.value(QLatin1String(row.key)) : QVariant();
    switch (row.rule) {
    case Rule::Text:
        return XMLBuilderElement(name, textOf(stored));
    case Rule::Number:
        return XMLBuilderElement(name, ContributionDocument::numberText(stored));
    case Rule::Date:
        // The missing element is deliberate: without a number there is no date to write, and
        // titleDocument skips the row.
        if (!ContributionDocument::isNumber(stored))
            return std::nullopt;
        // The stored number is seconds since 1970 and may have a fraction. Floor keeps the second
        // it falls in on both sides of zero: 1.9 becomes 1 and -0.5 becomes -1, where a plain cast
        // would give 0. The date is built in UTC, so the device's time zone cannot shift it to a
        // neighbouring day.
        return XMLBuilderElement(name, Toolbox::serviceStringWithDate(QDateTime::fromSecsSinceEpoch(
                                           qint64(std::floor(stored.toDouble())), QTimeZone::utc())));
    case Rule::Rating: {
        XMLBuilderElement rating(name);
        rating.addChild(XMLBuilderElement(QStringLiteral("Value"), ContributionDocument::numberText(stored)));
        return rating;
    }
    case Rule::ImdbId: {
        // The flag wins over a stored id: any number other than 0 writes the fixed identifier,
        // even when "imdb_id" has text. With 0 or no number the stored text is used.
        const QVariant none = item.value(QStringLiteral("is_no_imdb_id"));
        if (ContributionDocument::isNumber(none) && none.toDouble() != 0)
            return XMLBuilderElement(name, ConfServiceConstant::noIMDBIDIdentifier);
        return XMLBuilderElement(name, textOf(stored));
    }
    case Rule::DiscList:
        return discList(stored);
    case Rule::CollectionNumber:
        // -1 stands in for a missing collection number, so this element is not left empty as a
        // text row would be.
        return XMLBuilderElement(name, ContributionDocument::isNumber(stored) ? ContributionDocument::numberText(stored)
                                                                              : QStringLiteral("-1"));
    case Rule::Empty:
        break;
    }
    return XMLBuilderElement(name);
}

// Appends the rows in table order, which is the order of the elements in the output. A row without
// an element is passed over and the next one takes its place.
platform::Result<XMLBuilderDocument> titleDocument(const DiscItem &item)
{
    auto document = XMLBuilderDocument::fromSkeleton(skeleton);
    if (!document)
        return document.error();
    for (const Row &row : titleRows) {
        if (const auto element = rowElement(item, row))
            document.value().appendToRoot(*element);
    }
    return document;
}

} // namespace

// Returns the shared rows unchanged, so a row added to the table reaches this document and the
// user-created one alike.
platform::Result<QByteArray> dataForUserUploadedPersonalDataContributionXMLRepresentation(const DiscItem &item,
                                                                                          const QString &,
                                                                                          const QString &,
                                                                                          const QString &)
{
    auto document = titleDocument(item);
    if (!document)
        return document.error();
    return document.value().data();
}

// The "Covers" block follows the table rows as the last child of the root. Its three elements are
// written even for empty ids; such an id gives an element without text.
platform::Result<QByteArray> dataForUserCreatedItemContributionXMLRepresentation(const DiscItem &item,
                                                                                 const QString &frontCoverFileUUID,
                                                                                 const QString &backCoverFileUUID,
                                                                                 const QString &evidenceImageFileUUID)
{
    auto document = titleDocument(item);
    if (!document)
        return document.error();
    XMLBuilderElement covers(QStringLiteral("Covers"));
    covers.addChild(XMLBuilderElement(QStringLiteral("Front"), frontCoverFileUUID));
    covers.addChild(XMLBuilderElement(QStringLiteral("Back"), backCoverFileUUID));
    covers.addChild(XMLBuilderElement(QStringLiteral("Evidence"), evidenceImageFileUUID));
    document.value().appendToRoot(covers);
    return document.value().data();
}

// Here the ids sit directly under the root, not inside a "Covers" element, and the front and back
// elements have other names than in the title document. The service id ties the covers to their
// title; contributeAsUserCreated turns away a record without one before it gets here.
platform::Result<QByteArray> coversDataForUserCreatedItemContributionXMLRepresentation(
    const DiscItem &item, const QString &frontCoverFileUUID, const QString &backCoverFileUUID,
    const QString &evidenceImageFileUUID)
{
    auto document = XMLBuilderDocument::fromSkeleton(skeleton);
    if (!document)
        return document.error();
    XMLBuilderDocument &doc = document.value();
    doc.appendToRoot(XMLBuilderElement(QStringLiteral("FrontCover"), frontCoverFileUUID));
    doc.appendToRoot(XMLBuilderElement(QStringLiteral("BackCover"), backCoverFileUUID));
    doc.appendToRoot(XMLBuilderElement(QStringLiteral("Evidence"), evidenceImageFileUUID));
    doc.appendToRoot(XMLBuilderElement(QStringLiteral("WebserviceId"), item.serviceId()));
    return doc.data();
}

} // namespace TitleDocuments

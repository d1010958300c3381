/*
 * Turns a disc into the rows of a confirmation form, checks the rows and writes them back to the
 * disc. setupTableContent builds the sections, isDataValid tests the requested row types against
 * the values the rows hold now, and writeRowsToCollectionItem stores the field rows. Rows are
 * found by their type and not by their place, so the checks do not depend on the order in which
 * rows are shown. Writing does not validate, so a caller that needs complete data has to ask
 * isDataValid first.
 */
#include "contribution-ui/ContributionConfirmationRows.h"

#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"
#include "settings/StringCustoms.h"
#include "settings/Toolbox.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

namespace {
using RowField = GeneralDataFieldType::Base;
using RowKind = ContributionConfirmationRowType::Kind;
} // namespace

bool ContributionConfirmationRowType::operator==(const ContributionConfirmationRowType &other) const
{
    if (m_kind != other.m_kind)
        return false;
    // The two confirmation kinds carry no field, so equal kinds are enough for them.
    if (m_kind != Kind::generalFieldType)
        return true;
    // General rows match only when both have a field type with the same raw value; two without one
    // count as different. Thus the title row does not equal the barcode row although their kinds
    // are the same.
    return m_fieldType && other.m_fieldType && m_fieldType->rawValue() == other.m_fieldType->rawValue();
}

QString ContributionConfirmationRowType::debugDescription() const
{
    switch (m_kind) {
    case Kind::generalFieldType:
        return m_fieldType ? m_fieldType->debugDescription() : QString();
    case Kind::barcodeConfirmation:
        return QStringLiteral("barcodeConfirmation");
    case Kind::dataConfirmation:
        return QStringLiteral("dataConfirmation");
    }
    return {};
}

// An empty optional means the row has no title here: either a general row without a field type or
// a field not listed below.
std::optional<QString> ContributionConfirmationRowTexts::detailTitle(const ContributionConfirmationRowType &rowType)
{
    const auto text = [](const char *source) { return platform::localized(QLatin1String(source)); };
    switch (rowType.kind()) {
    case RowKind::barcodeConfirmation:
        return text("I confirm that my title does not hold a barcode anywhere on the cover.");
    case RowKind::dataConfirmation:
        return text("Please confirm that the details above is correct and matches the title you own.");
    case RowKind::generalFieldType:
        break;
    }
    if (!rowType.fieldType())
        return std::nullopt;
    switch (rowType.fieldType()->base()) {
    case RowField::title:
        return text("Title");
    case RowField::countryName:
        return text("Country");
    case RowField::barcode:
        return text("Barcode");
    case RowField::imdbId:
        return text("IMDB Id");
    case RowField::isNoIMDBID:
        return text("Not in IMDB");
    default:
        return std::nullopt;
    }
}

QString ContributionConfirmationRowTexts::required()
{
    return platform::localized(QStringLiteral("required"));
}

namespace {

std::optional<QString> confirmationTextOf(const QVariant &value)
{
    // Only real strings pass. A number is rejected rather than converted, so a variant holding 5
    // gives no value instead of "5", while an empty string is kept as a present, empty value.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

// Section 0 holds the five data rows and section 1 the two confirmations. An item that is not a
// disc, or is null, still yields every row, but with its data values unset.
ContributionConfirmationContent::Sections ContributionConfirmationContent::setupTableContent(const CollectionItemPtr &item,
                                                                                             const QVariantList &countries)
{
    const auto disc = std::dynamic_pointer_cast<DiscItem>(item);
    // Passes the same text as the stored value and as the text after it; the country row needs its
    // own call because there the two differ.
    const auto textRow = [](RowField base, const std::optional<QString> &value) -> Row {
        return ContributionConfirmationTextRow::make(ContributionConfirmationRowType::field(base), value, value);
    };
    std::optional<QString> title, barcode, imdbId, country, countryTitle, countryIcon;
    std::optional<bool> noImdb;
    if (disc) {
        title = disc->conclusiveTitle();
        barcode = disc->barcode();
        imdbId = disc->imdbId();
        noImdb = disc->isNoIMDBID();
        // Of several matching entries the last wins.
        if (const std::optional<QString> stored = confirmationTextOf(disc->value(QStringLiteral("country_name")))) {
            for (const QVariant &entry : countries) {
                const QVariantMap map = entry.toMap();
                const auto name = confirmationTextOf(map.value(QStringLiteral("name")));
                const auto localized = confirmationTextOf(map.value(QStringLiteral("name_localized")));
                const auto icon = confirmationTextOf(map.value(QStringLiteral("icon_name")));
                // An entry counts only if name, localized name and icon are all strings and the
                // name equals the stored one exactly. If no entry matches, the country row has no
                // value, and isDataValid fails for it until the row gets one.
                if (!name || !localized || !icon || *name != *stored)
                    continue;
                // The plain name becomes the row's value, which is what gets written back; the
                // localized name goes along only as the second text.
                country = name;
                countryTitle = localized;
                countryIcon = icon;
            }
        }
    }
    const QList<Row> data{textRow(RowField::title, title),
                          textRow(RowField::barcode, barcode),
                          ContributionConfirmationTextRow::make(ContributionConfirmationRowType::field(RowField::countryName), country, countryTitle, countryIcon),
                          textRow(RowField::imdbId, imdbId),
                          ContributionConfirmationSwitchRow::make(ContributionConfirmationRowType::field(RowField::isNoIMDBID), noImdb)};
    // Both switches start off whatever the disc holds, so each confirmation has to be given anew.
    // The last argument of the barcode row is worked out once from the disc's barcode, with a
    // missing one taken as empty.
    const QList<Row> confirmations{
        ContributionConfirmationSwitchRow::make(ContributionConfirmationRowType::barcodeConfirmation(), false, std::nullopt, std::nullopt,
                                                barcode.value_or(QString()) != twelveZeros),
        ContributionConfirmationSwitchRow::make(ContributionConfirmationRowType::dataConfirmation(), false)};
    return {data, confirmations};
}

QList<ContributionConfirmationRowType> ContributionConfirmationContent::requiredRowTypes()
{
    // Names each row type that setupTableContent creates. isDataValid looks only at the types it
    // is given, so a new mandatory row must be added here too for callers that pass this list.
    return {ContributionConfirmationRowType::field(RowField::title),     ContributionConfirmationRowType::field(RowField::barcode),    ContributionConfirmationRowType::field(RowField::countryName),
            ContributionConfirmationRowType::field(RowField::imdbId),    ContributionConfirmationRowType::field(RowField::isNoIMDBID), ContributionConfirmationRowType::barcodeConfirmation(),
            ContributionConfirmationRowType::dataConfirmation()};
}

// Null rows are skipped, the first match wins, and the result is null when there is none.
ContributionConfirmationContent::Row ContributionConfirmationContent::firstRow(const QList<Row> &rows,
                                                                               const ContributionConfirmationRowType &type)
{
    for (const Row &row : rows)
        if (row && row->rowType() == type)
            return row;
    return nullptr;
}

// Gives section and row, or {-1, -1} when the type is absent, so callers must test before
// indexing. In the sections from setupTableContent the IMDb id row is at {0, 3} and the data
// confirmation at {1, 1}.
std::pair<int, int> ContributionConfirmationContent::position(const Sections &sections, const ContributionConfirmationRowType &type)
{
    for (int section = 0; section < sections.size(); ++section)
        for (int row = 0; row < sections.at(section).size(); ++row)
            if (sections.at(section).at(row) && sections.at(section).at(row)->rowType() == type)
                return {section, row};
    return {-1, -1};
}

bool ContributionConfirmationContent::isValidBarcode(const QString &text)
{
    const platform::Result<bool> checked = Toolbox::validateBarcodeText(text);
    // The value is read only after ok(), so a check that ends in an error counts as an invalid
    // barcode.
    return checked.ok() && checked.value();
}

// Each listed type must pass, and the first failure ends the check. A missing row is treated as
// empty text or as a switch that is off; an empty list passes.
bool ContributionConfirmationContent::isDataValid(const Sections &sections, const QList<ContributionConfirmationRowType> &rowTypes)
{
    const auto text = [&sections](RowField base) -> std::optional<QString> {
        const auto row = rowModel<QString>(sections, ContributionConfirmationRowType::field(base));
        return row ? row->value() : std::nullopt;
    };
    const auto switched = [&sections](const ContributionConfirmationRowType &type) {
        const auto row = rowModel<bool>(sections, type);
        return row && row->value().value_or(false);
    };
    for (const ContributionConfirmationRowType &type : rowTypes) {
        bool passes = true;
        switch (type.kind()) {
        case RowKind::barcodeConfirmation:
            // The switch matters only while the barcode row holds twelveZeros; with another
            // barcode this passes even when it is off. The row's current value is used, not the
            // disc's, so edits count at once.
            passes = text(RowField::barcode).value_or(QString()) != twelveZeros || switched(type);
            break;
        case RowKind::dataConfirmation:
            passes = switched(type);
            break;
        case RowKind::generalFieldType:
            // A type of the general kind must carry a field type, because it is read here
            // directly.
            switch (type.fieldType()->base()) {
            case RowField::title:
            case RowField::countryName:
                passes = !text(type.fieldType()->base()).value_or(QString()).isEmpty();
                break;
            case RowField::barcode: {
                const QString barcode = text(RowField::barcode).value_or(QString());
                passes = !barcode.isEmpty() && isValidBarcode(barcode);
                break;
            }
            case RowField::imdbId: {
                const QString imdb = text(RowField::imdbId).value_or(QString());
                // Either a well-formed id or the "Not in IMDB" switch is enough. With the switch
                // on, an empty or malformed id passes too, and writeRowsToCollectionItem then
                // stores no id.
                passes = (!imdb.isEmpty() && StringCustoms::isIMDBID(imdb)) || switched(ContributionConfirmationRowType::field(RowField::isNoIMDBID));
                break;
            }
            default:
                // The "Not in IMDB" switch ends up here and passes whether on or off, since the id
                // case above already takes it into account.
                break;
            }
            break;
        }
        if (!passes)
            return false;
    }
    return true;
}

void ContributionConfirmationContent::writeRowsToCollectionItem(const Sections &sections, CollectionItem &item)
{
    // Items other than discs are left untouched.
    if (!dynamic_cast<DiscItem *>(&item))
        return;
    // Read before the loop because the id row comes ahead of this switch in the section, and its
    // value depends on the switch.
    const auto noImdb = rowModel<bool>(sections, ContributionConfirmationRowType::field(RowField::isNoIMDBID));
    const bool notInImdb = noImdb && noImdb->value().value_or(false);
    for (const QList<Row> &rows : sections) {
        for (const Row &row : rows) {
            // Confirmation rows are answers for the form only and are not stored in the item.
            if (!row || row->rowType().kind() != RowKind::generalFieldType)
                continue;
            const auto textRow = std::dynamic_pointer_cast<const ContributionConfirmationTextRow>(row);
            const auto switchRow = std::dynamic_pointer_cast<const ContributionConfirmationSwitchRow>(row);
            // A row without a value, or one that is not a text row, gives a null variant. It is
            // still written, so clearing a row replaces the old value in the item.
            const auto textValue = [&textRow]() { return textRow && textRow->value() ? QVariant(*textRow->value()) : QVariant(); };
            switch (row->rowType().fieldType()->base()) {
            case RowField::title:
                item.setDataValue(textValue(), QStringLiteral("title"));
                break;
            case RowField::countryName:
                item.setDataValue(textValue(), QStringLiteral("country_name"));
                break;
            case RowField::barcode:
                item.setDataValue(textValue(), QStringLiteral("barcode"));
                break;
            case RowField::imdbId:
                // The switch wins over typed text: with "tt0111161" in the row and the switch on,
                // a null id is stored.
                item.setDataValue(notInImdb ? QVariant() : textValue(), QStringLiteral("imdb_id"));
                break;
            case RowField::isNoIMDBID:
                // A switch that was never set is stored as null, which stays distinct from an
                // explicit false.
                item.setDataValue(switchRow && switchRow->value() ? QVariant(*switchRow->value()) : QVariant(),
                                  QStringLiteral("is_no_imdb_id"));
                break;
            default:
                break;
            }
        }
    }
}

#include "contribution-ui/ContributionConfirmationRows.h"

#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"
#include "settings/StringCustoms.h"
#include "settings/Toolbox.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

using Base = GeneralDataFieldType::Base;
using RowType = ContributionConfirmationRowType;

bool ContributionConfirmationRowType::operator==(const ContributionConfirmationRowType &other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind != Kind::generalFieldType)
        return true;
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

std::optional<QString> ContributionConfirmationRowTexts::detailTitle(const ContributionConfirmationRowType &rowType)
{
    const auto text = [](const char *source) { return platform::localized(QLatin1String(source)); };
    switch (rowType.kind()) {
    case RowType::Kind::barcodeConfirmation:
        return text("I confirm that my title does not hold a barcode anywhere on the cover.");
    case RowType::Kind::dataConfirmation:
        return text("Please confirm that the details above is correct and matches the title you own.");
    case RowType::Kind::generalFieldType:
        break;
    }
    if (!rowType.fieldType())
        return std::nullopt;
    switch (rowType.fieldType()->base()) {
    case Base::title:
        return text("Title");
    case Base::countryName:
        return text("Country");
    case Base::barcode:
        return text("Barcode");
    case Base::imdbId:
        return text("IMDB Id");
    case Base::isNoIMDBID:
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

std::optional<QString> textOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

ContributionConfirmationContent::Sections ContributionConfirmationContent::setupTableContent(const CollectionItemPtr &item,
                                                                                             const QVariantList &countries)
{
    const auto disc = std::dynamic_pointer_cast<DiscItem>(item);
    const auto textRow = [](Base base, const std::optional<QString> &value) -> Row {
        return ContributionConfirmationTextRow::make(RowType::field(base), value, value);
    };
    std::optional<QString> title, barcode, imdbId, country, countryTitle, countryIcon;
    std::optional<bool> noImdb;
    if (disc) {
        title = disc->conclusiveTitle();
        barcode = disc->barcode();
        imdbId = disc->imdbId();
        noImdb = disc->isNoIMDBID();
        // Of several matching entries the last wins.
        if (const std::optional<QString> stored = textOf(disc->value(QStringLiteral("country_name")))) {
            for (const QVariant &entry : countries) {
                const QVariantMap map = entry.toMap();
                const auto name = textOf(map.value(QStringLiteral("name")));
                const auto localized = textOf(map.value(QStringLiteral("name_localized")));
                const auto icon = textOf(map.value(QStringLiteral("icon_name")));
                if (!name || !localized || !icon || *name != *stored)
                    continue;
                country = name;
                countryTitle = localized;
                countryIcon = icon;
            }
        }
    }
    const QList<Row> data{textRow(Base::title, title),
                          textRow(Base::barcode, barcode),
                          ContributionConfirmationTextRow::make(RowType::field(Base::countryName), country, countryTitle, countryIcon),
                          textRow(Base::imdbId, imdbId),
                          ContributionConfirmationSwitchRow::make(RowType::field(Base::isNoIMDBID), noImdb)};
    const QList<Row> confirmations{
        ContributionConfirmationSwitchRow::make(RowType::barcodeConfirmation(), false, std::nullopt, std::nullopt,
                                                barcode.value_or(QString()) != twelveZeros),
        ContributionConfirmationSwitchRow::make(RowType::dataConfirmation(), false)};
    return {data, confirmations};
}

QList<ContributionConfirmationRowType> ContributionConfirmationContent::requiredRowTypes()
{
    return {RowType::field(Base::title),     RowType::field(Base::barcode),    RowType::field(Base::countryName),
            RowType::field(Base::imdbId),    RowType::field(Base::isNoIMDBID), RowType::barcodeConfirmation(),
            RowType::dataConfirmation()};
}

ContributionConfirmationContent::Row ContributionConfirmationContent::firstRow(const QList<Row> &rows,
                                                                               const ContributionConfirmationRowType &type)
{
    for (const Row &row : rows)
        if (row && row->rowType() == type)
            return row;
    return nullptr;
}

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
    return checked.ok() && checked.value();
}

bool ContributionConfirmationContent::isDataValid(const Sections &sections, const QList<ContributionConfirmationRowType> &rowTypes)
{
    const auto text = [&sections](Base base) -> std::optional<QString> {
        const auto row = rowModel<QString>(sections, RowType::field(base));
        return row ? row->value() : std::nullopt;
    };
    const auto switched = [&sections](const RowType &type) {
        const auto row = rowModel<bool>(sections, type);
        return row && row->value().value_or(false);
    };
    for (const RowType &type : rowTypes) {
        bool passes = true;
        switch (type.kind()) {
        case RowType::Kind::barcodeConfirmation:
            passes = text(Base::barcode).value_or(QString()) != twelveZeros || switched(type);
            break;
        case RowType::Kind::dataConfirmation:
            passes = switched(type);
            break;
        case RowType::Kind::generalFieldType:
            switch (type.fieldType()->base()) {
            case Base::title:
            case Base::countryName:
                passes = !text(type.fieldType()->base()).value_or(QString()).isEmpty();
                break;
            case Base::barcode: {
                const QString barcode = text(Base::barcode).value_or(QString());
                passes = !barcode.isEmpty() && isValidBarcode(barcode);
                break;
            }
            case Base::imdbId: {
                const QString imdb = text(Base::imdbId).value_or(QString());
                passes = (!imdb.isEmpty() && StringCustoms::isIMDBID(imdb)) || switched(RowType::field(Base::isNoIMDBID));
                break;
            }
            default:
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
    if (!dynamic_cast<DiscItem *>(&item))
        return;
    const auto noImdb = rowModel<bool>(sections, RowType::field(Base::isNoIMDBID));
    const bool notInImdb = noImdb && noImdb->value().value_or(false);
    for (const QList<Row> &rows : sections) {
        for (const Row &row : rows) {
            if (!row || row->rowType().kind() != RowType::Kind::generalFieldType)
                continue;
            const auto textRow = std::dynamic_pointer_cast<const ContributionConfirmationTextRow>(row);
            const auto switchRow = std::dynamic_pointer_cast<const ContributionConfirmationSwitchRow>(row);
            const auto textValue = [&textRow]() { return textRow && textRow->value() ? QVariant(*textRow->value()) : QVariant(); };
            switch (row->rowType().fieldType()->base()) {
            case Base::title:
                item.setDataValue(textValue(), QStringLiteral("title"));
                break;
            case Base::countryName:
                item.setDataValue(textValue(), QStringLiteral("country_name"));
                break;
            case Base::barcode:
                item.setDataValue(textValue(), QStringLiteral("barcode"));
                break;
            case Base::imdbId:
                item.setDataValue(notInImdb ? QVariant() : textValue(), QStringLiteral("imdb_id"));
                break;
            case Base::isNoIMDBID:
                item.setDataValue(switchRow && switchRow->value() ? QVariant(*switchRow->value()) : QVariant(),
                                  QStringLiteral("is_no_imdb_id"));
                break;
            default:
                break;
            }
        }
    }
}

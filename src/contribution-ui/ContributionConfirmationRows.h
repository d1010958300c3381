#pragma once

#include "ui/cells/DetailsTableViewCell.h"
#include "model/CollectionItem.h"
#include "model/GeneralDataFieldType.h"
#include "platform/views/TextField.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>

// What a row of the confirmation of a user-created title stands for: one data field, the
// confirmation that the title has no barcode, or the confirmation that the data is right.
class ContributionConfirmationRowType {
public:
    enum class Kind { generalFieldType, barcodeConfirmation, dataConfirmation };

    static ContributionConfirmationRowType field(GeneralDataFieldType::Base base) { return {Kind::generalFieldType, base}; }
    static ContributionConfirmationRowType barcodeConfirmation() { return {Kind::barcodeConfirmation, std::nullopt}; }
    static ContributionConfirmationRowType dataConfirmation() { return {Kind::dataConfirmation, std::nullopt}; }

    Kind kind() const { return m_kind; }
    const std::optional<GeneralDataFieldType> &fieldType() const { return m_fieldType; }
    bool isField(GeneralDataFieldType::Base base) const { return m_fieldType && m_fieldType->base() == base; }
    // Field rows compare by their fields' stored forms.
    bool operator==(const ContributionConfirmationRowType &other) const;
    QString debugDescription() const;

private:
    ContributionConfirmationRowType(Kind kind, std::optional<GeneralDataFieldType> fieldType)
        : m_kind(kind), m_fieldType(std::move(fieldType))
    {
    }
    Kind m_kind;
    std::optional<GeneralDataFieldType> m_fieldType;
};

namespace ContributionConfirmationRowTexts {
// The row's label; none for a type the screen has no row for.
std::optional<QString> detailTitle(const ContributionConfirmationRowType &rowType);
// The placeholder of an empty text row.
QString required();
} // namespace ContributionConfirmationRowTexts

// The row as the table content holds it, whatever its value's type.
class ContributionConfirmationRowModelInterface : public DetailsTableViewCellConfigurator {
public:
    virtual const ContributionConfirmationRowType &rowType() const = 0;
    virtual bool isHidden() const = 0;
};

// One row with a value of type T (text or Boolean), its label and keyboard by its type.
template <typename T>
class ContributionConfirmationRowModel : public ContributionConfirmationRowModelInterface {
public:
    using Ptr = std::shared_ptr<const ContributionConfirmationRowModel<T>>;

    // None for a type the screen has no row for.
    static Ptr make(const ContributionConfirmationRowType &rowType, std::optional<T> value,
                    std::optional<QString> displayTitle = std::nullopt, std::optional<QString> iconName = std::nullopt,
                    bool isHidden = false)
    {
        const std::optional<QString> detail = ContributionConfirmationRowTexts::detailTitle(rowType);
        if (!detail)
            return nullptr;
        return Ptr(new ContributionConfirmationRowModel(rowType, std::move(value), *detail, std::move(displayTitle),
                                                         std::move(iconName), keyboardFor(rowType), isHidden));
    }

    const ContributionConfirmationRowType &rowType() const override { return m_rowType; }
    bool isHidden() const override { return m_isHidden; }
    const std::optional<T> &value() const { return m_value; }
    QString detailTitle() const override { return m_detailTitle; }
    std::optional<QString> displayTitle() const override { return m_displayTitle; }
    std::optional<QString> placeholderTitle() const override { return ContributionConfirmationRowTexts::required(); }
    bool isPlaceholderActive() const override { return false; }
    std::optional<QString> iconName() const override { return m_iconName; }
    int keyboardType() const override { return int(m_keyboardType); }
    platform::TextField::KeyboardType textFieldKeyboardType() const { return m_keyboardType; }

private:
    ContributionConfirmationRowModel(ContributionConfirmationRowType rowType, std::optional<T> value, QString detailTitle,
                                     std::optional<QString> displayTitle, std::optional<QString> iconName,
                                     platform::TextField::KeyboardType keyboardType, bool isHidden)
        : m_rowType(std::move(rowType)), m_value(std::move(value)), m_detailTitle(std::move(detailTitle)),
          m_displayTitle(std::move(displayTitle)), m_iconName(std::move(iconName)), m_keyboardType(keyboardType),
          m_isHidden(isHidden)
    {
    }

    static platform::TextField::KeyboardType keyboardFor(const ContributionConfirmationRowType &rowType)
    {
        return rowType.isField(GeneralDataFieldType::Base::barcode) ? platform::TextField::KeyboardType::NumberPad
                                                                    : platform::TextField::KeyboardType::Default;
    }

    ContributionConfirmationRowType m_rowType;
    std::optional<T> m_value;
    QString m_detailTitle;
    std::optional<QString> m_displayTitle;
    std::optional<QString> m_iconName;
    platform::TextField::KeyboardType m_keyboardType;
    bool m_isHidden;
};

using ContributionConfirmationTextRow = ContributionConfirmationRowModel<QString>;
using ContributionConfirmationSwitchRow = ContributionConfirmationRowModel<bool>;

// The rows of the confirmation screen, section by section, and what is decided on them alone:
// the start from the record, the completeness check and the writing back into the record.
class ContributionConfirmationContent {
public:
    using Row = std::shared_ptr<const ContributionConfirmationRowModelInterface>;
    using Sections = QList<QList<Row>>;
    static inline const QString twelveZeros = QStringLiteral("000000000000");

    // Two sections: title, barcode, country, IMDb id and "Not in IMDB"; then the barcode
    // confirmation (shown only for twelve zeros) and the data confirmation. `countries` are the
    // catalogue's entries ("name", "name_localized", "icon_name").
    static Sections setupTableContent(const CollectionItemPtr &item, const QVariantList &countries);
    static QList<ContributionConfirmationRowType> requiredRowTypes();

    // The first row of that type in one section; none.
    static Row firstRow(const QList<Row> &rows, const ContributionConfirmationRowType &type);
    // The first row of that type and value type, sections in order; none.
    template <typename T>
    static typename ContributionConfirmationRowModel<T>::Ptr rowModel(const Sections &sections, const ContributionConfirmationRowType &type)
    {
        for (const QList<Row> &rows : sections)
            if (auto row = std::dynamic_pointer_cast<const ContributionConfirmationRowModel<T>>(firstRow(rows, type)))
                return row;
        return nullptr;
    }
    // Section and row of the first row of that type; {-1, -1} when none.
    static std::pair<int, int> position(const Sections &sections, const ContributionConfirmationRowType &type);

    static bool isDataValid(const Sections &sections, const QList<ContributionConfirmationRowType> &rowTypes = requiredRowTypes());
    static bool isValidBarcode(const QString &text);
    // The data keys of the rows; only a disc title takes them.
    static void writeRowsToCollectionItem(const Sections &sections, CollectionItem &item);
};

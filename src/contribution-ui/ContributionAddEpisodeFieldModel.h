/*
 * Holds the value of one form field behind an interface that hides the value's C++ type. The
 * screen can then keep all its fields in one list and pass values in and out as QVariant, while
 * the template beneath stores a std::optional of the real type. As the interface is also a cell
 * configurator, the object that stores a value also tells the cell how to show it. The placeholder
 * flag is separate from the value, and callers keep the two in step.
 */
#pragma once

#include "ui/cells/DetailsTableViewCell.h"
#include "model/GeneralDataFieldType.h"
#include "platform/views/TextField.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// One field of the add-episode screen: its kind, its value (none while empty) and whether the
// value only mirrors another field (the sort name mirroring the name).
class ContributionAddEpisodeFieldModelInterface : public DetailsTableViewCellConfigurator {
public:
    virtual GeneralDataFieldType type() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool isPlaceholderValue() const = 0;
    virtual void setIsPlaceholderValue(bool placeholder) = 0;
    // The value, invalid while empty.
    virtual QVariant value() const = 0;
    // A value of another kind than the field's stores none.
    virtual void setValue(const QVariant &value) = 0;
    // Compares exact types and converts nothing: a field holding the qint64 5 gives 5 for
    // valueAs<qint64>() but nothing for valueAs<int>().
    template <typename T>
    std::optional<T> valueAs() const
    {
        const QVariant v = value();
        if (!v.isValid() || v.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return v.value<T>();
    }
};

template <typename T>
class ContributionAddEpisodeFieldModel : public ContributionAddEpisodeFieldModelInterface {
public:
    ContributionAddEpisodeFieldModel(GeneralDataFieldType type, std::optional<T> value)
        : m_type(type), m_value(std::move(value))
    {
    }

    GeneralDataFieldType type() const override { return m_type; }
    bool isEmpty() const override { return !m_value.has_value(); }
    bool isPlaceholderValue() const override { return m_isPlaceholderValue; }
    void setIsPlaceholderValue(bool placeholder) override { m_isPlaceholderValue = placeholder; }
    QVariant value() const override { return m_value ? QVariant::fromValue(*m_value) : QVariant(); }
    void setValue(const QVariant &value) override
    {
        // The match is exact here too, so an int or a numeric string given to a qint64 field
        // empties it. An invalid QVariant is the ordinary way to clear a field. The placeholder
        // flag is left as it was.
        if (value.isValid() && value.metaType() == QMetaType::fromType<T>())
            m_value = value.value<T>();
        else
            m_value.reset();
    }

    QString detailTitle() const override;
    std::optional<QString> displayTitle() const override;
    std::optional<QString> placeholderTitle() const override;
    // Stays false even for a mirrored sort name, which is expressed through displayTitle() and
    // placeholderTitle() instead.
    bool isPlaceholderActive() const override { return false; }
    std::optional<QString> iconName() const override;
    int keyboardType() const override;

private:
    GeneralDataFieldType m_type;
    std::optional<T> m_value;
    bool m_isPlaceholderValue = false;
};

extern template class ContributionAddEpisodeFieldModel<QString>;
extern template class ContributionAddEpisodeFieldModel<qint64>;
extern template class ContributionAddEpisodeFieldModel<QDateTime>;

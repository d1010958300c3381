#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>

class GeneralDataFieldType;
class PersonalDataFieldType;

// A details row as the older layer reads it.
class DetailsRowProtocol {
public:
    virtual ~DetailsRowProtocol() = default;
    virtual QString title() const = 0;
    virtual std::optional<QString> text() const = 0;
    virtual std::optional<QString> placeholder() const = 0;
    virtual std::optional<QString> iconName() const = 0;
    virtual QVariant data() const = 0;
    // No text, no placeholder (empty ones count as none) and no data.
    virtual bool isEmpty() const = 0;
    virtual bool isFieldNeutral() const = 0;
    // The title, or the text when the title is empty (an actor without role).
    virtual QString conclusiveTitle() const = 0;
};

// A details row as a cell fills itself from it.
class DetailsCollectionViewCellConfigurator {
public:
    virtual ~DetailsCollectionViewCellConfigurator() = default;
    virtual QString detailTitle() const = 0;
    virtual std::optional<QString> displayTitle() const = 0;
    virtual std::optional<QString> placeholderTitle() const = 0;
    virtual bool isPlaceholderActive() const = 0;
    virtual std::optional<QString> iconName() const = 0;
    // The row's field: exactly one of the two answers is not null.
    virtual const GeneralDataFieldType *generalDataFieldType() const = 0;
    virtual const PersonalDataFieldType *personalDataFieldType() const = 0;
    // The text as soon as it exists (also when empty), else the placeholder, else empty.
    virtual QString shownText() const = 0;
    virtual QVariant data() const = 0;
};

// A row as a section holds it: readable both ways.
class DetailsSectionRow : public DetailsRowProtocol, public DetailsCollectionViewCellConfigurator {
public:
    std::optional<QString> iconName() const override = 0;
    QVariant data() const override = 0;
};

// One row of the details screen, for a general or a personal field. Rows are shared: a section
// and the screen hold the same row, so a change is seen by both.
template <typename FieldType>
class DetailsRow : public DetailsSectionRow {
public:
    // The title is the field's display title; nothing else is set.
    explicit DetailsRow(FieldType fieldType, std::optional<QString> text = std::nullopt)
        : m_fieldType(std::move(fieldType)), m_title(m_fieldType.title()), m_text(std::move(text))
    {
    }

    const FieldType &fieldType() const { return m_fieldType; }
    void setFieldType(FieldType fieldType) { m_fieldType = std::move(fieldType); }
    QString title() const override { return m_title; }
    void setTitle(QString title) { m_title = std::move(title); }
    std::optional<QString> text() const override { return m_text; }
    void setText(std::optional<QString> text) { m_text = std::move(text); }
    std::optional<QString> placeholder() const override { return m_placeholder; }
    void setPlaceholder(std::optional<QString> placeholder) { m_placeholder = std::move(placeholder); }
    std::optional<QString> iconName() const override { return m_iconName; }
    void setIconName(std::optional<QString> iconName) { m_iconName = std::move(iconName); }
    QVariant data() const override { return m_data; }
    void setData(QVariant data) { m_data = std::move(data); }
    bool isFieldNeutral() const override { return m_isFieldNeutral; }
    void setIsFieldNeutral(bool neutral) { m_isFieldNeutral = neutral; }

    bool isEmpty() const override
    {
        return (!m_text || m_text->isEmpty()) && (!m_placeholder || m_placeholder->isEmpty()) && !m_data.isValid();
    }
    QString conclusiveTitle() const override
    {
        if (!m_title.isEmpty())
            return m_title;
        return m_text.value_or(QString());
    }

    QString detailTitle() const override { return m_title; }
    std::optional<QString> displayTitle() const override { return m_text; }
    std::optional<QString> placeholderTitle() const override { return m_placeholder; }
    bool isPlaceholderActive() const override { return false; }
    const GeneralDataFieldType *generalDataFieldType() const override
    {
        if constexpr (std::is_same_v<FieldType, GeneralDataFieldType>)
            return &m_fieldType;
        else
            return nullptr;
    }
    const PersonalDataFieldType *personalDataFieldType() const override
    {
        if constexpr (std::is_same_v<FieldType, PersonalDataFieldType>)
            return &m_fieldType;
        else
            return nullptr;
    }
    QString shownText() const override
    {
        if (m_text)
            return *m_text;
        return m_placeholder.value_or(QString());
    }

private:
    FieldType m_fieldType;
    QString m_title;
    std::optional<QString> m_text;
    std::optional<QString> m_placeholder;
    std::optional<QString> m_iconName;
    QVariant m_data;
    bool m_isFieldNeutral = false;
};

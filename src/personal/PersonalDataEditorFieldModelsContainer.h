#pragma once

#include "model/PersonalDataFieldModel.h"
#include "model/PersonalDataFieldType.h"
#include "model/PersonalFieldValues.h"
#include "platform/views/TextField.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>

// A field model of any of the five value kinds: text, number (an integer or floating QVariant),
// date, list of texts, flag.
using AnyPersonalDataFieldModel =
    std::variant<PersonalDataFieldModel<QString>, PersonalDataFieldModel<QVariant>, PersonalDataFieldModel<QDateTime>,
                 PersonalDataFieldModel<QStringList>, PersonalDataFieldModel<bool>>;
using AnyPersonalDataFieldModelSlot = std::optional<AnyPersonalDataFieldModel>;

// The editor's view of one row's values, whatever their kind.
class PersonalDataEditorFieldModelsContainerInterface {
public:
    virtual ~PersonalDataEditorFieldModelsContainerInterface() = default;

    virtual PersonalDataFieldType fieldType() const = 0;
    virtual bool isVarious() const = 0;
    virtual bool isEdited() const = 0;
    virtual bool isDefault() const = 0;
    virtual bool hasNoValues() const = 0;
    void updatePersonalDataFieldModel(const AnyPersonalDataFieldModelSlot &model) { updatePersonalDataFieldModels({model}); }
    // A model of another value kind leaves the container as it was.
    virtual void updatePersonalDataFieldModels(const QList<AnyPersonalDataFieldModelSlot> &models) = 0;
    // The shared model as an erased value; none when the values vary or there are none.
    virtual AnyPersonalDataFieldModelSlot commonAnyPersonalDataFieldModel() const = 0;
    virtual QString description() const = 0;

    // What a cell shows for the row.
    QString detailTitle() const { return fieldType().title(); }
    std::optional<QString> displayTitle() const;
    QString placeholderTitle() const;
    bool isPlaceholderActive() const { return isVarious(); }
    virtual std::optional<QString> iconName() const = 0;
    platform::TextField::KeyboardType keyboardType() const;

private:
    bool showsNotConfigurable() const;
    virtual std::optional<QString> commonDisplayTitle() const = 0;
};

// One row's values of one kind: a slot per edited item (or per record kind for defaults).
template <typename T>
class PersonalDataEditorFieldModelsContainer final : public PersonalDataEditorFieldModelsContainerInterface {
public:
    using Model = PersonalDataFieldModel<T>;
    using Slot = std::optional<Model>;

    PersonalDataEditorFieldModelsContainer(PersonalDataFieldType fieldType, QList<Slot> models, bool isDefault)
        : m_fieldType(fieldType), m_models(std::move(models)), m_isDefault(isDefault)
    {
    }

    PersonalDataFieldType fieldType() const override { return m_fieldType; }
    const QList<Slot> &personalDataFieldModels() const { return m_models; }
    bool isEdited() const override { return m_isEdited; }
    bool isDefault() const override { return m_isDefault; }
    bool hasNoValues() const override
    {
        for (const Slot &slot : m_models)
            if (slot)
                return false;
        return true;
    }
    bool isVarious() const override { return hasVariousValues(m_models); }
    Slot commonPersonalDataFieldModel() const
    {
        if (isVarious())
            return std::nullopt;
        for (const Slot &slot : m_models)
            if (slot)
                return slot;
        return std::nullopt;
    }
    AnyPersonalDataFieldModelSlot commonAnyPersonalDataFieldModel() const override
    {
        if (Slot common = commonPersonalDataFieldModel())
            return AnyPersonalDataFieldModel(*common);
        return std::nullopt;
    }

    void updatePersonalDataFieldModels(const QList<AnyPersonalDataFieldModelSlot> &models) override
    {
        QList<Slot> typed;
        typed.reserve(models.size());
        for (const AnyPersonalDataFieldModelSlot &model : models) {
            if (!model) {
                typed.append(std::nullopt);
                continue;
            }
            const Model *exact = std::get_if<Model>(&*model);
            if (!exact)
                return;
            typed.append(*exact);
        }
        updateTyped(typed);
    }

    // Entries equal in value to the shared value are dropped; a container whose values vary
    // takes every entry. Only the values are compared, not the shown texts.
    void updateTyped(const QList<Slot> &models)
    {
        const bool various = isVarious();
        const Slot common = commonPersonalDataFieldModel();
        QList<Slot> kept;
        for (const Slot &entry : models) {
            if (various || !sameValue(entry, common))
                kept.append(entry);
        }
        if (kept.isEmpty())
            return;
        m_models = std::move(kept);
        m_isEdited = true;
    }

    std::optional<QString> iconName() const override
    {
        const Slot common = commonPersonalDataFieldModel();
        return common ? common->iconName : std::nullopt;
    }

    QString description() const override
    {
        return QStringLiteral("<PersonalDataEditorFieldModelsContainer %1 models=%2 edited=%3 default=%4>")
            .arg(m_fieldType.caseName())
            .arg(m_models.size())
            .arg(m_isEdited)
            .arg(m_isDefault);
    }

private:
    static bool sameValue(const Slot &a, const Slot &b)
    {
        if (!a || !b)
            return !a && !b;
        return PersonalFieldValue<T>::equal(a->value, b->value);
    }

    std::optional<QString> commonDisplayTitle() const override
    {
        const Slot common = commonPersonalDataFieldModel();
        return common ? std::optional<QString>(common->displayTitle) : std::nullopt;
    }

    PersonalDataFieldType m_fieldType;
    QList<Slot> m_models;
    bool m_isEdited = false;
    bool m_isDefault;
};

using PersonalDataEditorFieldModelsContainerPtr = std::shared_ptr<PersonalDataEditorFieldModelsContainerInterface>;

// The typed container behind an erased one; null when it holds another kind.
template <typename T>
std::shared_ptr<PersonalDataEditorFieldModelsContainer<T>> typedContainer(const PersonalDataEditorFieldModelsContainerPtr &container)
{
    return std::dynamic_pointer_cast<PersonalDataEditorFieldModelsContainer<T>>(container);
}

// The value kind of each editable field's models.
enum class PersonalValueKind { text, number, date, texts, flag };
// Stops the program for the display-only fields, which are never edited.
PersonalValueKind personalValueKind(PersonalDataFieldType fieldType);

// A container of the field's kind holding the slots; a slot of another kind counts as empty.
// Models passed as a temporary are moved, not copied.
PersonalDataEditorFieldModelsContainerPtr makeFieldModelsContainer(PersonalDataFieldType fieldType,
                                                                   QList<AnyPersonalDataFieldModelSlot> models, bool isDefault);

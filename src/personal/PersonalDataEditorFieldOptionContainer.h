/*
 * Keeps a row's chosen option together with the title, placeholder and flags shown for it, behind
 * an interface that does not know the option type. Code that only displays a row uses the
 * interface; code that sets an option first gets the typed container through typedOptionContainer.
 * The setters are independent of each other, so whoever changes the option must also update the
 * title and the edited flag.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

// The chosen option of a collection-number or date row, as the editor sees it.
class PersonalDataEditorFieldOptionContainerInterface {
public:
    virtual ~PersonalDataEditorFieldOptionContainerInterface() = default;

    virtual bool isEdited() const = 0;

    // What a cell shows for the row.
    virtual QString detailTitle() const = 0;
    virtual std::optional<QString> displayTitle() const = 0;
    virtual std::optional<QString> placeholderTitle() const = 0;
    virtual bool isPlaceholderActive() const = 0;
    // Not virtual, so option rows have no icon whatever their option type.
    std::optional<QString> iconName() const { return std::nullopt; }
};

// T is CollectionNumberOption or DateOption.
template <typename T>
class PersonalDataEditorFieldOptionContainer final : public PersonalDataEditorFieldOptionContainerInterface {
public:
    // The title is passed in, not derived from the option. A new container starts unedited and
    // without a placeholder.
    PersonalDataEditorFieldOptionContainer(T option, QString detailTitle, std::optional<QString> displayTitle)
        : m_option(option), m_detailTitle(std::move(detailTitle)), m_displayTitle(std::move(displayTitle))
    {
    }

    T option() const { return m_option; }
    void setOption(T option) { m_option = option; }
    QString detailTitle() const override { return m_detailTitle; }
    std::optional<QString> displayTitle() const override { return m_displayTitle; }
    void setDisplayTitle(const std::optional<QString> &title) { m_displayTitle = title; }
    std::optional<QString> placeholderTitle() const override { return m_placeholderTitle; }
    void setPlaceholderTitle(const std::optional<QString> &title) { m_placeholderTitle = title; }
    bool isPlaceholderActive() const override { return m_isPlaceholderActive; }
    void setIsPlaceholderActive(bool active) { m_isPlaceholderActive = active; }
    bool isEdited() const override { return m_isEdited; }
    void setIsEdited(bool edited) { m_isEdited = edited; }

private:
    T m_option;
    QString m_detailTitle;
    std::optional<QString> m_displayTitle;
    std::optional<QString> m_placeholderTitle;
    bool m_isPlaceholderActive = false;
    bool m_isEdited = false;
};

using PersonalDataEditorFieldOptionContainerPtr = std::shared_ptr<PersonalDataEditorFieldOptionContainerInterface>;

// Null for an empty pointer or another option type. The result shares ownership with the argument,
// so setting through it changes the row's own container.
template <typename T>
std::shared_ptr<PersonalDataEditorFieldOptionContainer<T>> typedOptionContainer(const PersonalDataEditorFieldOptionContainerPtr &container)
{
    return std::dynamic_pointer_cast<PersonalDataEditorFieldOptionContainer<T>>(container);
}

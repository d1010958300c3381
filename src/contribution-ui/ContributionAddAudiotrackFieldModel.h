/*
 * Pairs the kind of a field, fixed at construction, with an optional value that the form replaces
 * as the user picks. Null means not chosen yet, and the form tests for it before it lets the user
 * finish. The display overrides work from these two members on each call, so there is no cached
 * text to refresh after a change.
 */
#pragma once

#include "ui/cells/DetailsTableViewCell.h"

#include <QString>
#include <memory>
#include <optional>

// The rows of the add-audio-track screen, in order.
enum class ContributionAddAudiotrackFieldType { language, type, channels };

// One row of the add-audio-track screen and the value chosen for it.
class ContributionAddAudiotrackFieldModel : public DetailsTableViewCellConfigurator {
public:
    explicit ContributionAddAudiotrackFieldModel(ContributionAddAudiotrackFieldType type,
                                                 std::optional<QString> value = std::nullopt);

    static QString title(ContributionAddAudiotrackFieldType type);

    ContributionAddAudiotrackFieldType type() const { return m_type; }
    const std::optional<QString> &value() const { return m_value; }
    // Null clears the choice; an empty string would still count as a value.
    void setValue(const std::optional<QString> &value) { m_value = value; }

    QString detailTitle() const override { return title(m_type); }
    std::optional<QString> displayTitle() const override;
    std::optional<QString> placeholderTitle() const override;
    bool isPlaceholderActive() const override { return false; }
    std::optional<QString> iconName() const override;

private:
    ContributionAddAudiotrackFieldType m_type;
    std::optional<QString> m_value;
};

using ContributionAddAudiotrackFieldModelPtr = std::shared_ptr<ContributionAddAudiotrackFieldModel>;

#pragma once

#include <QString>
#include <memory>
#include <optional>

// What a row of the audio tracks editor shows.
class ContributionAudiotrackTableViewCellConfigurator {
public:
    virtual ~ContributionAudiotrackTableViewCellConfigurator() = default;
    virtual QString title() const = 0;
    virtual QString detail() const = 0;
    virtual QString iconName() const = 0;
};

// One audio track: the language's stored name, the type's service name and, for types that
// have them, a channel layout. The add screen changes an existing track in place.
class ContributionAudiotrackModel : public ContributionAudiotrackTableViewCellConfigurator {
public:
    ContributionAudiotrackModel(QString language, QString type, std::optional<QString> channels);

    const QString &language() const { return m_language; }
    void setLanguage(const QString &language) { m_language = language; }
    const QString &type() const { return m_type; }
    void setType(const QString &type) { m_type = type; }
    const std::optional<QString> &channels() const { return m_channels; }
    void setChannels(const std::optional<QString> &channels) { m_channels = channels; }

    // "5.1 Dolby Digital"; the type alone without channels.
    QString title() const override;
    // The language as the "Database" strings show it.
    QString detail() const override;
    QString iconName() const override { return m_language.toLower(); }

private:
    QString m_language;
    QString m_type;
    std::optional<QString> m_channels;
};

using ContributionAudiotrackModelPtr = std::shared_ptr<ContributionAudiotrackModel>;

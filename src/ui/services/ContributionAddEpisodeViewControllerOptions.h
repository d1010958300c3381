#pragma once

#include <QString>
#include <memory>

class SerieItem;

// What the screen that contributes a new episode to the service starts from: the series, the
// data country and language of the series, and the last season and episode numbers known.
struct ContributionAddEpisodeViewControllerOptions {
    std::shared_ptr<SerieItem> serieItem;
    QString settingsCountryName;
    QString settingsLanguageCode;
    qint64 lastSeasonNumber = 0;
    qint64 lastEpisodeNumber = 0;
};

// The add-episode screen registers itself under this identifier and storyboard and answers
// this interface.
namespace ContributionAddEpisodeScreens {
inline const QString storyboard = QStringLiteral("Contribution_Storyboard");
inline const QString identifier = QStringLiteral("ContributionAddEpisodeViewControllerStoryboardIdentifier");
} // namespace ContributionAddEpisodeScreens

class ContributionAddEpisodeScreen {
public:
    virtual ~ContributionAddEpisodeScreen() = default;
    virtual void setupWithOptions(const ContributionAddEpisodeViewControllerOptions &options) = 0;
};

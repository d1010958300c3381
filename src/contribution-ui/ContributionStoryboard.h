#pragma once

#include <QString>
#include <QStringList>

class QObject;

namespace platform {
class SegueSource;
class View;
class ViewController;
}

// The scenes and segues of the contribution storyboard. Each segue identifier is also the
// registry entry of its destination scene in "Contribution_Storyboard"; a segue whose scene is
// not registered yet logs once and opens nothing.
namespace ContributionStoryboard {

QString name();

inline const QString mainNavigation = QStringLiteral("ContributionMainNCStoryboardIdentifier");
inline const QString helpSegue = QStringLiteral("ContributionHelpViewControllerSegueIdentifier");
inline const QString helpStoryboardIdentifier = QStringLiteral("ContributionHelpViewControllerStoryboardIdentifier");

inline const QString coversSegue = QStringLiteral("ContributionCoversViewControllerSegueIdentifier");
inline const QString descriptionDiscItemSegue = QStringLiteral("ContributionDescriptionDiscItemViewControllerSegueIdentifier");
inline const QString descriptionMovieItemSegue = QStringLiteral("ContributionDescriptionMovieItemViewControllerSegueIdentifier");
inline const QString parentalRatingSegue = QStringLiteral("ContributionParentalRatingViewControllerSegueIdentifier");
// The field editors.
inline const QString inputTextSegue = QStringLiteral("ContributionInputTextViewControllerSegueIdentifier");
inline const QString inputTextWithCheckboxSegue = QStringLiteral("ContributionInputTextWithCheckboxViewControllerSegueIdentifier");
inline const QString selectionSegue = QStringLiteral("ContributionSelectionViewControllerSegueIdentifier");
inline const QString selectionWithCheckboxSegue = QStringLiteral("ContributionSelectionWithCheckboxViewControllerSegueIdentifier");
inline const QString selectionDigitalCopySegue = QStringLiteral("ContributionSelectionDigitalCopyViewControllerSegueIdentifier");
inline const QString selectionRegionCodeSegue = QStringLiteral("ContributionSelectionRegionCodeViewControllerSegueIdentifier");
inline const QString selectionHighDynamicRangeSegue =
    QStringLiteral("ContributionSelectionHighDynamicRangeViewControllerSegueIdentifier");
inline const QString checkboxSegue = QStringLiteral("ContributionCheckboxViewControllerSegueIdentifier");
inline const QString singleDateSegue = QStringLiteral("ContributionSingleDateViewControllerSegueIdentifier");
inline const QString audiotracksSegue = QStringLiteral("ContributionAudiotracksViewControllerSegueIdentifier");
inline const QString subtitlesSegue = QStringLiteral("ContributionSubtitlesViewControllerSegueIdentifier");
inline const QString discsSegue = QStringLiteral("ContributionDiscsViewControllerSegueIdentifier");
inline const QString addTVEpisodesSegue = QStringLiteral("ContributionAddTVEpisodesViewControllerSegueIdentifier");
inline const QString tvSeriesSearchSegue = QStringLiteral("ContributionTVSeriesSearchViewControllerSegueIdentifier");
inline const QString childMoviesSegue = QStringLiteral("ContributionChildMoviesViewControllerSegueIdentifier");

// Every segue a row of the contribution table may name.
QStringList rowSegueIdentifiers();

// Makes the registered scene, lets the source prepare it, then shows it: the help overlay over
// the current screen with a cross-dissolve, every other scene pushed on the source's navigation.
// False (and one log line per identifier) while nothing is registered under it.
bool performSegue(platform::SegueSource &source, const QString &identifier, QObject *sender);
// The chooser's segue as an embedding: the screen's prepareForSegue sets the chooser up, which
// then becomes a child controller filling `container`.
bool embedChooser(platform::SegueSource &source, platform::View *container);

} // namespace ContributionStoryboard

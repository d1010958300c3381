#include "contribution-ui/ContributionStoryboard.h"

#include "platform/foundation/Log.h"
#include "platform/views/Registry.h"
#include "platform/views/StoryboardSegue.h"
#include "ui/containers/Storyboard.h"
#include "ui/containers/StoryboardSegues.h"

#include <QSet>

namespace ContributionStoryboard {

QString name()
{
    return Storyboard::contribution().name();
}

QStringList rowSegueIdentifiers()
{
    return {coversSegue,
            descriptionDiscItemSegue,
            descriptionMovieItemSegue,
            parentalRatingSegue,
            inputTextSegue,
            inputTextWithCheckboxSegue,
            selectionSegue,
            selectionWithCheckboxSegue,
            selectionDigitalCopySegue,
            selectionRegionCodeSegue,
            selectionHighDynamicRangeSegue,
            checkboxSegue,
            singleDateSegue,
            audiotracksSegue,
            subtitlesSegue,
            discsSegue,
            addTVEpisodesSegue,
            tvSeriesSearchSegue,
            childMoviesSegue};
}

bool performSegue(platform::SegueSource &source, const QString &identifier, QObject *sender)
{
    const QString storyboard = name();
    if (!platform::Registry::shared().hasController(identifier, storyboard)) {
        // Editors arrive one issue at a time; until then the row says so once.
        static QSet<QString> reported;
        if (!reported.contains(identifier)) {
            reported.insert(identifier);
            platform::logLine(QStringLiteral("No contribution screen for segue %1").arg(identifier));
        }
        return false;
    }
    if (!source.hasSegue(identifier)) {
        platform::SegueSource::SegueFactory segue;
        if (identifier == helpSegue)
            segue = [](const QString &id, platform::ViewController *from, platform::ViewController *to) -> platform::StoryboardSegue * {
                return new OverCurrentContextSegue(id, from, to);
            };
        source.registerSegue(
            identifier,
            [identifier, storyboard] { return platform::Registry::shared().makeController(identifier, storyboard); },
            segue);
    }
    return source.performSegue(identifier, sender);
}

} // namespace ContributionStoryboard

/*
 * Opens the contribution scenes by segue identifier without a storyboard file describing the
 * connections. performSegue checks that the scene is registered, teaches the source the segue on
 * first use and then runs it. embedChooser does the same for the chooser, but with a segue that
 * places the scene inside a container of the current screen. In both, the source keeps the
 * factories, so these capture copies and guarded pointers, not references to locals.
 */
#include "contribution-ui/ContributionStoryboard.h"

#include "contribution-ui/ContributionChooserViewController.h"
#include "platform/foundation/Log.h"
#include "platform/views/Registry.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/ContainerPlacement.h"
#include "ui/containers/Storyboard.h"
#include "ui/containers/StoryboardSegues.h"

#include <QPointer>
#include <QSet>

namespace ContributionStoryboard {

QString name()
{
    return Storyboard::contribution().name();
}

// The help and chooser segues are left out, as they are not opened from a row. The identifier of a
// new row editor has to be added here.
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
        // The set is shared by all sources, so a second screen asking for the same absent scene
        // logs nothing but still gets false.
        if (!reported.contains(identifier)) {
            reported.insert(identifier);
            platform::logLine(QStringLiteral("No contribution screen for segue %1").arg(identifier));
        }
        return false;
    }
    // Registered once per source; later calls go straight to performSegue.
    if (!source.hasSegue(identifier)) {
        // Stays empty for scenes other than help, which leaves the way they are shown to the
        // source.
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

namespace {
// The storyboard's embed segue: the destination becomes a child filling the container.
class ChooserEmbedSegue : public platform::StoryboardSegue {
public:
    ChooserEmbedSegue(const QString &identifier, platform::ViewController *source, platform::ViewController *destination,
               platform::View *container)
        : platform::StoryboardSegue(identifier, source, destination), m_container(container)
    {
    }
    void perform() override
    {
        // Does nothing if either controller is already gone.
        if (sourceViewController() && destinationViewController())
            ContainerPlacement::addToContainerChildViewController(sourceViewController(), destinationViewController(), m_container);
    }

private:
    // Guarded, because the container belongs to the screen and may be destroyed before the segue
    // runs.
    QPointer<platform::View> m_container;
};
} // namespace

// Unlike performSegue, this registers the segue on every call, so that it carries the container
// passed this time and not one from an earlier call. It does not consult the registry first and
// logs nothing itself.
bool embedChooser(platform::SegueSource &source, platform::View *container)
{
    const QString identifier = ContributionChooserViewController::segueIdentifier;
    const QString storyboard = name();
    QPointer<platform::View> target(container);
    source.registerSegue(
        identifier, [identifier, storyboard] { return platform::Registry::shared().makeController(identifier, storyboard); },
        [target](const QString &id, platform::ViewController *from, platform::ViewController *to) -> platform::StoryboardSegue * {
            return new ChooserEmbedSegue(id, from, to, target);
        });
    return source.performSegue(identifier, nullptr);
}

} // namespace ContributionStoryboard

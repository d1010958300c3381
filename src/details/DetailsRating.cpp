/*
 * Opens the rating screen for the current record and stores what the user picks. show() collects
 * the starting ratings, with the connected movie's when the record is a disc, and uses a popover
 * on the tablet or a pushed screen on the phone. Both give their result to ratingsSelected(),
 * which closes the editor, asks the host for the record again and runs the same steps for the
 * record and for the movie. A real change is set on the record, announced by a notification and
 * uploaded by its key.
 */
#include "details/DetailsRating.h"

#include "details/DetailsSheets.h"
#include "details/DetailsTexts.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "personal/RatingScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/CollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ViewController.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/RecordChanges.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace {

// A rating the user left unset: the screen shows an unrated title as 0 stars (opened with -1).
bool isUnset(double rating)
{
    return rating <= 0;
}

bool hasRating(const CollectionItem &item)
{
    const QVariant rating = item.personalRating();
    return rating.isValid() && !rating.isNull();
}

} // namespace

DetailsRating::DetailsRating(platform::ViewController *screen, DetailsSheets &sheets, Host host)
    : m_screen(screen), m_sheets(sheets), m_host(std::move(host))
{
}

void DetailsRating::show(const QRectF &rect)
{
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    TitleRatingOptions inputs;
    inputs.firstRating = hasRating(*item) ? item->personalRating().toDouble() : -1;
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem()) {
            inputs.secondRating = hasRating(*movie) ? movie->personalRating().toDouble() : -1;
            inputs.firstTitle = detailsText("Disc Title") + QStringLiteral(":");
            inputs.secondTitle = detailsText("Movie") + QStringLiteral(":");
            inputs.subtitle = detailsText("You can optionally choose to rate the disc title and the movie separately, in situations where you "
                                 "liked the movie, but disliked the disc title release quality.");
            // Equal starting values link the two: both unrated gives -1 == -1, so true, while 4
            // and 3 give false. Both optionals were set above, so they can be dereferenced.
            inputs.shouldSecondRatingFollowFirst = *inputs.firstRating == *inputs.secondRating;
        }
    // The rating screen may outlive the details screen.
    const QPointer<platform::ViewController> screen(m_screen);
    // The guard watches the screen, not this object, so this object has to live at least as long
    // as the screen.
    const auto chosen = [this, screen](std::optional<double> firstRating, std::optional<double> secondRating) {
        if (screen)
            ratingsSelected(firstRating, secondRating);
    };
    if (Toolbox::isIPad()) {
        m_sheets.removeCurrentSheets();
        platform::NavigationController *navigation = makeTitleRatingPopover(inputs, chosen);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setSourceView(m_host.collectionView());
        popover->setSourceRect(rect);
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        m_screen->present(navigation, true);
        return;
    }
    if (platform::NavigationController *navigation = m_host.navigationController())
        navigation->pushViewController(makeTitleRatingScreen(inputs, chosen), true);
}

void DetailsRating::ratingsSelected(std::optional<double> firstRating, std::optional<double> secondRating)
{
    m_sheets.closeEditor();
    const CollectionItemPtr item = m_host.item();
    if (!item)
        return;
    const auto apply = [](const CollectionItemPtr &record, std::optional<double> rating) {
        if (!record || !rating)
            return;
        // An unrated record stays unrated when nothing was chosen.
        if (!hasRating(*record) && isUnset(*rating))
            return;
        // With 3 stored, choosing 3 again ends here, while choosing 0 goes on and is stored,
        // because the check above only stops a 0 for an unrated record.
        if (hasRating(*record) && record->personalRating().toDouble() == *rating)
            return;
        // Set before the post and the upload: both pass on only an id, a key or the record, so the
        // new value has to be in the record by then.
        record->setPersonalRating(*rating);
        platform::NotificationCenter::defaultCenter().post(recordDidChangeNotification, nullptr,
                                                           {{QStringLiteral("id"), record->serviceId()}});
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(QStringList{QStringLiteral("_rating")}, record);
    };
    apply(item, firstRating);
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem())
            apply(movie, secondRating);
}

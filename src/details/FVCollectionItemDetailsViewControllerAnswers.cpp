// The help of the fields edit mode, the set-up and answers of the personal-data editors and the
// rating screen, the add interactor with its failure alert, and the screen's analytics event.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsSheets.h"
#include "details/DetailsTexts.h"
#include "adding/AddingEditorSetup.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsActionAnswers.h"
#include "details/DetailsCollectionAdding.h"
#include "account/LoginManager.h"
#include "groups/GroupChooserScreen.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "personal/PersonalDataEditorViewController.h"
#include "model/PersonalDataFieldType.h"
#include "personal/RateCollectionItemViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "homeserver/DownloadsManager.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/containers/HelpViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/theme/ThemeKeys.h"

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

DetailsActionAnswers::DetailsActionAnswers(FVCollectionItemDetailsViewController *screen) : m_screen(screen) {}

void DetailsActionAnswers::didSelectRatings(std::optional<double> firstRating, std::optional<double> secondRating)
{
    if (m_screen)
        m_screen->ratingsSelected(firstRating, secondRating);
}

void DetailsActionAnswers::personalDataEditorViewControllerDidFinishEditingItems(PersonalDataEditorViewController *editor,
                                                                                 const CollectionItemList &items,
                                                                                 const QList<PersonalDataFieldType> &fieldTypes)
{
    if (m_screen)
        m_screen->personalDataEditorDidFinishEditingItems(editor, items, fieldTypes);
}

void DetailsActionAnswers::addToCollectionDidFail(const QStringList &, const platform::Error &error)
{
    if (m_screen)
        DetailsCollectionAdding::addToCollectionDidFail(error);
}

DetailsActionAnswers &FVCollectionItemDetailsViewController::actionAnswers()
{
    if (!m_actionAnswers)
        m_actionAnswers = std::make_shared<DetailsActionAnswers>(this);
    return *m_actionAnswers;
}

void FVCollectionItemDetailsViewController::personalDataEditorDidFinishEditingItems(PersonalDataEditorViewController *editor,
                                                                                   const CollectionItemList &items,
                                                                                   const QList<PersonalDataFieldType> &fieldTypes)
{
    if (!editor)
        return;
    const QList<PersonalDataFieldType> &subset = editor->personalDataFieldsSubset().fieldTypes();
    if (subset == PersonalDataFieldsSubset::purchasedAndValuePer().fieldTypes()) {
        QStringList keys;
        // The display-only fields have no data key to ask for.
        for (const PersonalDataFieldType &type : fieldTypes)
            if (type.value() != PersonalDataFieldType::Case::purchased && type.value() != PersonalDataFieldType::Case::estimatedValue)
                keys << type.dataKey();
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, items);
        m_sheets->closeEditor();
        return;
    }
    if (subset != PersonalDataFieldsSubset::all().fieldTypes())
        return;
    m_adding->personalizationDidFinish(items);
}

// ---- rating

void FVCollectionItemDetailsViewController::showRateCollectionItemViewControllerWithFrame(const QRectF &rect)
{
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    actionAnswers();
    RateCollectionItemViewController::Inputs inputs;
    inputs.theme = &FVThemeManager::sharedManager();
    inputs.userDefaults = &UserDefaultsManager::sharedManager();
    inputs.delegate = std::static_pointer_cast<RateCollectionItemViewControllerDelegate>(m_actionAnswers);
    inputs.firstRating = hasRating(*item) ? item->personalRating().toDouble() : -1;
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem()) {
            inputs.secondRating = hasRating(*movie) ? movie->personalRating().toDouble() : -1;
            inputs.firstTitle = detailsText("Disc Title") + QStringLiteral(":");
            inputs.secondTitle = detailsText("Movie") + QStringLiteral(":");
            inputs.subtitle = detailsText("You can optionally choose to rate the disc title and the movie separately, in situations where you "
                                 "liked the movie, but disliked the disc title release quality.");
            inputs.shouldSecondRatingFollowFirst = *inputs.firstRating == *inputs.secondRating;
        }
    if (Toolbox::isIPad()) {
        removeCurrentSheets();
        platform::NavigationController *navigation = RateCollectionItemViewController::makeForPopover(inputs);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setSourceView(collectionView());
        popover->setSourceRect(rect);
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        present(navigation, true);
        return;
    }
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(RateCollectionItemViewController::make(inputs), true);
}

void FVCollectionItemDetailsViewController::ratingsSelected(std::optional<double> firstRating, std::optional<double> secondRating)
{
    m_sheets->closeEditor();
    const CollectionItemPtr item = itemObj();
    if (!item)
        return;
    const auto apply = [this](const CollectionItemPtr &record, std::optional<double> rating) {
        if (!record || !rating)
            return;
        // An unrated record stays unrated when nothing was chosen.
        if (!hasRating(*record) && isUnset(*rating))
            return;
        if (hasRating(*record) && record->personalRating().toDouble() == *rating)
            return;
        record->setPersonalRating(*rating);
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(QStringList{QStringLiteral("_rating")}, record);
    };
    apply(item, firstRating);
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        if (const std::shared_ptr<MovieItem> movie = disc->connectedMovieItem())
            apply(movie, secondRating);
}

// ---- interactor and analytics

void FVCollectionItemDetailsViewController::sendScreenPresentedAnalyticsEvent()
{
    AnalyticsHelper::GeneralEvent::screenPresented(AnalyticsHelper::Screen::collectionItemDetails).send();
}

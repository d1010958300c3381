// The help of the fields edit mode, the set-up and answers of the personal-data editors and the
// rating screen, the add interactor with its failure alert, and the screen's analytics event.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsSheets.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsActionAnswers.h"
#include "details/DetailsRating.h"
#include "details/DetailsCollectionAdding.h"
#include "account/LoginManager.h"
#include "groups/GroupChooserScreen.h"
#include "personal/PersonalDataEditorViewController.h"
#include "model/PersonalDataFieldType.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "homeserver/DownloadsManager.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/containers/HelpViewController.h"
#include "ui/containers/Storyboard.h"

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

void FVCollectionItemDetailsViewController::ratingsSelected(std::optional<double> firstRating, std::optional<double> secondRating)
{
    m_rating->ratingsSelected(firstRating, secondRating);
}

// ---- interactor and analytics

void FVCollectionItemDetailsViewController::sendScreenPresentedAnalyticsEvent()
{
    AnalyticsHelper::GeneralEvent::screenPresented(AnalyticsHelper::Screen::collectionItemDetails).send();
}

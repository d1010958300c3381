// What the details screen does when a row of its content is tapped, the hint shown when the
// collapsed personal data opens, and the backdrop transition it answers as navigation delegate.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsOpeners.h"
#include "details/DetailsPersonalEditors.h"

#include "details/DetailsFieldsEditMode.h"
#include "ui/cells/DetailsCollectionViewCell.h"
#include "ui/cells/DetailsCollectionViewDiscsCell.h"
#include "details/DetailsCollectionViewRatingCell.h"
#include "details/DetailsCompletenessCollectionViewCell.h"
#include "artwork-ui/FVBackdropViewController.h"
#include "ui/cells/DetailsDescriptionCollectionViewCell.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/SegmentedControl.h"
#include "ui/services/LockForEditing.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/transitions/FVTransitionToBackdrop.h"
#include "ui/services/ViewHelpers.h"

#include <QPointer>
#include <algorithm>

namespace {

using Case = DetailsSectionType::Case;
using Base = GeneralDataFieldType::Base;
using Personal = PersonalDataFieldType::Case;

const QString hintShownKey = QStringLiteral("CollapsePersonalDataDetailsHintShown");

bool isOneOf(Base base, std::initializer_list<Base> bases)
{
    return std::find(bases.begin(), bases.end(), base) != bases.end();
}

QString dataText(const DetailsSectionRow &row)
{
    const QVariant data = row.data();
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

} // namespace

// ---- rows

void FVCollectionItemDetailsViewController::openRow(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)
{
    if (row->generalDataFieldType()) {
        openGeneralRow(row, indexPath);
        return;
    }
    if (row->personalDataFieldType()) {
        QPointer<FVCollectionItemDetailsViewController> guard(this);
        LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
            this,
            [guard, row, indexPath](int result) {
                if (guard && result != LockForEditing::Cancelled)
                    guard->editPersonalField(row, indexPath);
            },
            Toolbox::isIPad() ? 0 : 0.6);
    }
}

void FVCollectionItemDetailsViewController::openGeneralRow(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)
{
    const GeneralDataFieldType field = *row->generalDataFieldType();
    const QRectF rect = m_content->itemRect(indexPath);
    const Base base = field.base();
    switch (base) {
    case Base::connectedEpisodes:
        m_openers->openEpisodes();
        return;
    case Base::connectedTVSeries:
        m_openers->openConnectedTVSerie();
        return;
    case Base::connectedMovieItem:
        m_openers->openConnectedMovieItem();
        return;
    case Base::connectedDiscTitles:
        m_openers->openConnectedTitlesWithMode(0);
        return;
    case Base::connectedChildMovieItems:
        m_openers->openConnectedTitlesWithMode(1);
        return;
    case Base::director:
    case Base::person:
        if (row->data().typeId() == QMetaType::QString)
            m_openers->openPerson(dataText(*row));
        return;
    case Base::countryWebsite:
        if (row->data().typeId() == QMetaType::QString)
            m_openers->openWebSite(dataText(*row));
        return;
    case Base::imdbId:
        if (row->data().typeId() == QMetaType::QString)
            openIMDB(dataText(*row));
        return;
    case Base::extraFeatures:
    case Base::description: {
        const QString title = m_detailsContentProvider.detailsSection(indexPath.section())->title();
        m_openers->openDescriptionOrExtraFutures(title, row->text().value_or(row->placeholder().value_or(QString())));
        return;
    }
    case Base::settingsCountryName:
        m_personalEditors->changeCountry(rect);
        return;
    case Base::settingsLanguage:
        m_personalEditors->changeLanguage(rect);
        return;
    default:
        break;
    }
    if (base == Base::remote && field.name() == QLatin1String("imdb")) {
        if (row->data().typeId() == QMetaType::QString)
            openIMDB(dataText(*row));
        return;
    }
    if (isOneOf(base, {Base::discItemTypes, Base::digitalCopies, Base::regionCodes, Base::highDynamicRanges, Base::genres,
                       Base::productionCompanies, Base::tagline, Base::parentalRating, Base::studios,
                       Base::countryParentalRating})) {
        const auto *cell = dynamic_cast<DetailsRowCellBase *>(collectionView()->cellForItemAtIndexPath(indexPath));
        if (cell && cell->isTextTruncated() && row->text())
            openTruncatedText(*row->text(), rect);
    }
}

void FVCollectionItemDetailsViewController::editPersonalField(const DetailsSectionRowPtr &row, const platform::IndexPath &indexPath)
{
    const PersonalDataFieldType field = *row->personalDataFieldType();
    const QRectF rect = m_content->itemRect(indexPath);
    const QString value = row->text().value_or(QString());
    const auto itemText = [this](const QString &key) {
        const CollectionItemPtr item = itemObj();
        const QVariant data = item ? item->value(key) : QVariant();
        return data.typeId() == QMetaType::QString ? data.toString() : QString();
    };
    switch (field.value()) {
    case Personal::group:
        changeGroup(rect);
        return;
    case Personal::collectionNumber:
        changeStringValue(value, field.title(), {}, field.dataKey(), true, false, rect);
        return;
    case Personal::rating:
        presentRatingViewFromRect(rect);
        return;
    case Personal::notes:
    case Personal::tags:
        changeStringValue(value, field.title(), {}, field.dataKey(), false, true, rect);
        return;
    case Personal::title:
        changeStringValue(value, field.title(), itemText(QStringLiteral("title")), field.dataKey(), false, false, rect);
        return;
    case Personal::sortTitle:
        changeStringValue(value, field.title(), itemText(QStringLiteral("sort_title")), field.dataKey(), false, false, rect);
        return;
    case Personal::location:
    case Personal::type:
    case Personal::condition:
        m_personalEditors->changeComboboxValue(field.dataKey(), rect);
        return;
    case Personal::categories:
        m_personalEditors->changeCategories(rect);
        return;
    case Personal::invisibleToFriends:
    case Personal::excludeFromOnlineCollection:
        m_personalEditors->changeBoolValue(field.dataKey(), field.title(), rect);
        return;
    case Personal::lent:
        m_personalEditors->changeLentAtRow(indexPath);
        return;
    case Personal::purchased:
    case Personal::estimatedValue:
        changePurchaseData(rect);
        return;
    default:
        // The purchase and value details are edited through the purchased row.
        return;
    }
}

// ---- collapsed personal data: the hint

void FVCollectionItemDetailsViewController::showCollapsePersonalDataHint()
{
    platform::SettingsStore &store = platform::SettingsStore::standard();
    if (store.value(hintShownKey).toBool() || !UserDefaultsManager::sharedManager().hidePersonal())
        return;
    store.setValue(hintShownKey, true);
    if (!parentViewController())
        return;
    const QString message = platform::localized(QStringLiteral(
        "You can disable collapsing of personal details under \"Settings\", \"Interface customization\". Under the upper right corner actions menu on the current screen, you can choose \"Edit\" and \"Fields Order\" and here customize which fields to show, and in which order if you choose to disable collapsing of personal data fields. Would you like to disable collapsing of personal data fields now?"));
    CustomAlertController *alert = CustomAlertController::makeWithTitle(
        QStringLiteral("Filvano"), message,
        QList<AlertAction>{
            {platform::localized(QStringLiteral("Disable")), AlertAction::Style::Default,
             [](const AlertAction &) { UserDefaultsManager::sharedManager().setHidePersonal(false); }},
            {platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel, {}},
        });
    alert->show();
}

// ---- backdrop transition

void FVCollectionItemDetailsViewController::setInteractiveTransition(std::unique_ptr<platform::PercentDrivenInteractiveTransition> transition)
{
    m_percentDrivenTransition = std::move(transition);
}

platform::ViewControllerAnimatedTransitioning *FVCollectionItemDetailsViewController::animationControllerForOperation(
    platform::NavigationController *, Operation, platform::ViewController *from, platform::ViewController *to)
{
    const auto *viewer = dynamic_cast<FVBackdropViewController *>(to);
    if (from == this && viewer && viewer->customTransitionEnabled())
        return new FVTransitionToBackdrop;
    return nullptr;
}

platform::ViewControllerInteractiveTransitioning *FVCollectionItemDetailsViewController::interactionControllerForAnimationController(
    platform::NavigationController *, platform::ViewControllerAnimatedTransitioning *animator)
{
    if (dynamic_cast<FVTransitionToBackdrop *>(animator))
        return m_percentDrivenTransition.get();
    return nullptr;
}

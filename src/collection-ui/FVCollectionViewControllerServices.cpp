// Services of the collection screen: the batch editor, the report request, the add interactor,
// the keyboard, the group-configuration observer and the screen's analytics event.
#include "collection-ui/FVCollectionViewController.h"

#include "adding/CollectionActionsInteractor.h"
#include "collection-ui/CollectionDropdownMenuModel.h"
#include "collection-ui/CollectionNumbering.h"
#include "database/VOVovazuduZeridav.h"
#include "personal/PersonalDataFieldType.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "service/NotificationToken.h"
#include "service/ServiceConfiguration.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/NotificationName.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/AnalyticsHelper.h"
#include "ui/KeyboardHandler.h"

#include <QUrl>

namespace {

// Field types past "_exclude_online_collection" are shown only and have no key to upload.
constexpr int lastUploadableFieldType = 17;

QString percentEncoded(const QString &value)
{
    // Everything but the unreserved characters, so "+", "&" and "=" reach the site as typed.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

void FVCollectionViewController::setupPersonalDataEditorViewController(PersonalDataEditorViewController *editor)
{
    editor->setOptions(PersonalDataEditorViewControllerOptions::batchEdit());
    if (editor->isViewLoaded()) {
        editor->setupBarButtonItems();
        editor->updateBarButtonItemsState();
    }
    editor->setDelegate(m_asEditorDelegate);
    editor->setPersonalDataFieldTypesUserDefaultsKey(batchEditFieldTypesKey);
    const CollectionItemList checked = VOVovazuduZeridav::sharedManager().checkedItems();
    if (!checked.isEmpty())
        editor->setCollectionItems(checked);
}

void FVCollectionViewController::personalDataEditorViewControllerDidFinishEditingItems(
    PersonalDataEditorViewController *, const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes)
{
    if (fieldTypes.isEmpty())
        return;
    QStringList keys;
    for (const PersonalDataFieldType &type : fieldTypes)
        if (type.rawValue() >= 0 && type.rawValue() <= lastUploadableFieldType)
            keys.append(type.dataKey());
    if (!keys.isEmpty()) {
        CollectionItemList copies;
        for (const CollectionItemPtr &item : items)
            if (item)
                copies.append(item->copy());
        FVNetworkManager::sharedManager().uploadPersonalDataKeys(keys, copies);
    }
    closeMenuAnimated(true);
}

std::optional<QString> FVCollectionViewController::urlStringForPDFReport() const
{
    const UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    const QString username = defaults.username();
    const QString password = defaults.password();
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    const QUrl site = ServiceConfiguration::reportSite();
    if (site.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(site.scheme());
    url.setHost(site.host());
    url.setPort(site.port());
    url.setPath(QStringLiteral("/users/login"));
    url.setQuery(QStringLiteral("username=") + percentEncoded(username) + QStringLiteral("&password=") + percentEncoded(password)
                     + QStringLiteral("&locale=") + percentEncoded(platform::localized(QStringLiteral("1033"))),
                 QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QString> FVCollectionViewController::generatePDFReportPostDataRepresentationForCheckedItems(
    const CollectionItemList &items) const
{
    if (items.isEmpty())
        return std::nullopt;
    QStringList ids;
    for (const CollectionItemPtr &item : CollectionNumbering::distinctTitles(items))
        ids.append(item->serviceId());
    const UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    const qint64 direction = defaults.collectionSortDirection();
    const QString directionText = direction == 0   ? QStringLiteral("ASCENDING")
                                  : direction == 1 ? QStringLiteral("DESCENDING")
                                                   : QString();
    return QStringLiteral("ItemIds=") + ids.join(QLatin1Char(';')) + QStringLiteral("&SortBy=")
           + CollectionDropdownMenuModel::reportCodeForSortByType(quint64(defaults.collectionSortByType()))
           + QStringLiteral("&SortDirection=") + directionText;
}

std::shared_ptr<CollectionActionsInteractor> FVCollectionViewController::instantiateInteractor()
{
    return CollectionActionsInteractor::instantiate(m_asInteractorOutput);
}

void FVCollectionViewController::addToCollectionDidFail(const QStringList &, const platform::Error &error)
{
    const AppError wrapped(error);
    ErrorAlert::showInAlertViewWithTitle(wrapped.error(), AppError::alertTitle(error), AppError::alertMessage(error));
}

void FVCollectionViewController::setupKeyboardHandler()
{
    QPointer<FVCollectionViewController> self(this);
    m_keyboardHandler = std::make_unique<KeyboardHandler>([self](double height, double) {
        if (!self)
            return;
        self->m_keyboardHeight = height;
        self->updateCurrentMovieControllerMainViewInset();
    });
}

void FVCollectionViewController::setKeyboardHandlerActive(bool active)
{
    if (m_keyboardHandler)
        m_keyboardHandler->setIsActive(active);
}

void FVCollectionViewController::addGroupsConfigurationsObserverToNotificationCenter()
{
    m_groupsConfigurationsDidChangeToken = NotificationToken::observe(
        platform::NotificationCenter::defaultCenter(), NotificationName::groupsConfigurationsDidChange,
        [](const platform::Notification &) { VOVovazuduZeridav::sharedManager().reloadCollectionItemsWithCompletion({}); },
        nullptr, &platform::DispatchQueue::main());
}

void FVCollectionViewController::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collection);
}

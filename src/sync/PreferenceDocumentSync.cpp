/*
 * Keeps the filters and groups documents in step with the service. checkPreferenceDocuments
 * compares change stamps and pending-upload flags and appends the load and upload operations
 * needed. A load fetches a document, merges it into the settings and then adjusts the collection
 * on the main queue. An upload builds its body from the settings when it runs and, once the
 * service has answered, stores the new stamp, clears the flag and writes back the copy it sent.
 * The IfUnuploaded methods queue such an upload on their own, after a check of the synchronisation
 * state.
 */
#include "sync/PreferenceDocumentSync.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "settings/ConfConstants.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/ItemOperationRun.h"
#include "sync/PreferenceDocumentMerge.h"

#include <functional>
#include <utility>

namespace {

const QString allFiltersKey = QStringLiteral("all_filters");

UserDefaultsManager &settings()
{
    return UserDefaultsManager::sharedManager();
}

// The document on the service, with its content or only its stamp; null when the account has
// none (or none that reads).
platform::Result<std::shared_ptr<PreferencesContainer>> fetchDocument(const QString &type, bool withContent = true)
{
    const auto reply = APIRequest::synchronousRequestWithCmd(
        QStringLiteral("CheckPreferences"),
        {{QStringLiteral("type"), type}, {QStringLiteral("returncontent"), Toolbox::serviceStringWithBool(withContent)}},
        true);
    if (!reply)
        return reply.error();
    // A reply that holds no container converts to a null pointer. That is a success without a
    // document, which callers must tell apart from the error above.
    return reply.value().value<std::shared_ptr<PreferencesContainer>>();
}

// Without a document there is nothing to merge: the local copy stays as it is rather than
// losing every filter or group the service no longer describes.
bool keepLocalWithoutDocument(const QString &type, const std::shared_ptr<PreferencesContainer> &document)
{
    if (document)
        return false;
    platform::logf("No %@ document on the service; the local one is kept", type);
    // With an empty stamp stored, the next check finds both stamps empty and does not queue this
    // load again.
    settings().savePreferencesChangedTimestampWithType(type, QString());
    return true;
}

void mergeFiltersDocument(const PreferencesContainer &document)
{
    const auto merged = PreferenceDocumentMerge::mergeFilters(settings().defs().value(allFiltersKey), document);
    settings().defs().setValue(allFiltersKey, merged.filters);
    // A document that selects nothing stores an empty uuid, replacing any earlier selection.
    settings().setSelectedFilterUUID(merged.selectedFilterUUID.value_or(QString()));
    settings().savePreferencesChangedTimestampWithType(ConfServiceConstant::filtersType, merged.preferenceChangedTimestamp);
    // The block may run after this function has returned, so it owns a copy of the selected
    // filter. It reads the collection's current filter itself, which picks up a change made while
    // the merge was running.
    platform::DispatchQueue::main().async([selected = merged.selectedFilter] {
        auto &db = VOVovazuduZeridav::sharedManager();
        db.collectionList().setCollectionContentFilters(
            PreferenceDocumentMerge::collectionContentFiltersAfterLoad(db.collectionList().collectionContentFilters().value_or(QVariantMap()), selected));
    });
}

void mergeGroupsDocument(const PreferencesContainer &document)
{
    const auto merged = PreferenceDocumentMerge::mergeGroups(settings().groupsConfigurations(), document);
    settings().setGroupsConfigurations(merged.configurations);
    settings().savePreferencesChangedTimestampWithType(ConfServiceConstant::groupsType, merged.preferenceChangedTimestamp);
    platform::DispatchQueue::main().async([configurations = merged.configurations] {
        auto &db = VOVovazuduZeridav::sharedManager();
        if (PreferenceDocumentMerge::loadHidesCurrentGrouping(db.collectionList().collectionContentGroups().value_or(QVariantList()),
                                                              configurations))
            db.collectionList().setCollectionContentGroups(std::nullopt);
    });
}

QStringList activeGroupNames()
{
    QStringList names;
    for (const QVariant &group : VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups().value_or(QVariantList()))
        names.append(group.toMap().value(QStringLiteral("name")).toString());
    return names;
}

// One document ready to send, and what to store once the service has it.
struct PreparedUpload {
    QString type;
    QByteArray body;
    // Holds its own copy of the data the body was made from, and is called by markUploaded alone.
    std::function<void()> storeSent;

    static PreparedUpload filters()
    {
        // The "offline" marks go: once sent, a filter exists on the service.
        const QVariantList prepared = PreferenceDocumentMerge::filtersForUpload(settings().defs().value(allFiltersKey));
        return {ConfServiceConstant::filtersType,
                PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(prepared, settings().selectedFilterUUID()),
                [prepared] { settings().defs().setValue(allFiltersKey, prepared); }};
    }

    static PreparedUpload groups()
    {
        // One read serves both the body and storeSent, so the copy stored later is the one that
        // was sent.
        const GroupConfigurationList configurations = settings().groupsConfigurations();
        return {ConfServiceConstant::groupsType,
                PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations(configurations, activeGroupNames()),
                [configurations] { settings().setGroupsConfigurations(configurations); }};
    }

    // "PostSetPreference"; the answer's attributes as texts.
    platform::Result<QVariantMap> send() const
    {
        const auto reply =
            APIRequest::synchronousRequestWithCmd(QStringLiteral("PostSetPreference"), {{QStringLiteral("type"), type}}, body);
        if (!reply)
            return reply.error();
        // An answer that is not a map becomes an empty one; the upload still counts as done, only
        // without a stamp or date.
        return reply.value().toMap();
    }

    // The document is on the service: its stamp, the cleared flag, the sent copy.
    void markUploaded(const QVariantMap &answer) const
    {
        // Without a "Changed" value the old stamp stays, and the next check loads the document if
        // the service's stamp has moved on.
        const QString changed = answer.value(QStringLiteral("Changed")).toString();
        if (!changed.isEmpty())
            settings().savePreferencesChangedTimestampWithType(type, changed);
        // Must follow a successful send: the flag is what makes a later check upload again.
        settings().saveUnuploadedPreferencesFlagWithType(type, false);
        storeSent();
    }
};

QString synchronizedDateOf(const QVariantMap &answer)
{
    const QVariant date = answer.value(QStringLiteral("SynchronizedDate"));
    // Callers test for null, not empty: null stands for an answer without a date text.
    return date.typeId() == QMetaType::QString ? date.toString() : QString();
}

// The service's change stamp of a preference document; empty when it has none.
std::optional<QString> servicePreferenceStamp(const QString &type, platform::Error &error)
{
    const auto reply = fetchDocument(type, false);
    if (!reply) {
        // Set only together with the empty optional, which means the request failed. An account
        // without a document gives an empty string instead.
        error = reply.error();
        return std::nullopt;
    }
    const auto &container = reply.value();
    return container ? container->preferenceChangedTimestamp() : QString();
}

} // namespace

// Shared by both documents: the caller names the type to fetch and the function that merges it
// into the settings. Nothing is fetched until the operation runs.
std::shared_ptr<FVNetworkOperation> PreferenceDocumentSync::makePreferenceLoadOperation(
    FVNetworkOperationType type, const QString &documentType, void (*merge)(const PreferencesContainer &))
{
    return makeItemOperation(m_manager, {}, type, {}, [documentType, merge](ItemOperationRun &run) {
        std::shared_ptr<PreferencesContainer> document;
        run.step([&]() -> platform::Status {
            auto fetched = fetchDocument(documentType);
            if (!fetched)
                return fetched.error();
            document = std::move(fetched).value();
            return {};
        });
        run.step([&] {
            // A null document ends in this test, so the dereference below is reached only with a
            // real one.
            if (!keepLocalWithoutDocument(documentType, document))
                merge(*document);
            return platform::Status();
        });
        run.finish(0, {});
    });
}

std::shared_ptr<FVNetworkOperation> PreferenceDocumentSync::loadFiltersPreferencesOperation()
{
    return makePreferenceLoadOperation(FVNetworkOperationType::LoadFiltersPreferences, ConfServiceConstant::filtersType,
                                       &mergeFiltersDocument);
}

std::shared_ptr<FVNetworkOperation> PreferenceDocumentSync::loadGroupsPreferencesOperation()
{
    return makePreferenceLoadOperation(FVNetworkOperationType::LoadGroupsPreferences, ConfServiceConstant::groupsType,
                                       &mergeGroupsDocument);
}

std::shared_ptr<FVNetworkOperation> PreferenceDocumentSync::makePreferenceUploadOperation(FVNetworkOperationType type,
                                                                                          bool filters)
{
    // The body uses m_manager through this, so this object must outlive the queued operation.
    return makeItemOperation(m_manager, {}, type, {}, [this, filters](ItemOperationRun &run) {
        // Built now rather than at queueing, so an upload that runs after a load of the same
        // document sends the merged result.
        const PreparedUpload upload = filters ? PreparedUpload::filters() : PreparedUpload::groups();
        QVariantMap answer;
        run.step([&]() -> platform::Status {
            auto sent = upload.send();
            if (!sent)
                return sent.error();
            answer = std::move(sent).value();
            return {};
        });
        run.step([&] {
            upload.markUploaded(answer);
            return platform::Status();
        });
        run.finish(0, [&](QString &) {
            // Here the date goes to the run's values; the stand-alone upload below writes it to
            // the settings itself.
            const QString synchronizedDate = synchronizedDateOf(answer);
            if (!synchronizedDate.isNull())
                m_manager.runValues().setSyncTimestamp(synchronizedDate);
        });
    });
}

std::shared_ptr<FVNetworkOperation> PreferenceDocumentSync::uploadFiltersPreferencesOperation()
{
    return makePreferenceUploadOperation(FVNetworkOperationType::UploadFiltersPreferences, true);
}

std::shared_ptr<FVNetworkOperation> PreferenceDocumentSync::uploadGroupsPreferencesOperation()
{
    return makePreferenceUploadOperation(FVNetworkOperationType::UploadGroupsPreferences, false);
}

// Queues a single operation that checks the synchronisation state, sends the document if its flag
// is set and reports the stop itself. Cancellation after the state check is the one exit from the
// body that reports nothing.
void PreferenceDocumentSync::uploadPreferencesIfUnuploaded(FVNetworkOperationType type, bool filters, bool silent)
{
    if (m_manager.checkIsSynchronizingStatus(true))
        return;
    const ItemOperationRun::FailureEnd failureEnd{0, silent, true};
    const auto body = [this, filters, silent](ItemOperationRun &run) {
        const QString documentType = filters ? ConfServiceConstant::filtersType : ConfServiceConstant::groupsType;
        const QVariantMap state = SyncStateCheck::synchronousSyncStateCheckWithIgnoreUnuploaded(true);
        if (run.isCancelled())
            return;
        // The state is a dictionary: an "error" entry takes precedence, and a missing
        // "synchronized" entry reads as false and ends in the branch after this one.
        if (state.contains(QStringLiteral("error"))) {
            const auto error = state.value(QStringLiteral("error")).value<platform::Error>();
            m_manager.syncOperationDidStop({}, error);
            m_manager.runControl().endSyncWithError(error, false, silent);
            return;
        }
        // Sending while behind would be wrong: the stamp stored after the send would mark service
        // changes this device has not loaded as already present.
        if (!state.value(QStringLiteral("synchronized")).toBool()) {
            m_manager.syncOperationDidStop({}, FVNetworkManager::notSyncedError());
            m_manager.runControl().endSyncWithError(std::nullopt, true, false);
            return;
        }
        // Read when the operation runs: if another upload has cleared the flag since queueing,
        // nothing is sent and the run still ends without an error.
        if (settings().unuploadedPreferencesFlagsInfo().value(documentType).toBool()) {
            const PreparedUpload upload = filters ? PreparedUpload::filters() : PreparedUpload::groups();
            const auto answer = upload.send();
            if (!answer) {
                m_manager.syncOperationDidStop({}, answer.error());
                m_manager.runControl().endSyncWithError(answer.error());
                return;
            }
            // The service's collection stamp moved with the document: this device has it.
            const QString synchronizedDate = synchronizedDateOf(answer.value());
            if (!synchronizedDate.isNull())
                settings().setSynchronizedTimestamp(synchronizedDate);
            upload.markUploaded(answer.value());
        }
        m_manager.syncOperationDidStop({}, std::nullopt);
    };
    m_manager.runControl().queueOperations({makeItemOperation(m_manager, {}, type, failureEnd, body)});
}

void PreferenceDocumentSync::uploadFiltersPreferencesIfUnuploadedWithSilent(bool silent)
{
    uploadPreferencesIfUnuploaded(FVNetworkOperationType::UploadFiltersPreferences, true, silent);
}

void PreferenceDocumentSync::uploadGroupsPreferencesIfUnuploadedWithSilent(bool silent)
{
    uploadPreferencesIfUnuploaded(FVNetworkOperationType::UploadGroupsPreferences, false, silent);
}

// Appends the needed operations to the caller's list and returns the first request error, or
// nothing. If the groups request fails, operations already appended for the filters stay in the
// list.
std::optional<platform::Error> PreferenceDocumentSync::checkPreferenceDocuments(
    QList<std::shared_ptr<FVNetworkOperation>> &operations)
{
    const auto &defaults = settings();
    struct Document {
        QString type;
        std::shared_ptr<FVNetworkOperation> (PreferenceDocumentSync::*load)();
        std::shared_ptr<FVNetworkOperation> (PreferenceDocumentSync::*upload)();
    };
    const Document documents[] = {
        {ConfServiceConstant::filtersType, &PreferenceDocumentSync::loadFiltersPreferencesOperation,
         &PreferenceDocumentSync::uploadFiltersPreferencesOperation},
        {ConfServiceConstant::groupsType, &PreferenceDocumentSync::loadGroupsPreferencesOperation,
         &PreferenceDocumentSync::uploadGroupsPreferencesOperation},
    };
    for (const Document &document : documents) {
        platform::Error error;
        const auto serviceStamp = servicePreferenceStamp(document.type, error);
        // The groups document is not asked for once the filters one failed.
        if (!serviceStamp)
            return error;
        const QString localStamp = defaults.preferencesChangedTimestampsInfo().value(document.type).toString();
        // Service "7" against local "5" queues a load, "5" against "5" none. An empty service
        // stamp against "5" also queues one; it finds no document and empties the local stamp.
        if ((!serviceStamp->isEmpty() || !localStamp.isEmpty()) && *serviceStamp != localStamp)
            operations.append((this->*document.load)());
        // Tested apart from the stamps, so both operations may be appended. The load goes first,
        // which lets the upload send local changes together with what the service had.
        if (defaults.unuploadedPreferencesFlagsInfo().value(document.type).toBool())
            operations.append((this->*document.upload)());
    }
    return std::nullopt;
}

/*
 * Sends a disc title with its images to the service in two separate operations: as the user's own
 * title, and as a contribution. Both upload the images first, because the documents or the command
 * need the resulting file ids, then upload the XML, then send one command that refers to those
 * files, and finally reload and save the record. A failed step ends the operation with its error,
 * and the steps after it do not run. The contribution needs a service id, which the personal
 * upload can put on the record from its reply.
 */
#include "contribution/UserCreatedTitleUpload.h"

#include "contribution/TitleDocuments.h"
#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "service/APIRequest.h"
#include "service/RecordContribution.h"
#include "service/RecordService.h"
#include "service/ServiceCommands.h"
#include "settings/SyncSettings.h"
#include "settings/TitleDefaultsSettings.h"

#include <QVariantMap>

namespace UserCreatedTitleUpload {

namespace {

using Model = ContributeUserCreatedItemResponseModel;

// The ids of the uploaded images. An empty string means that there was no such image, not that its
// upload failed; a failure returns an error in place of this struct.
struct ImageFiles {
    QString front;
    QString back;
    QString evidence;
};

// Front cover, back cover and evidence image, each only when there is one; an empty id for
// each that was not uploaded.
platform::Result<ImageFiles> uploadImages(const DiscItem &item, const QImage &evidenceImage)
{
    ImageFiles files;
    // Each image is paired with the address of the field that takes its id, so one loop fills all
    // three. The pointers lead into the local struct above, which therefore has to be declared
    // before the array.
    const std::pair<QImage, QString *> images[] = {
        {item.frontCover(), &files.front}, {item.backCover(), &files.back}, {evidenceImage, &files.evidence}};
    for (const auto &[image, fileId] : images) {
        if (image.isNull())
            continue;
        // The first failed upload ends the loop, and the ids gathered so far are dropped with the
        // struct. With a front cover and evidence but no back cover, two uploads run and the back
        // id stays empty.
        auto uploaded = RecordContribution::uploadJpeg(image);
        if (!uploaded)
            return uploaded.error();
        *fileId = uploaded.value();
    }
    return files;
}

// Takes the result of the builder as it is, so an error in building and an error in sending reach
// the caller by the same path and nothing is posted for a document that could not be built. The
// returned text is what the commands pass on as the file name.
platform::Result<QString> uploadDocument(const platform::Result<QByteArray> &document)
{
    if (!document)
        return document.error();
    return APIRequest::synchronousPostData(document.value(), true);
}

// The record reloads its data, personal data and cover addresses and saves itself.
platform::Status reloadAndSave(DiscItem &item)
{
    return RecordService::reloadAndSave(item, {{RecordService::loadPersonalKey, true},
                                               {RecordService::loadCoversURLsKey, true},
                                               {RecordService::loadDataKey, true}});
}

// Shares its domain and code with the refused title id below, so only the message tells the two
// apart. The command name is filled in after translation, so a translated text has to keep the %1.
platform::Error unexpectedReply(const QString &command)
{
    return platform::Error(RecordService::errorDomain, RecordService::invalidReplyIdCode,
                           platform::localized(QStringLiteral("Unexpected reply of %1")).arg(command));
}

} // namespace

platform::Status uploadAsPersonalData(DiscItem &item, const QImage &evidenceImage,
                                      const std::optional<QString> &userMessage)
{
    // The uploads and the command are synchronous and would freeze the interface if they ran on
    // the main thread.
    RecordService::assertOffMainThread();
    const auto images = uploadImages(item, evidenceImage);
    if (!images)
        return images.error();
    const ImageFiles &files = images.value();
    const auto document = uploadDocument(TitleDocuments::dataForUserUploadedPersonalDataContributionXMLRepresentation(
        item, files.front, files.back, files.evidence));
    if (!document)
        return document.error();

    // A missing cover is sent as the word "none", while a missing evidence image is sent as an
    // empty text. With only a front cover, "frontcoverfile" holds its id, "backcoverfile" is
    // "none" and "evidenceimage" is empty.
    QVariantMap params{{QStringLiteral("filename"), document.value()},
                       {QStringLiteral("frontcoverfile"), files.front.isEmpty() ? QStringLiteral("none") : files.front},
                       {QStringLiteral("backcoverfile"), files.back.isEmpty() ? QStringLiteral("none") : files.back},
                       {QStringLiteral("dataversion"), QStringLiteral("111")},
                       {QStringLiteral("usermessage"), userMessage.value_or(QString())},
                       {QStringLiteral("evidenceimage"), files.evidence}};
    // A record without a service id leaves the parameter out altogether instead of sending it
    // empty.
    if (!item.serviceId().isEmpty())
        params.insert(QStringLiteral("titleid"), item.serviceId());
    const auto reply = ServiceCommands::uploadPersonalTitleDataAndCovers(params);
    if (!reply)
        return reply.error();
    if (reply.value().typeId() != QMetaType::QVariantMap)
        return {};

    const QVariantMap values = reply.value().toMap();
    const QVariant titleId = values.value(QStringLiteral("Response"));
    // Without a text under "Response" the record keeps the id it has, and the reload below still
    // runs.
    if (titleId.typeId() == QMetaType::QString) {
        // The id names the record's cover folder and files from now on.
        if (!platform::Paths::isSafePathComponent(titleId.toString())) {
            // The refused value is kept out of the log. The return below comes before the id is
            // set, so the record stays as it was.
            platform::logLine(QStringLiteral("Refused title id in Response of a reply"));
            return platform::Error(RecordService::errorDomain, RecordService::invalidReplyIdCode,
                                   platform::localized(QStringLiteral("The service sent an invalid title id.")));
        }
        // Set before the reload, so that the reload and the save work on a record that already
        // carries the new id.
        item.setServiceId(titleId.toString());
    }
    if (auto saved = reloadAndSave(item); !saved.ok())
        return saved;
    // A reply without a text stamp leaves the stored one as it is.
    const QVariant stamp = values.value(RecordService::synchronizedDateKey);
    if (stamp.typeId() == QMetaType::QString)
        SyncSettings::shared().setSynchronizedTimestamp(stamp.toString());
    return {};
}

std::optional<ContributeUserCreatedItemResponseModel> contributeAsUserCreated(DiscItem &item,
                                                                             const QImage &evidenceImage,
                                                                             const std::optional<QString> &userMessage)
{
    RecordService::assertOffMainThread();
    if (item.serviceId().isEmpty())
        return std::nullopt;
    // Wraps the error of a step in a model without response data, so callers can tell a failed
    // attempt from the empty optional, which means that nothing was tried.
    const auto failed = [](const platform::Error &error) { return Model(std::nullopt, error); };

    const auto images = uploadImages(item, evidenceImage);
    if (!images)
        return failed(images.error());
    const ImageFiles &files = images.value();
    const auto titleFile = uploadDocument(TitleDocuments::dataForUserCreatedItemContributionXMLRepresentation(
        item, files.front, files.back, files.evidence));
    if (!titleFile)
        return failed(titleFile.error());
    // Both documents get the same file ids, so the images are uploaded once and referred to twice.
    const auto coversFile = uploadDocument(TitleDocuments::coversDataForUserCreatedItemContributionXMLRepresentation(
        item, files.front, files.back, files.evidence));
    if (!coversFile)
        return failed(coversFile.error());

    const TitleDefaultsSettings &settings = TitleDefaultsSettings::shared();
    // Unlike the text rows of the title document, toString converts: a barcode stored as the
    // number 123 would be sent here as "123", while the "Barcode" element would be empty.
    const auto storedText = [&item](const char *key) { return item.value(QLatin1String(key)).toString(); };
    const QString command = QStringLiteral("ContributeDiscTitleDataAndCovers");
    // The cover ids are not parameters of this command; they travel inside the two uploaded files.
    // Only the evidence id is also sent directly.
    const QVariantMap params{
        {QStringLiteral("titleid"), item.serviceId()},
        {QStringLiteral("xmlfile"), titleFile.value()},
        {QStringLiteral("xmlfilecovers"), coversFile.value()},
        {QStringLiteral("dataversion"), QStringLiteral("122")},
        {QStringLiteral("barcode"), storedText("barcode")},
        {QStringLiteral("country"), storedText("country_name")},
        {QStringLiteral("usermessage"), userMessage.value_or(QString())},
        {QStringLiteral("evidenceimage"), files.evidence},
        {QStringLiteral("inheritedaddcountry"), settings.settingsCountry().value(QStringLiteral("name")).toString()},
        {QStringLiteral("inheritedaddlanguagecode"), settings.settingsLanguage().value(QStringLiteral("code")).toString()},
    };
    const auto reply = APIRequest::synchronousRequestWithCmd(command, params, true);
    if (!reply)
        return failed(reply.error());
    // A reply the parser could not read is no success: nothing says the title arrived.
    if (reply.value().typeId() != qMetaTypeId<Model::ResponseData>())
        return failed(unexpectedReply(command));
    // By now the service has accepted the command, so an error from here means that the local
    // reload or save failed, not that the contribution was not sent.
    if (auto saved = reloadAndSave(item); !saved.ok())
        return failed(saved.error());
    // Relies on the type check above: for another type, value() could hand back a default-built
    // response that looks like a real one.
    return Model(reply.value().value<Model::ResponseData>(), std::nullopt);
}

} // namespace UserCreatedTitleUpload

/*
 * Answers the sticker check from barcodes set by the test, and files missing-title reports in the
 * sender's account. The dispatcher returns nullopt for other commands and reads shared state
 * without locking m_mutex, so its caller has to hold it. A report is stored after its checks have
 * passed, so a failed one leaves no entry.
 */
#include "FakeTitleService.h"

// Commands around adding titles: the sticker check of a barcode and the report of a missing
// disc title, whose cover files must have been uploaded by the same account.

namespace filvano::test {

void FakeTitleService::setBarcodeOnSticker(const QString &barcode, const QString &response)
{
    QMutexLocker lock(&m_mutex);
    m_stickerBarcodes.insert(barcode, response);
}

// Gives a 13-character barcode with a leading zero the same key as its 12-character form:
// "0123456789012" becomes "123456789012". Only one zero is dropped, and other lengths pass
// unchanged.
QString FakeTitleService::barcodeKey(const QString &barcode)
{
    if (barcode.size() == 13 && barcode.startsWith(QLatin1Char('0')))
        return barcode.mid(1);
    return barcode;
}

std::optional<FakeResponse> FakeTitleService::dispatchAddingCommand(const QString &command, const RecordedRequest &request,
                                                                    const QString &username)
{
    if (command == QLatin1String("IsDiscTitleBarcodeOnSticker")) {
        const QString barcode = request.query.value(QStringLiteral("barcode"));
        // A barcode without a set answer yields "False" with status ok. This check comes before
        // the sign-in test, so it works without a user.
        const QString answer = m_stickerBarcodes.value(barcode, QStringLiteral("False"));
        FakeResponse response;
        response.body = responseXml(QStringLiteral("ok"), {}, {}, answer);
        return response;
    }
    if (command != QLatin1String("ReportMissingDiscTitle"))
        return std::nullopt;
    if (username.isEmpty())
        return failed(QStringLiteral("Not signed in"));
    Account &account = m_accounts[username];
    QMap<QString, QString> params;
    for (const char *name : {"title", "barcode", "country", "type"}) {
        const QString key = QString::fromLatin1(name);
        if (request.query.value(key).isEmpty())
            return failed(QStringLiteral("Missing parameter %1").arg(key));
        params.insert(key, request.query.value(key));
    }
    for (const char *name : {"frontcoverfile", "backcoverfile", "frontcoverimagefile", "backcoverimagefile"}) {
        const QString key = QString::fromLatin1(name);
        // Cover files are optional, but a key that is present is looked up in the uploads even
        // when its value is empty.
        if (!request.query.contains(key))
            continue;
        const QString fileId = request.query.value(key);
        if (!account.uploads.contains(fileId))
            return failed(QStringLiteral("Unknown file %1").arg(fileId));
        params.insert(key, fileId);
    }
    account.missingTitleReports.append(params);
    return ok();
}

} // namespace filvano::test

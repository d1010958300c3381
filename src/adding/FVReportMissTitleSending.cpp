// Submitting the report: the form's checks, the sticker check of the barcode, the uploads of the
// pictures and the report command. While either request runs the application takes no input.
#include "adding/FVReportMissTitleViewController.h"

#include "platform/devices/ImagePicker.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/InteractionBlock.h"
#include "platform/views/NavigationController.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"

#include <QBuffer>
#include <QList>
#include <memory>

namespace {

QString reportText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// The lone OK button has no handler, so dismissing the alert leaves the form and its input as they
// were.
void showReportAlert(const QString &title, const QString &message = {})
{
    CustomAlertController::makeWithTitle(title, message, QList<AlertAction>{{reportText("OK"), AlertAction::Style::Default, {}}})
        ->show();
}

// The overlay and the input block of one request. finish() ends both at once on the main
// thread; a copy of the request's callback dying elsewhere ends them there later.
class ReportBusy {
public:
    ReportBusy(platform::View *view, const QString &label) : m_view(view) { ProgressView::showInView(view, label); }
    // The last shared copy may be dropped on the worker thread of sendReport, so the thread is
    // tested before views are touched.
    ~ReportBusy()
    {
        if (platform::DispatchQueue::isMainThread()) {
            finish();
            return;
        }
        // The task captures the view and not this, because the object is gone by the time it runs.
        // After an earlier finish() the pointer is null and nothing is removed.
        platform::DispatchQueue::main().async([view = m_view] {
            if (view)
                ProgressView::removeFromView(view);
        });
        m_view = nullptr;
    }
    ReportBusy(const ReportBusy &) = delete;
    ReportBusy &operator=(const ReportBusy &) = delete;

    void finish()
    {
        if (m_view)
            ProgressView::removeFromView(m_view);
        // Cleared so that the destructor's later finish() cannot remove a newer overlay from the
        // same view: checkBarcode's callback may start sendReport, with its own overlay, before
        // the first busy object dies.
        m_view = nullptr;
        m_block.release();
    }

private:
    QPointer<platform::View> m_view;
    platform::InteractionBlock m_block;
};

// Encodes in memory at JPEG quality 80, the buffer writing straight into the returned array.
// sendReport drops null pictures beforehand.
QByteArray reportJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

} // namespace

// Returns the alert title and explanation for the first rule broken, in the order tested. An empty
// title means the input may be sent, so a new rule must return a non-empty one.
std::pair<QString, QString> FVReportMissTitleViewController::missingInput()
{
    if (textField(titleRow)->text().isEmpty())
        return {reportText("Please, enter a title"), {}};
    // Eleven characters are refused and twelve pass, hence the twelve zeros of the suggested
    // filler. The upper limit is held during typing, in textFieldShouldChangeCharacters.
    if (textField(barcodeRow)->text().size() <= 11)
        return {reportText("Please, enter the title's barcode"),
                reportText("If there is no barcode on the cover, you may enter \"000000000000\"")};
    if (m_type.isEmpty())
        return {reportText("Please, select a type"), {}};
    using Picker = platform::ImagePicker;
    // Both cover photos are required when the device has a camera; without one the report may go
    // without them. Scans are not checked in either case.
    if (Picker::shared().isSourceTypeAvailable(Picker::SourceType::Camera) && (m_photoFront.isNull() || m_photoBack.isNull()))
        return {reportText("Please, provide photos of front and back covers"), {}};
    return {};
}

void FVReportMissTitleViewController::submitPressed()
{
    const auto [title, message] = missingInput();
    if (!title.isEmpty()) {
        showReportAlert(title, message);
        return;
    }
    QPointer<FVReportMissTitleViewController> self(this);
    // The answer arrives later, when the form may be gone, hence the guarded pointer. A true flag
    // means stop: the request failed or the user chose No.
    checkBarcode(textField(barcodeRow)->text(), [self](bool cancelled) {
        if (self && !cancelled)
            self->sendReport();
    });
}

void FVReportMissTitleViewController::checkBarcode(const QString &barcode, std::function<void(bool cancelled)> completion)
{
    auto busy = std::make_shared<ReportBusy>(view(), reportText("Checking barcode..."));
    QPointer<FVReportMissTitleViewController> self(this);
    ServiceCommands::isDiscTitleBarcodeOnSticker(
        barcode,
        [self, busy, completion](const QVariant &result, const platform::Error &error) {
            // Ended before an alert appears or completion runs: the alert needs input, and
            // completion may put up the next overlay.
            busy->finish();
            if (!error.isNull()) {
                ErrorAlert::showErrorAlert(error);
                completion(true);
                return;
            }
            // Any other shape of reply counts as not on a sticker.
            if (!Toolbox::boolFromServiceString(result.toMap().value(QStringLiteral("Response")).toString()) || !self) {
                // Reached for a barcode not known from a sticker and also for a form that is gone;
                // submitPressed tests the form again, so a closed one sends nothing.
                completion(false);
                return;
            }
            CustomAlertController::makeWithTitle(
                QString(),
                reportText("On a previous report, the barcode you are reporting was on a sticker. Be aware that we track only "
                     "original barcodes, and that stickers should be removed, allowing you to track the title by its "
                     "original barcode. If the barcode you are reporting is on a sticker, the report would be declined. "
                     "Are you sure you want to continue with your report?"),
                QList<AlertAction>{{reportText("Yes"), AlertAction::Style::Default, [completion](const AlertAction &) { completion(false); }},
                                   {reportText("No"), AlertAction::Style::Cancel, [completion](const AlertAction &) { completion(true); }}})
                ->show();
        });
}

// The country goes out under its plain name, while the form displays name_localized. textField
// creates a missing field on demand, so neither pointer is null here.
QVariantMap FVReportMissTitleViewController::reportParameters()
{
    return {{QStringLiteral("title"), textField(titleRow)->text()},
            {QStringLiteral("barcode"), textField(barcodeRow)->text()},
            {QStringLiteral("country"), country().value(QStringLiteral("name")).toString()},
            {QStringLiteral("type"), m_type.value(QStringLiteral("name")).toString()}};
}

void FVReportMissTitleViewController::sendReport()
{
    auto busy = std::make_shared<ReportBusy>(view(), reportText("Sending..."));
    // Texts and pictures are gathered before the worker starts, because the fields are views; the
    // worker then handles copies.
    QVariantMap params = reportParameters();
    const QString command = reportCommand();
    QList<std::pair<QString, QImage>> pictures;
    // Empty slots are skipped: two photos without scans give two uploads, under frontcoverfile and
    // backcoverfile.
    for (const auto &[key, image] : {std::pair{"frontcoverfile", m_photoFront}, std::pair{"backcoverfile", m_photoBack},
                                      std::pair{"frontcoverimagefile", m_scanFront}, std::pair{"backcoverimagefile", m_scanBack}})
        if (!image.isNull())
            pictures.append({QString::fromLatin1(key), image});
    QPointer<FVReportMissTitleViewController> self(this);
    platform::DispatchQueue::global().async([self, busy, params, command, pictures]() mutable {
        std::optional<platform::Error> failure;
        for (const auto &[key, image] : pictures) {
            // Uploads run one after another and block this worker. The string returned for a
            // picture becomes the value of its key in the report.
            const platform::Result<QString> uploaded = APIRequest::synchronousPostData(reportJpeg(image), true);
            if (!uploaded) {
                failure = uploaded.error();
            } else if (uploaded.value().isEmpty()) {
                failure = platform::Error(QStringLiteral("ReportMissingTitle"), -1, reportText("Can't send cover image"));
            }
            if (failure)
                break;
            params.insert(key, uploaded.value());
        }
        // The report refers to the uploaded pictures, so it goes last and is skipped once an
        // upload has failed.
        if (!failure) {
            const platform::Result<QVariant> sent = ServiceCommands::reportMissingTitle(command, params);
            if (!sent)
                failure = sent.error();
        }
        // Back on the main thread for the views. A failure is shown even when the form has been
        // closed; the thanks need the form.
        platform::DispatchQueue::main().async([self, busy, failure] {
            busy->finish();
            if (failure)
                ErrorAlert::showInAlertView(*failure);
            else if (self)
                self->showThankYou();
        });
    });
}

void FVReportMissTitleViewController::showThankYou()
{
    QPointer<FVReportMissTitleViewController> self(this);
    CustomAlertController::makeWithTitle(
        QString(), reportText("Thank you for your report.\nThe database maintainers will look into it."),
        QList<AlertAction>{{reportText("OK"), AlertAction::Style::Cancel, [self](const AlertAction &) {
                                // The form closes on OK, after the thanks have been read. Either
                                // the form or its navigation controller may be gone by then.
                                if (self && self->navigationController())
                                    self->navigationController()->popViewController(true);
                            }}})
        ->show();
}

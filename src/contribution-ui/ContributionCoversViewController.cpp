/*
 * Gathers covers and answers, then sends them. A press on a cover or import button stores a picker
 * type and opens the shared picker; its answer runs through pickerDidFinish to handlePickedImage,
 * which files the image by that type. Covers and confirmations are the shared state, and
 * updateContributeButtonState has to run after a change to them so that Contribute and the
 * previews match. Contribute itself starts a chain of prompts, first for evidence and then for a
 * message, and only at its end does sendCoversContribution hand over the images.
 */
#include "contribution-ui/ContributionCoversViewController.h"

#include "settings/ThemeSettings.h"
#include "ui/services/CreateTitleCovers.h"
#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "settings/ImageResize.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>
#include <optional>

namespace {

// The literal doubles as the lookup key, so rewording it here also changes which translation is
// found.
QString coversText(const char *source)
{
    return platform::localized(QLatin1String(source));
}

void showCoversAlert(CustomAlertController *alert)
{
    alert->showWithAnimated(true, ThemeSettings::shared().applicationTheme());
}

// Applied to images picked one at a time; the halves of a full cover scan are stored as the split
// returns them.
QImage fittedForPrint(const QImage &image)
{
    return ImageResize::resizedImageForDPI(image, 300);
}

constexpr double coversButtonWidth = 100;
constexpr double coversButtonHeight = 140;
constexpr double coversMargin = 16;

} // namespace

ContributionCoversViewController::ContributionCoversViewController(QObject *parent) : BaseContributionViewController(parent) {}

ContributionCoversViewController::~ContributionCoversViewController() = default;

// The maker's name is metadata of the encoded file, so this takes the raw bytes and not a decoded
// image. The match is exact and case-sensitive.
bool ContributionCoversViewController::checkIsDeviceCameraPhoto(const QByteArray &imageData)
{
    return platform::ImagePicker::cameraMake(imageData) == QStringLiteral("Apple");
}

// Both the cell text and the row height come from here, so a row is measured with the very text it
// shows, barcode included. A value outside the enum falls past the switch to an empty string.
QString ContributionCoversViewController::confirmationTitle(RowType row) const
{
    switch (row) {
    case RowType::notCameraConfirmation:
        return coversText("The covers I supplied are scans or studio material, and not camera photos.");
    case RowType::barcodeConfirmation: {
        // Without an item the variant is invalid and fails the string test below, as a barcode
        // stored as a number does; both show the row of zeros.
        const QVariant barcode = collectionItem() ? collectionItem()->data().value(QStringLiteral("barcode")) : QVariant();
        const QString code = barcode.typeId() == QMetaType::QString ? barcode.toString() : QStringLiteral("000000000000");
        // The placeholder is filled after the lookup, so the key is the same for every barcode,
        // and a translation has to keep %@ to show the code.
        return coversText("The title I have and the covers I provided is specifically for the title with the barcode %@.")
            .replace(QStringLiteral("%@"), code);
    }
    case RowType::stickersConfirmation:
        return coversText("The covers I supplied does not contain stickers, stamps or other things that are not directly part of the original covers.");
    case RowType::boxConfirmation:
        return coversText("The covers only contains the actual cover, and does not include parts of the box, or other parts such as applied Blu-ray top graphics.");
    }
    return {};
}

// Builds the views by hand in a root the size of the screen, which later layout passes correct to
// the real bounds. The tags tie buttons to covers: 1 is front, 2 is back, 3 is the full scan, and
// a cover shares its tag with its Remove button.
void ContributionCoversViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    const auto makeButton = [this, root](int tag, bool remove) {
        auto *button = new platform::Button(platform::Button::Type::Custom);
        button->setTag(tag);
        button->addAction(platform::Control::TouchUpInside, [this, remove](platform::Control *sender) {
            auto *pressed = static_cast<platform::Button *>(sender);
            if (remove)
                removeCoverButtonDidPress(pressed);
            else
                coverButonDidPress(pressed);
        });
        root->addSubview(button);
        return button;
    };
    m_coverBackButton = makeButton(2, false);
    m_coverFrontButton = makeButton(1, false);
    m_coverBackLabel = new platform::Label;
    m_coverBackLabel->setTextAlignment(Qt::AlignCenter);
    root->addSubview(m_coverBackLabel);
    m_coverFrontLabel = new platform::Label;
    m_coverFrontLabel->setTextAlignment(Qt::AlignCenter);
    root->addSubview(m_coverFrontLabel);
    m_coverBackRemoveButton = makeButton(2, true);
    m_coverFrontRemoveButton = makeButton(1, true);
    m_importFullCoverButton = makeButton(3, false);
    ContributionScreenParts::addTable(this, root, std::nullopt);
    setView(root);
    // Reads the bounds of view() and moves tableView(), so it has to follow both setView and
    // addTable.
    layOutCovers();
}

// From the view's own bounds: in a tablet's form sheet they are the sheet's, not the screen's.
void ContributionCoversViewController::layOutCovers()
{
    const QRectF bounds = view()->bounds();
    // Two covers side by side in the upper half, each with its label and Remove below it.
    const double columnWidth = bounds.width() / 2;
    // Centres each button in its half: at a width of 400 a column is 200 wide, so the back cover
    // starts at 50 and the front at 250.
    const double frontX = columnWidth + (columnWidth - coversButtonWidth) / 2;
    const double backX = (columnWidth - coversButtonWidth) / 2;
    const double top = coversMargin;
    m_coverBackButton->setFrame(QRectF(backX, top, coversButtonWidth, coversButtonHeight));
    m_coverFrontButton->setFrame(QRectF(frontX, top, coversButtonWidth, coversButtonHeight));
    const double labelTop = top + coversButtonHeight + 4;
    m_coverBackLabel->setFrame(QRectF(0, labelTop, columnWidth, 20));
    m_coverFrontLabel->setFrame(QRectF(columnWidth, labelTop, columnWidth, 20));
    const double removeTop = labelTop + 24;
    m_coverBackRemoveButton->setFrame(QRectF(backX, removeTop, coversButtonWidth, 28));
    m_coverFrontRemoveButton->setFrame(QRectF(frontX, removeTop, coversButtonWidth, 28));
    const double importTop = removeTop + 36;
    m_importFullCoverButton->setFrame(QRectF(coversMargin, importTop, bounds.width() - 2 * coversMargin, 32));
    const double tableTop = importTop + 40;
    // The fixed heights and gaps above add up to 260, so a view 800 high leaves 540 for the table.
    // A view lower than 260 gives a height of zero instead of a negative one.
    tableView()->setFrame(QRectF(0, tableTop, bounds.width(), qMax(0.0, bounds.height() - tableTop)));
}

void ContributionCoversViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    layOutCovers();
}

void ContributionCoversViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    // The row number links this list to m_confirmationValues: row 1 shows the barcode statement
    // and its answer is value 1. Adding or removing a row here means changing that list too, or
    // Contribute waits for the wrong number of answers.
    m_rowTypes = {RowType::notCameraConfirmation, RowType::barcodeConfirmation, RowType::stickersConfirmation,
                  RowType::boxConfirmation};
    tableView()->setEstimatedRowHeight(50);
    // One device pixel in points: 0.5 at a scale of 2.
    const double hairline = 1.0 / platform::Device::scale();
    for (platform::Button *remove : {m_coverFrontRemoveButton.data(), m_coverBackRemoveButton.data()}) {
        remove->setCornerRadius(5);
        remove->setBorderWidth(hairline);
        remove->setTitle(coversText("Remove"));
    }
    for (platform::Button *cover : {m_coverFrontButton.data(), m_coverBackButton.data()}) {
        cover->setBorderWidth(hairline);
        cover->setCornerRadius(5);
    }
    for (platform::Label *label : {m_coverFrontLabel.data(), m_coverBackLabel.data()})
        label->setFont(NamedFonts::tableViewDetailFont());
    m_coverFrontLabel->setText(coversText("Cover Front"));
    m_coverBackLabel->setText(coversText("Cover Back"));
    m_importFullCoverButton->setTitle(coversText("Import Full Cover Scan"));
    applicationThemeDidChange();
    // With no cover picked yet, this disables Contribute and hides both Remove buttons.
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionCoversViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    if (!m_coverFrontButton)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    const QColor detail = themes.colorForKey(ThemeKey::MainDetailColor, theme);
    for (platform::Button *cover : {m_coverFrontButton.data(), m_coverBackButton.data()}) {
        cover->setBackgroundColor(themes.colorForKey(ThemeKey::PhotoImageViewBackgroundColor, theme));
        cover->setBorderColor(detail);
    }
    for (platform::Button *remove : {m_coverFrontRemoveButton.data(), m_coverBackRemoveButton.data()}) {
        remove->setBorderColor(detail);
        remove->setBackgroundColor(themes.colorForKey(ThemeKey::MainRedColor, theme));
        remove->setTitleColor(Qt::white);
    }
    m_coverFrontLabel->setTextColor(detail);
    m_coverBackLabel->setTextColor(detail);
    m_importFullCoverButton->setTitleColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
}

// Derives everything from the stored covers and answers, so it can be called as often as needed.
// Contribute needs a front cover and all the confirmations; a missing back cover does not hold it
// back.
void ContributionCoversViewController::updateContributeButtonState()
{
    const bool confirmed = std::all_of(m_confirmationValues.cbegin(), m_confirmationValues.cend(), [](bool on) { return on; });
    setContributeButtonEnabled(m_frontCover.has_value() && confirmed);
    const auto show = [](platform::Button *button, platform::Button *remove, const std::optional<QImage> &image) {
        if (!button)
            return;
        // An empty image clears the old thumbnail after a removal. Only the preview is a
        // thumbnail; the stored cover stays as it is for sending.
        button->setImage(image ? platform::Image(CreateTitleCovers::thumbnail(*image)) : platform::Image());
        remove->setHidden(!image);
    };
    show(m_coverFrontButton, m_coverFrontRemoveButton, m_frontCover);
    show(m_coverBackButton, m_coverBackRemoveButton, m_backCover);
}

// Turns the tag into a picker type before the picker opens, because the answer arrives later and
// pickerDidFinish knows its target only from m_pickerType. An unknown tag ends the program rather
// than filing an image under the wrong cover.
void ContributionCoversViewController::coverButonDidPress(platform::Button *sender)
{
    switch (sender->tag()) {
    case 1:
        m_pickerType = PickerType::front;
        break;
    case 2:
        m_pickerType = PickerType::back;
        break;
    case 3:
        m_pickerType = PickerType::fullCoverScan;
        break;
    default:
        qFatal("Unexpected tag for picker type %d", sender->tag());
    }
    presentImagePicker(platform::ImagePicker::SourceType::PhotoLibrary, sender);
}

// The Remove buttons carry tags 1 and 2, so anything but 1 is taken as the back cover.
void ContributionCoversViewController::removeCoverButtonDidPress(platform::Button *sender)
{
    if (sender->tag() == 1)
        m_frontCover.reset();
    else
        m_backCover.reset();
    updateContributeButtonState();
}

void ContributionCoversViewController::presentImagePicker(platform::ImagePicker::SourceType source, platform::View *anchor)
{
    // A tablet shows the picker as a popover from what was pressed, a phone full screen; its
    // style follows the theme.
    platform::ImagePicker::Presentation presentation;
    presentation.dark = applicationTheme() == ThemeKey::BlackTheme;
    if (platform::Device::isPad()) {
        // One of the two anchors is set: the pressed button, or Contribute when the picker is
        // reached through the evidence prompts and there is no button to point at. On a phone both
        // keep their defaults.
        presentation.anchorView = anchor;
        presentation.anchorItem = anchor ? nullptr : contributeBarButtonItem();
        presentation.popoverBackground = FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor,
                                                                                     applicationTheme());
    }
    // The picker is shared and its answer can come after this screen is gone; the QPointer is then
    // null and the result is dropped.
    QPointer<ContributionCoversViewController> self(this);
    platform::ImagePicker::shared().presentImagePicker(source, platform::ImagePicker::CameraDevice::Rear, this, presentation,
                                                       [self](const platform::ImagePicker::Result &result) {
                                                           // The picker closes with every answer; the screen
                                                           // says what it refuses.
                                                           if (self)
                                                               self->pickerDidFinish(result);
                                                           return true;
                                                       });
}

void ContributionCoversViewController::pickerDidFinish(const platform::ImagePicker::Result &result)
{
    if (!result.problem.isEmpty()) {
        showCoversAlert(CustomAlertController::makeWithTitle(
            QString(), result.problem, QList<AlertAction>{{coversText("OK"), AlertAction::Style::Cancel, {}}}));
        return;
    }
    // A cancelled picker changes nothing; a cancelled evidence pick sends nothing.
    if (!m_pickerType || !result.image)
        return;
    // The type is left set after use; the next pick overwrites it.
    handlePickedImage(checkIsDeviceCameraPhoto(result.data), *m_pickerType, *result.image);
}

void ContributionCoversViewController::handlePickedImage(bool isDeviceCameraPhoto, PickerType pickerType, const QImage &image)
{
    // Refused before the switch, so the covers already chosen and the Contribute state stay as
    // they were.
    if (isDeviceCameraPhoto) {
        AlertMessages::showAlertCoverContributionWithViewController(this);
        return;
    }
    switch (pickerType) {
    case PickerType::front:
        m_frontCover = fittedForPrint(image);
        updateContributeButtonState();
        break;
    case PickerType::back:
        m_backCover = fittedForPrint(image);
        updateContributeButtonState();
        break;
    case PickerType::evidence:
        // Evidence has no part in the Contribute state, so storing it leads straight to the
        // message prompt, the next step of sending.
        m_evidenceImage = fittedForPrint(image);
        showCoversMessagePrompt();
        break;
    case PickerType::fullCoverScan:
        // The split gives both halves or nothing. On success both covers are replaced, also ones
        // picked singly before; on failure both stay and an alert is shown.
        if (const auto parts = CreateTitleCovers::splitFrontAndBackCover(image)) {
            m_frontCover = parts->front;
            m_backCover = parts->back;
            updateContributeButtonState();
        } else {
            AlertMessages::showAlertFullCoverScanContributionWithViewController(this);
        }
        break;
    }
}

// Opens the chain of prompts instead of sending at once. While a contribution is pending a press
// does nothing, so a second chain cannot start beside it.
void ContributionCoversViewController::contributeDataButtonDidPress(QObject *)
{
    if (isContributionPending())
        return;
    QPointer<ContributionCoversViewController> self(this);
    showCoversAlert(CustomAlertController::makeWithTitle(
        coversText("Include Evidence Image?"),
        coversText("If the back cover you contribute does not show the barcode visible because the barcode is placed on a different part of the cover, you can include a photo of the cover showing the barcode visible with your contribution as evidence of the cover being correct. Would you like to do that?"),
        QList<AlertAction>{{coversText("No"), AlertAction::Style::Cancel,
                            [self](const AlertAction &) {
                                if (!self)
                                    return;
                                // "No" means no evidence in this attempt, also one picked before.
                                self->m_evidenceImage.reset();
                                self->showCoversMessagePrompt();
                            }},
                           {coversText("Yes"), AlertAction::Style::Default, [self](const AlertAction &) {
                                if (self)
                                    self->showEvidenceImageSourceChooser();
                            }}}));
}

// Sets the type and drops old evidence before a picker can open. A cancelled picker changes
// nothing, so the attempt then ends with no evidence kept.
void ContributionCoversViewController::showEvidenceImageSourceChooser()
{
    m_pickerType = PickerType::evidence;
    // A new attempt: only the image picked now goes out.
    m_evidenceImage.reset();
    platform::ImagePicker &picker = platform::ImagePicker::shared();
    if (!picker.isSourceTypeAvailable(platform::ImagePicker::SourceType::Camera)) {
        presentImagePicker(platform::ImagePicker::SourceType::PhotoLibrary);
        return;
    }
    QPointer<ContributionCoversViewController> self(this);
    // The index follows the order of the listed buttons: 0 is the camera, 1 the photo library.
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        coversText("Get evidence image from"), coversText("Cancel"), QString(), {coversText("Camera"), coversText("Photo Library")}, this, view(),
        view()->bounds(), [self](qint64 index) {
            if (!self)
                return;
            // The sheet is kept in a local because choseOtherButton still needs it to tell a
            // choice from Cancel after the member is cleared.
            FVActionSheetViewController *sheet = self->m_currentActionSheet;
            self->m_currentActionSheet = nullptr;
            // Cancel ends the attempt here: no picker, no message prompt and nothing sent.
            if (!FVActionSheetViewController::choseOtherButton(sheet, index))
                return;
            self->presentImagePicker(index == 0 ? platform::ImagePicker::SourceType::Camera
                                                : platform::ImagePicker::SourceType::PhotoLibrary);
        });
}

void ContributionCoversViewController::showCoversMessagePrompt()
{
    QPointer<ContributionCoversViewController> self(this);
    ContributionScreenParts::askForMessage(this, [self](const std::optional<QString> &message) {
        if (self)
            self->sendCoversContribution(message);
    });
}

// An absent message leaves the key out, while an empty one is still inserted. Images that were not
// picked go as null images in their fixed places: front, back, evidence.
void ContributionCoversViewController::sendCoversContribution(const std::optional<QString> &userMessage)
{
    QVariantMap params;
    if (userMessage)
        params.insert(QStringLiteral("usermessage"), *userMessage);
    sendImageContribution(m_frontCover.value_or(QImage()), m_backCover.value_or(QImage()), m_evidenceImage.value_or(QImage()), params);
}

platform::TableViewCell *ContributionCoversViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                 const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    // The identifier comes from the theme and not from this class, so a dequeued cell of another
    // type fails the cast and a new one is made.
    auto *cell = dynamic_cast<ContributionCoversTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new ContributionCoversTableViewCell(identifier);
    // A reused cell still has the text and switch position of its last row, so all three are
    // written each time. Reading the switch from m_confirmationValues is what keeps an answer when
    // its row scrolls away.
    cell->setDelegate(this);
    const RowType row = m_rowTypes.value(indexPath.row());
    cell->titleLabel()->setText(confirmationTitle(row));
    cell->acceptSwitch()->setOn(m_confirmationValues.value(indexPath.row()));
    return cell;
}

std::optional<double> ContributionCoversViewController::heightForRowAtIndexPath(platform::TableView *tableView,
                                                                              const platform::IndexPath &indexPath)
{
    return ContributionCoversTableViewCell::heightForText(confirmationTitle(m_rowTypes.value(indexPath.row())),
                                                          tableView->bounds().width());
}

// Cells are reused, so the row is looked up from the cell at the moment of the change. A row below
// zero or past the answers is ignored. The new value is stored first, as the button state is
// derived from it.
void ContributionCoversViewController::contributionCoversTableViewCell(ContributionCoversTableViewCell *cell, platform::Switch *acceptSwitch)
{
    const platform::IndexPath path = tableView()->indexPathForCell(cell);
    if (path.row() < 0 || path.row() >= m_confirmationValues.size())
        return;
    m_confirmationValues[path.row()] = acceptSwitch->isOn();
    updateContributeButtonState();
}

/*
 * Holds the form's front and back cover and carries each change through: a pressed button fixes
 * the target, a source is chosen, the picked image is resized or split, then the host is told and
 * the thumbnails are redrawn. The form is reached only through the Host given at construction,
 * whose screen and two callbacks must be set. The plain cover setters neither tell the host nor
 * redraw, so updateImages has to follow them for the buttons to show the new images.
 */
#include "adding/CreateTitleCoverPicker.h"

#include "adding/CreateTitleHeader.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ViewController.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/services/CreateTitleCovers.h"

#include <QPointer>
#include <utility>

CreateTitleCoverPicker::CreateTitleCoverPicker(Host host)
    : m_host(std::move(host))
{
}

CreateTitleCoverPicker::~CreateTitleCoverPicker() = default;

void CreateTitleCoverPicker::coverPressed(platform::Button *button)
{
    // The target is remembered here because the image arrives later without saying what it is for:
    // tag 3 gives type 2, a full scan. A tag outside 1 to 3 keeps the earlier target.
    if (button->tag() >= 1 && button->tag() <= 3)
        m_pickerType = button->tag() - 1;
    if (!platform::ImagePicker::shared().isSourceTypeAvailable(platform::ImagePicker::SourceType::Camera)) {
        presentImagePicker(false);
        return;
    }
    // Guards this object rather than the screen, since the answer is handled through its own
    // members.
    QPointer<CreateTitleCoverPicker> self(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Get cover from")), platform::localized(QStringLiteral("Cancel")), QString(),
        {platform::localized(QStringLiteral("Camera")), platform::localized(QStringLiteral("Photo Library"))}, m_host.screen,
        m_host.screen->view(), QRectF(),
        [self](qint64 index) {
            if (!self)
                return;
            // Cleared before the picker opens, so currentActionSheet() no longer reports a sheet
            // that has been answered.
            self->m_currentActionSheet = nullptr;
            if (index == 0 || index == 1)
                self->presentImagePicker(index == 0);
        });
}

void CreateTitleCoverPicker::presentImagePicker(bool camera)
{
    QPointer<CreateTitleCoverPicker> self(this);
    platform::ImagePicker::shared().pickImage(
        camera ? platform::ImagePicker::SourceType::Camera : platform::ImagePicker::SourceType::PhotoLibrary,
        platform::ImagePicker::CameraDevice::Rear, m_host.screen, [self](const platform::ImagePicker::Result &result) {
            // A problem ends the pick with the covers untouched, and so does a cancelled pick,
            // which brings no image.
            if (!result.problem.isEmpty()) {
                CustomAlertController::makeWithTitle(result.problem, QString())->show();
                return;
            }
            if (self && result.image)
                self->imagePickerDidFinishPickingImage(*result.image);
        });
}

void CreateTitleCoverPicker::imagePickerDidFinishPickingImage(const QImage &image)
{
    // Only a full scan can turn this false; single covers never lead to the alert.
    bool split = true;
    if (m_pickerType == 0)
        m_frontCover = CreateTitleCovers::resizeImage(image);
    else if (m_pickerType == 1)
        m_backCover = CreateTitleCovers::resizeImage(image);
    else
        split = splitFrontAndBackCoverImageFrom(image);
    // A scan that could not be split still counts as a change of the covers.
    m_host.coversChanged();
    // Reads the members just set, so it must come after the assignments above.
    updateImages();
    if (!split)
        AlertMessages::showAlertFullCoverScanContributionWithViewController(m_host.screen);
}

bool CreateTitleCoverPicker::splitFrontAndBackCoverImageFrom(const QImage &image)
{
    const std::optional<CreateTitleCovers::FrontAndBack> parts = CreateTitleCovers::splitFrontAndBackCover(image);
    // Leaves before either cover is assigned, so a front never ends up beside the back of another
    // scan.
    if (!parts)
        return false;
    m_frontCover = parts->front;
    m_backCover = parts->back;
    return true;
}

void CreateTitleCoverPicker::coverRemovePressed(platform::Button *button)
{
    if (button->tag() == 1)
        m_frontCover = QImage();
    else
        m_backCover = QImage();
    // Told after the image is cleared, so a host that reads the covers in its callback sees the
    // new state.
    m_host.coversChanged();
    updateImages();
}

void CreateTitleCoverPicker::updateImages()
{
    // Asked for on every call because it is null until the form's view has loaded. Covers set
    // before that need another call afterwards.
    CreateTitleHeader *header = m_host.header();
    if (!header)
        return;
    // Index 0 is the front and 1 the back here and in the covers array below; the two orders must
    // match.
    const std::pair<platform::Button *, platform::Button *> sides[2] = {
        {header->coverFrontButton(), header->coverFrontRemoveButton()},
        {header->coverBackButton(), header->coverBackRemoveButton()}};
    const QImage covers[2] = {m_frontCover, m_backCover};
    for (int i = 0; i < 2; ++i) {
        sides[i].first->setImage(covers[i].isNull() ? platform::Image() : platform::Image(CreateTitleCovers::thumbnail(covers[i])));
        sides[i].second->setHighlighted(false);
        // The remove button is offered only while its side has a cover.
        sides[i].second->setHidden(covers[i].isNull());
    }
}

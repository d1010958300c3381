// The title form's covers: choosing the source, taking the picked image, removing a cover and
// the thumbnails on the header's buttons.
#include "adding/CreateTitle.h"

#include "ui/services/CreateTitleCovers.h"
#include "adding/CreateTitleHeader.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"

#include <QPointer>

void CreateTitle::coverPressed(platform::Button *button)
{
    // Tags 1, 2 and 3 become picker types 0, 1 and 2. Any other tag leaves the target of the
    // previous press in force.
    if (button->tag() >= 1 && button->tag() <= 3)
        m_pickerType = button->tag() - 1;
    // Without a camera the library is the only source, so the question is skipped.
    if (!platform::ImagePicker::shared().isSourceTypeAvailable(platform::ImagePicker::SourceType::Camera)) {
        presentImagePicker(false);
        return;
    }
    // The sheet answers later, when the form may already be destroyed; the QPointer is null by
    // then and the answer is dropped.
    QPointer<CreateTitle> self(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Get cover from")), platform::localized(QStringLiteral("Cancel")), QString(),
        {platform::localized(QStringLiteral("Camera")), platform::localized(QStringLiteral("Photo Library"))}, this, view(), QRectF(),
        [self](qint64 index) {
            if (!self)
                return;
            self->m_currentActionSheet = nullptr;
            // The index follows the order of the titles passed above: 0 is the camera, 1 the
            // library. Any other index opens nothing.
            if (index == 0 || index == 1)
                self->presentImagePicker(index == 0);
        });
}

void CreateTitle::presentImagePicker(bool camera)
{
    QPointer<CreateTitle> self(this);
    platform::ImagePicker::shared().pickImage(
        camera ? platform::ImagePicker::SourceType::Camera : platform::ImagePicker::SourceType::PhotoLibrary,
        platform::ImagePicker::CameraDevice::Rear, this, [self](const platform::ImagePicker::Result &result) {
            // The problem is shown even if the form is gone, as the alert doesn't need it. A
            // result with neither problem nor image changes nothing.
            if (!result.problem.isEmpty()) {
                CustomAlertController::makeWithTitle(result.problem, QString())->show();
                return;
            }
            if (self && result.image)
                self->imagePickerDidFinishPickingImage(*result.image);
        });
}

void CreateTitle::imagePickerDidFinishPickingImage(const QImage &image)
{
    // Stays true for a single cover, so the alert at the end can only follow a full scan.
    bool split = true;
    if (m_pickerType == 0)
        m_frontCover = CreateTitleCovers::resizeImage(image);
    else if (m_pickerType == 1)
        m_backCover = CreateTitleCovers::resizeImage(image);
    else
        split = splitFrontAndBackCoverImageFrom(image);
    // A scan that could not be split still counts as a change of the covers.
    m_coversChanged = true;
    updateUI();
    updateImages();
    if (!split)
        AlertMessages::showAlertFullCoverScanContributionWithViewController(this);
}

bool CreateTitle::splitFrontAndBackCoverImageFrom(const QImage &image)
{
    // Both covers are replaced or neither: a failed split returns before the first assignment and
    // the earlier pair stays.
    const std::optional<CreateTitleCovers::FrontAndBack> parts = CreateTitleCovers::splitFrontAndBackCover(image);
    if (!parts)
        return false;
    m_frontCover = parts->front;
    m_backCover = parts->back;
    return true;
}

void CreateTitle::coverRemovePressed(platform::Button *button)
{
    // Only tag 1 means the front; every other tag clears the back.
    if (button->tag() == 1)
        m_frontCover = QImage();
    else
        m_backCover = QImage();
    m_coversChanged = true;
    updateUI();
    updateImages();
}

void CreateTitle::updateImages()
{
    // Without a header there is nothing to draw on. The covers stay in their members, so a later
    // call can still show them.
    if (!m_header)
        return;
    const std::pair<platform::Button *, platform::Button *> sides[2] = {
        {m_header->coverFrontButton(), m_header->coverFrontRemoveButton()},
        {m_header->coverBackButton(), m_header->coverBackRemoveButton()}};
    const QImage covers[2] = {m_frontCover, m_backCover};
    for (int i = 0; i < 2; ++i) {
        // Only the button gets the reduced image; the member keeps the cover itself. A null cover
        // sets an empty image, which clears the old thumbnail.
        sides[i].first->setImage(covers[i].isNull() ? platform::Image() : platform::Image(CreateTitleCovers::thumbnail(covers[i])));
        sides[i].second->setHighlighted(false);
        sides[i].second->setHidden(covers[i].isNull());
    }
}

// The title form's covers: choosing the source, taking the picked image, removing a cover and
// the thumbnails on the header's buttons.
#include "adding/CreateTitle.h"

#include "adding/CreateTitleCovers.h"
#include "adding/CreateTitleHeader.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "ui/AlertMessages.h"

#include <QPointer>

namespace {

std::optional<bool> &cameraOverride()
{
    static std::optional<bool> available;
    return available;
}

bool cameraAvailable()
{
    if (cameraOverride())
        return *cameraOverride();
    return false;
}

} // namespace

void CreateTitle::setCameraAvailableOverride(std::optional<bool> available)
{
    cameraOverride() = available;
}

void CreateTitle::coverPressed(platform::Button *button)
{
    if (button->tag() >= 1 && button->tag() <= 3)
        m_pickerType = button->tag() - 1;
    if (!cameraAvailable()) {
        presentImagePicker(false, button);
        return;
    }
    QPointer<CreateTitle> self(this);
    QPointer<platform::Button> anchor(button);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Get cover from")), platform::localized(QStringLiteral("Cancel")), QString(),
        {platform::localized(QStringLiteral("Camera")), platform::localized(QStringLiteral("Photo Library"))}, this, view(), QRectF(),
        [self, anchor](qint64 index) {
            if (!self)
                return;
            self->m_currentActionSheet = nullptr;
            if (index == 0 || index == 1)
                self->presentImagePicker(index == 0, anchor);
        });
}

void CreateTitle::presentImagePicker(bool, platform::Button *)
{
}

void CreateTitle::imagePickerDidFinishPickingImage(const QImage &image)
{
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
    const std::optional<CreateTitleCovers::FrontAndBack> parts = CreateTitleCovers::splitFrontAndBackCover(image);
    if (!parts)
        return false;
    m_frontCover = parts->front;
    m_backCover = parts->back;
    return true;
}

void CreateTitle::coverRemovePressed(platform::Button *button)
{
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
    if (!m_header)
        return;
    const std::pair<platform::Button *, platform::Button *> sides[2] = {
        {m_header->coverFrontButton(), m_header->coverFrontRemoveButton()},
        {m_header->coverBackButton(), m_header->coverBackRemoveButton()}};
    const QImage covers[2] = {m_frontCover, m_backCover};
    for (int i = 0; i < 2; ++i) {
        sides[i].first->setImage(covers[i].isNull() ? platform::Image() : platform::Image(CreateTitleCovers::thumbnail(covers[i])));
        sides[i].second->setHighlighted(false);
        sides[i].second->setHidden(covers[i].isNull());
    }
}

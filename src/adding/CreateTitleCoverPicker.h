#pragma once

#include "ui/containers/FVActionSheetViewController.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class CreateTitleHeader;
namespace platform {
class Button;
class ViewController;
} // namespace platform

// The title form's covers: choosing the source, taking the picked image (a cover on its own or
// a full cover scan split into back and front), removing a cover and the thumbnails on the
// header's buttons.
class CreateTitleCoverPicker : public QObject {
    Q_OBJECT
public:
    // What the covers ask of the form.
    struct Host {
        // Sheets, pickers and alerts are shown over it.
        platform::ViewController *screen = nullptr;
        // Null until the form's view has loaded.
        std::function<CreateTitleHeader *()> header;
        // A pick or a removal happened (also a scan that could not be split).
        std::function<void()> coversChanged;
    };

    explicit CreateTitleCoverPicker(Host host);
    ~CreateTitleCoverPicker() override;

    QImage frontCover() const { return m_frontCover; }
    void setFrontCover(const QImage &cover) { m_frontCover = cover; }
    QImage backCover() const { return m_backCover; }
    void setBackCover(const QImage &cover) { m_backCover = cover; }
    // What the next picked image becomes: 0 the front, 1 the back, 2 a full cover scan.
    int pickerType() const { return m_pickerType; }
    void setPickerType(int type) { m_pickerType = type; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }

    void coverPressed(platform::Button *button);
    void coverRemovePressed(platform::Button *button);
    // What the picker hands back: the image as the user saw it, or nothing when cancelled.
    void imagePickerDidFinishPickingImage(const QImage &image);
    bool splitFrontAndBackCoverImageFrom(const QImage &image);
    void updateImages();

private:
    void presentImagePicker(bool camera);

    Host m_host;
    QImage m_frontCover;
    QImage m_backCover;
    int m_pickerType = 0;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
};

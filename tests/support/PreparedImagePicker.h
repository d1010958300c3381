#pragma once

#include "platform/devices/ImagePicker.h"

#include <QByteArray>
#include <QImage>
#include <QList>

namespace filvano::test {

// Hands back the prepared picture at once from whichever source is asked for, and records
// which sources were; the camera is there only when a test says so.
class PreparedImagePicker : public platform::ImagePicker {
public:
    bool isSourceTypeAvailable(SourceType source, CameraDevice) const override
    {
        return source == SourceType::PhotoLibrary || camera;
    }
    void pickImage(SourceType source, CameraDevice, platform::ViewController *, Completion completion) override
    {
        sources << source;
        completion({image, {}, data});
    }

    bool camera = false;
    QImage image;
    // The picked file's bytes, for its metadata.
    QByteArray data;
    QList<SourceType> sources;
};

} // namespace filvano::test

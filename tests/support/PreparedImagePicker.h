#pragma once

#include "platform/devices/ImagePicker.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <optional>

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

    // A presented picker hands over the prepared picture and stays open while the caller refuses
    // it; pickAgain() chooses once more in the open picker.
    void presentImagePicker(SourceType source, CameraDevice, platform::ViewController *, const Presentation &presentation,
                            Decision decide) override
    {
        sources << source;
        lastPresentation = presentation;
        open = true;
        openDecision = std::move(decide);
        pickAgain();
    }
    void pickAgain()
    {
        if (!open || !openDecision)
            return;
        // No prepared picture: the user cancelled.
        const Result result{image.isNull() ? std::nullopt : std::optional<QImage>(image), {}, data};
        const Decision decide = openDecision;
        if (decide(result) || result.isCancelled()) {
            open = false;
            openDecision = nullptr;
        }
    }

    bool camera = false;
    bool open = false;
    Decision openDecision;
    Presentation lastPresentation;
    QImage image;
    // The picked file's bytes, for its metadata.
    QByteArray data;
    QList<SourceType> sources;
};

} // namespace filvano::test

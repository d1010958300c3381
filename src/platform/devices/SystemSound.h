#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

// A short sound from the resources, played without waiting (the scanners' "beep.wav").
class SystemSound {
public:
    using Factory = std::function<std::unique_ptr<SystemSound>(const QString &resourceFile)>;

    virtual ~SystemSound() = default;
    virtual void play() = 0;

    static std::unique_ptr<SystemSound> make(const QString &resourceFile);
    // Tests install a recording factory; none puts the audio device back.
    static void setFactory(Factory factory);
};

} // namespace platform

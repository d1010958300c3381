/*
 * Makes short sounds from resource files, through an installed factory if there is one, else
 * through the media engine. A missing file or engine yields a silent object, so callers can play
 * the result without checking for those cases.
 */
#include "platform/devices/SystemSound.h"

#include "platform/devices/MediaEngine.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <mutex>

namespace platform {

namespace {

// Where the sound or the audio stack is missing.
class Silence : public SystemSound {
public:
    void play() override {}
};

std::mutex factoryMutex;
SystemSound::Factory installedFactory;

} // namespace

std::unique_ptr<SystemSound> SystemSound::make(const QString &resourceFile)
{
    Factory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = installedFactory;
    }
    // Runs on a copy, outside the lock, so the factory may call setFactory() without deadlock.
    if (factory)
        return factory(resourceFile);
    const QString path = Bundle::pathForResource(resourceFile);
    if (path.isEmpty())
        logLine(QStringLiteral("The sound %1 is missing").arg(resourceFile));
    else if (MediaEngine *engine = mediaEngine())
        return engine->makeSound(path);
    return std::make_unique<Silence>();
}

void SystemSound::setFactory(Factory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory = std::move(factory);
}

} // namespace platform

#include "platform/devices/SystemSound.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

#include <QSoundEffect>
#include <QUrl>
#include <mutex>

namespace platform {

namespace {

class SoundEffect : public SystemSound {
public:
    explicit SoundEffect(const QString &resourceFile)
    {
        const QString path = Bundle::pathForResource(resourceFile);
        if (path.isEmpty())
            logLine(QStringLiteral("The sound %1 is missing").arg(resourceFile));
        else
            m_effect.setSource(QUrl::fromLocalFile(path));
    }
    void play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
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
    if (factory)
        return factory(resourceFile);
    return std::make_unique<SoundEffect>(resourceFile);
}

void SystemSound::setFactory(Factory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory = std::move(factory);
}

} // namespace platform

/*
 * Supplies the process-wide cast sender: the installed one, or one that builds the Bonjour scanner
 * and the TLS manager and channel, made on first use and then kept.
 */
#include "cast/CastSender.h"

#include "cast/CastDeviceManagerTls.h"
#include "cast/CastDeviceScannerBonjour.h"
#include "cast/CastMediaChannelTls.h"

namespace {

class OurCastSender final : public CastSender {
public:
    std::unique_ptr<CastDeviceScanner> makeScanner() override { return std::make_unique<CastDeviceScannerBonjour>(); }
    std::unique_ptr<CastDeviceManager> makeDeviceManager(const CastDevice &device, const QString &clientPackageName) override
    {
        return std::make_unique<CastDeviceManagerTls>(device, clientPackageName);
    }
    std::unique_ptr<CastMediaChannel> makeMediaChannel() override { return std::make_unique<CastMediaChannelTls>(); }
};

// Function-local, so the slot is ready at first use whatever the order of static initialisation.
std::shared_ptr<CastSender> &installedSender()
{
    static std::shared_ptr<CastSender> sender;
    return sender;
}

} // namespace

std::shared_ptr<CastSender> CastSender::shared()
{
    std::shared_ptr<CastSender> &sender = installedSender();
    if (!sender)
        sender = std::make_shared<OurCastSender>();
    return sender;
}

void CastSender::install(std::shared_ptr<CastSender> sender)
{
    // Holders of the former pointer keep that sender alive; only later shared() calls see the new
    // one.
    installedSender() = std::move(sender);
}

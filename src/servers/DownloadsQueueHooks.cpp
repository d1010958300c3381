/*
 * Supplies a replaceable table of functions through which other code reaches the download queue.
 * The default entries forward to DownloadsManager and make a placeholder screen. Callers fetch the
 * table with shared(), may swap single entries, and get the defaults back with reset().
 */
#include "servers/DownloadsQueueHooks.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "servers/DownloadsManager.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>

namespace {

// Stands in for the downloads list until the download queue brings its own.
class DownloadsPlaceholder : public FVBaseViewController {
public:
    DownloadsPlaceholder() { setTitle(platform::localized(QStringLiteral("Downloads"))); }

protected:
    void loadView() override
    {
        auto *root = new platform::View;
        m_label = new platform::Label(root);
        m_label->setNumberOfLines(0);
        m_label->setTextAlignment(Qt::AlignCenter);
        m_label->setText(QStringLiteral("The downloads list is not built yet."));
        // The text keeps 24 points free on both sides: a root 320 wide gives a label 272 wide.
        // Below 48 the width stays 0 instead of turning negative.
        root->setLayoutHooks({}, [root, label = m_label] {
            label->setFrame(QRectF(24, 0, qMax(0.0, root->bounds().width() - 48), root->bounds().height()));
        });
        setView(root);
    }
    void viewDidLoad() override
    {
        FVBaseViewController::viewDidLoad();
        // Applies the first colours here, once loadView has made the label that the theme handler
        // writes to.
        applicationThemeDidChange();
    }
    void applicationThemeDidChange() override
    {
        FVBaseViewController::applicationThemeDidChange();
        view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
        m_label->setTextColor(screenThemeColor(ThemeKey::PlaceholderTextColor));
    }

private:
    QPointer<platform::Label> m_label;
};

DownloadsQueueHooks defaultHooks()
{
    DownloadsQueueHooks hooks;
    hooks.checkConnectionForServers = [](const ServerModelList &servers, DownloadsQueueHooks::PingCallback callback) {
        DownloadsManager::sharedManager().checkConnectionForServers(servers, std::move(callback));
    };
    hooks.itemCount = [] { return qsizetype(DownloadsManager::sharedManager().items().size()); };
    hooks.deleteAllItems = [] { DownloadsManager::sharedManager().deleteAllItems(); };
    // Each call makes a new screen and hands it to the caller.
    hooks.makeDownloadsController = []() -> platform::ViewController * { return new DownloadsPlaceholder; };
    return hooks;
}

} // namespace

DownloadsQueueHooks &DownloadsQueueHooks::shared()
{
    static DownloadsQueueHooks hooks = defaultHooks();
    return hooks;
}

void DownloadsQueueHooks::reset()
{
    // Assigns into the existing object, so references taken earlier from shared() stay valid and
    // see the defaults too.
    shared() = defaultHooks();
}

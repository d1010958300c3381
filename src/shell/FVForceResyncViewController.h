#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class FVNetworkManager;

// Rebuilds a catalogue that holds a service id more than once: empties it (titles that exist
// only on this device stay) and fills it again by a full synchronisation with a synchroniser of
// its own, showing the progress, then hands control back through the callback.
class FVForceResyncViewController : public FVBaseViewController {
    Q_OBJECT
public:
    static inline const QString needFullResyncKey = QStringLiteral("NeedFullResyncForDatabase");

    // The stored answer; examines the catalogue once when there is none yet.
    static bool needFullResync();

    explicit FVForceResyncViewController(std::function<void()> callback, QObject *parent = nullptr);
    ~FVForceResyncViewController() override;

    void startResync();
    void syncDatabase();
    void databaseSyncActivityChanged();

    FVNetworkManager &databaseSync() const { return *m_databaseSync; }
    platform::Label *statusLabel() const { return m_statusLabel; }
    platform::ProgressBar *progressView() const { return m_progressView; }
    platform::ActivityIndicator *activityView() const { return m_activityView; }

    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void finish();

    std::function<void()> m_callback;
    std::shared_ptr<FVNetworkManager> m_databaseSync;
    QPointer<platform::Label> m_statusLabel;
    QPointer<platform::ProgressBar> m_progressView;
    QPointer<platform::ActivityIndicator> m_activityView;
    platform::NotificationToken m_activityObserver;
};

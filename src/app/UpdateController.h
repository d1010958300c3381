#pragma once

#include "database/Updater.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

// The screen shown while the catalogue is upgraded at start. It asks the user to confirm, runs
// the upgrade, shows its status, and hands control back through the callback: at once after a
// failure, after the user's OK after a success.
class UpdateController : public platform::ViewController, public UpdaterDelegate {
    Q_OBJECT
public:
    explicit UpdateController(std::function<void()> callback, QObject *parent = nullptr);
    ~UpdateController() override;

    platform::Label *statusLabel() const { return m_statusLabel; }
    platform::ProgressBar *progressView() const { return m_progressView; }
    platform::ActivityIndicator *activityView() const { return m_activityView; }
    Updater *updater() const { return m_updater.get(); }

    // The support address the two messages name: $FILVANO_SUPPORT_EMAIL, else "SupportEmail" of
    // the deployment's "ServiceConfiguration" resource.
    static QString supportEmail();
    static QString upgradeNoticeText();
    static QString upgradeDoneText();

    void databaseUpdaterDidStartUpdate(Updater *updater) override;
    void databaseUpdaterDidChangeStatus(Updater *updater, const QString &status) override;
    void databaseUpdaterDidFinishUpdate(Updater *updater, const platform::Error &error) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void finish();

    std::function<void()> m_callback;
    std::shared_ptr<Updater> m_updater;
    QPointer<platform::Label> m_statusLabel;
    QPointer<platform::ProgressBar> m_progressView;
    QPointer<platform::ActivityIndicator> m_activityView;
    bool m_noticeShown = false;
};

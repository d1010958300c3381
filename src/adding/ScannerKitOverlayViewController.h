#pragma once

#include "platform/devices/BarcodePicker.h"
#include "platform/views/TableViewDataSource.h"

#include <QPointer>
#include <QStringList>

class ScannerKitOverlayViewController;
class ScannerKitViewController;

namespace platform {
class ImageView;
class Label;
class TableView;
} // namespace platform

class ScannerKitOverlayViewControllerDelegate {
public:
    virtual ~ScannerKitOverlayViewControllerDelegate() = default;
    virtual void scannerKitOverlayViewControllerDidFinishMultiscan(ScannerKitOverlayViewController *) {}
};

// The kit scanner's layer over the camera: guides, the last statuses (newest lowest, older ones
// fading) and the Light, Cancel or Done, Country, Mute and Multi-scan controls, which it puts on
// the scanner screen's bars.
class ScannerKitOverlayViewController : public platform::BarcodePickerOverlay, public platform::TableViewDataSource {
    Q_OBJECT
public:
    // Lines shown; from the sixth on a line is fully faded.
    static constexpr int visibleStatuses = 5;

    explicit ScannerKitOverlayViewController(QObject *parent = nullptr);

    void setDelegate(ScannerKitViewController *delegate);
    QStringList statuses() const { return m_statuses; }
    platform::TableView *statusesTableView() const { return m_statusesTableView; }
    platform::Label *noticeLabel() const { return m_noticeLabel; }

    void addStatus(const QString &text);
    // Without a camera the arrows and their hints frame nothing.
    void setGuidesHidden(bool hidden);
    void cancelDidPress();
    void doneDidPress();
    void lightButtonDidPress();
    void updateUI();

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_statuses.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &path) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    static double statusAlpha(int row);
    void fadeStatuses();

    QPointer<ScannerKitViewController> m_delegate;
    QStringList m_statuses;
    platform::TableView *m_statusesTableView = nullptr;
    platform::ImageView *m_topArrowImageView = nullptr;
    platform::ImageView *m_bottomArrowImageView = nullptr;
    platform::Label *m_noticeLabel = nullptr;
    platform::Label *m_topLabel = nullptr;
    platform::Label *m_bottomLabel = nullptr;
};

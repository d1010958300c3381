#pragma once

#include "model/CollectionItem.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class FVActionSheetViewController;

namespace platform {
class BarButtonItem;
struct Notification;
class ViewController;
} // namespace platform

// Sending a confirmed title: the evidence image question and pick, the message, the upload of
// the personal title and, once it reached the service, its contribution, followed through the
// sync notifications until the service thanks the user. One attempt at a time.
class ContributionSender : public QObject {
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        // The user left the flow: an upload that comes back contributes nothing.
        std::function<bool()> isCancelled;
        // isSending() changed.
        std::function<void()> sendingChanged;
        // The bar item a tablet's photo library points at, and the popover's background.
        std::function<platform::BarButtonItem *()> anchorItem;
        std::function<QColor()> popoverBackground;
    };

    // The screen presents the questions and the progress, and goes once the service thanked.
    ContributionSender(platform::ViewController &screen, Host host);

    // Asks for evidence and a message, then sends.
    void start();
    // From the queued upload until the contribution's stop, or a failure before it.
    bool isSending() const { return m_isSending; }
    const std::optional<QImage> &evidenceImage() const { return m_evidenceImage; }

    void collectionItemSyncOperationDidStart(const platform::Notification &notification);
    void collectionItemSyncOperationDidStop(const platform::Notification &notification);

private:
    void chooseEvidenceImageSource();
    void presentEvidencePicker(bool camera);
    void showIncludeMessageAlert();
    void sendContribution(const QString &userMessage);
    void finishSending();

    platform::ViewController &m_screen;
    Host m_host;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    std::optional<QImage> m_evidenceImage;
    bool m_isSending = false;
};

#pragma once

#include "contribution/model/ContributionMainModel.h"
#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/StoryboardSegue.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

// The base of the contribution screens: the title being contributed to and the row it was
// opened for. It owns the contribute and help buttons, the help overlay, the message question
// and the hand-over to the synchroniser, and closes the screen with a thank-you when the
// contribution it queued has stopped. A screen presented modally shows a Cancel button.
class BaseContributionViewController : public FVBaseViewController,
                                       public platform::SegueSource,
                                       public SeguePerforming {
    Q_OBJECT
public:
    explicit BaseContributionViewController(QObject *parent = nullptr);
    ~BaseContributionViewController() override;

    const CollectionItemPtr &collectionItem() const { return m_collectionItem; }
    void setCollectionItem(const CollectionItemPtr &item) { m_collectionItem = item; }
    const ContributionMainModelPtr &contributionMainModel() const { return m_contributionMainModel; }
    void setContributionMainModel(const ContributionMainModelPtr &model) { m_contributionMainModel = model; }
    bool showCancelButton() const { return m_showCancelButton; }
    void setShowCancelButton(bool show) { m_showCancelButton = show; }
    platform::BarButtonItem *contributeBarButtonItem() const { return m_contributeBarButtonItem; }

    // Overridable, in this order.
    virtual void setupBarButtonItems(bool contributeOnly);
    // Copies the screen's values into the record under the row's data keys, right before sending.
    virtual void fillCollectionItem() {}
    // Enables the contribute button when the screen holds a complete contribution.
    virtual void updateContributeButtonState() {}
    virtual void contributeHelpButtonDidPress(QObject *sender);
    virtual void contributeDataButtonDidPress(QObject *sender);
    virtual void cancelButtonDidPress(QObject *sender);
    virtual void collectionItemSyncOperationDidStart(const platform::Notification &notification);
    virtual void collectionItemSyncOperationDidStop(const platform::Notification &notification);

    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    // Queues the row's keys with the record; none after "No".
    void sendDataContribution(const std::optional<QString> &userMessage);
    // From queuing until its stop: the contribute button stays off, so nothing goes twice.
    bool isContributionPending() const { return m_contributionPending; }
    // Subclasses enable the button through this, which keeps it off while a contribution runs.
    void setContributeButtonEnabled(bool enabled);

    // Whether a notification's "id" names this screen's record (both absent counts as equal).
    static bool notificationConcernsItem(const platform::Notification &notification, const CollectionItemPtr &item);

protected:
    void viewDidLoad() override;
    // For image contributions that queue on their own: from here on the stop closes the screen.
    void markContributionQueued();
    // Whether the synchroniser would queue work for the record now; it refuses without a word
    // otherwise, and only queued work may close the screen later.
    bool synchroniserWillQueue() const;
    // Sends the picture as a front cover with `params` through the synchroniser.
    void sendImageContribution(const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
                               const QVariantMap &params);

private:
    void showThankYou(const QString &text);

    CollectionItemPtr m_collectionItem;
    ContributionMainModelPtr m_contributionMainModel;
    bool m_showCancelButton = false;
    QPointer<platform::BarButtonItem> m_contributeBarButtonItem;
    QList<platform::NotificationToken> m_observers;
    bool m_contributionPending = false;
};

/*
 * Links push messages to the application's own notifications through one table of kinds.
 * Registration is a chain of callbacks: permission, categories, settings, then remote registration
 * on the main queue; a refusal ends the chain. A tapped action posts its kind's notification
 * directly, while a payload that arrives in the active program first shows an alert whose main
 * button posts it.
 */
#include "app/PushNotifications.h"

#include "app/PushNotificationBackend.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Application.h"
#include "settings/AccountSettings.h"
#include "settings/NotificationName.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"

#include <QPointer>
#include <array>

namespace {

// The kinds of notification, by category text and by action identifier, with the action's title
// and the application notification each one posts (none for the plain alert).
struct PushNotificationKind {
    const char *category;
    const char *actionIdentifier;
    const char *actionTitle;
    QString notification;
};

const std::array<PushNotificationKind, 5> &kinds()
{
    // The row count is part of the type: raising it without adding a row would leave an entry with
    // null texts. The table lives until the program ends, so callbacks may keep pointers into it.
    static const std::array<PushNotificationKind, 5> table{{
        {"alert", "ConfirmAlertNotificationActionIdentifier", "OK", QString()},
        {"beginners_guide", "BeginnersGuideNotificationActionIdentifier", "Read Now",
         NotificationName::readBeginnersGuideDidPress},
        {"contact_support", "ContactSupportNotificationActionIdentifier", "Contact Support",
         NotificationName::contactSupportDidPress},
        {"add_title", "AddTitleNotificationActionIdentifier", "Add Title", NotificationName::addTitleDidPress},
        {"barcode_scanner", "BarcodeScannerNotificationActionIdentifier", "Scan Barcode",
         NotificationName::scanBarcodeDidPress},
    }};
    return table;
}

// The kind whose category (or action identifier) is exactly `text`; null for none.
const PushNotificationKind *kindFor(const QString &text, bool byAction)
{
    // A missing category arrives here as an empty string, which equals no entry, so callers need
    // no check of their own.
    for (const PushNotificationKind &kind : kinds())
        if (text == QLatin1String(byAction ? kind.actionIdentifier : kind.category))
            return &kind;
    return nullptr;
}

// Marks a tap on the notification itself and not on one of its buttons, so it has no row in the
// table.
const QString defaultActionIdentifier = QStringLiteral("com.apple.UNNotificationDefaultActionIdentifier");

void postKind(const PushNotificationKind *kind, const void *sender, const QVariantMap &payload)
{
    if (kind && !kind->notification.isEmpty())
        platform::NotificationCenter::defaultCenter().post(kind->notification, sender, payload);
}

} // namespace

PushNotifications::PushNotifications(Host host, QObject *parent) : QObject(parent), m_host(std::move(host)) {}

void PushNotifications::registerForPushNotifications()
{
    PushNotificationBackend::current().requestAuthorization([](bool granted, const platform::Error &error) {
        // The error is only logged; the granted flag alone decides. The desktop backend refuses
        // with an error, so both lines are logged and nothing is registered.
        if (!error.isNull())
            platform::logLine(QStringLiteral("Error retrieving notifications permissions: ") + error.localizedDescription());
        if (!granted) {
            platform::logLine(QStringLiteral("Notifications permission not granted"));
            return;
        }
        platform::logLine(QStringLiteral("Notifications permission granted"));
        QList<PushNotificationBackend::Category> categories;
        for (const PushNotificationKind &kind : kinds())
            categories.append({QString::fromLatin1(kind.category), QString::fromLatin1(kind.actionIdentifier),
                               platform::localized(QString::fromLatin1(kind.actionTitle)), true});
        PushNotificationBackend &backend = PushNotificationBackend::current();
        backend.setNotificationCategories(categories);
        backend.getNotificationSettings([](bool authorised) {
            if (!authorised)
                return;
            // Moves to the main queue because the answer's thread is not fixed; the backend is
            // looked up again when the block runs.
            platform::DispatchQueue::main().async([] { PushNotificationBackend::current().registerForRemoteNotifications(); });
        });
    });
}

void PushNotifications::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    // The bytes are stored as lower-case hex, two digits each: 0x0A 0xFF becomes "0aff".
    AccountSettings::shared().setDeviceToken(QString::fromLatin1(deviceToken.toHex()));
}

void PushNotifications::didFailToRegisterForRemoteNotificationsWithError(const platform::Error &error)
{
    platform::logLine(QStringLiteral("Failed to get device token, error: %1").arg(error.localizedDescription()));
}

void PushNotifications::didReceiveNotificationResponse(const QString &actionIdentifier, const QVariantMap &payload,
                                                        const std::function<void()> &completionHandler)
{
    // A plain tap is resolved by the payload's category, a button by its own identifier. With the
    // category "add_title" a plain tap posts addTitleDidPress; an unknown identifier finds no kind
    // and posts nothing.
    const PushNotificationKind *kind = actionIdentifier == defaultActionIdentifier
        ? kindFor(payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("category")).toString(), false)
        : kindFor(actionIdentifier, true);
    postKind(kind, m_host.sender, payload);
    if (completionHandler)
        completionHandler();
}

void PushNotifications::didReceiveRemoteNotification(const QVariantMap &payload)
{
    platform::Application *application = platform::Application::shared();
    if (application && application->applicationState() == platform::Application::State::Active)
        handleNotificationInfoInternall(payload);
}

void PushNotifications::handleNotificationInfoInternall(const QVariantMap &payload)
{
    const QVariant aps = payload.value(QStringLiteral("aps"));
    // Both aps and the alert inside it must be maps; otherwise no alert is shown.
    if (aps.typeId() != QMetaType::QVariantMap)
        return;
    const QVariant alertValue = aps.toMap().value(QStringLiteral("alert"));
    if (alertValue.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap alert = alertValue.toMap();
    // The fallback depends on the key being present, not on its text: an empty title stays empty.
    // The message likewise takes body before subtitle, and is empty without either.
    const QString title = alert.contains(QStringLiteral("title")) ? alert.value(QStringLiteral("title")).toString()
                                                                  : QStringLiteral("Filvano");
    QString message;
    if (alert.contains(QStringLiteral("body")))
        message = alert.value(QStringLiteral("body")).toString();
    else if (alert.contains(QStringLiteral("subtitle")))
        message = alert.value(QStringLiteral("subtitle")).toString();
    // Before translation, "contact_support" gives a button reading "Contact Support"; an unknown
    // category gives "OK", and pressing that posts nothing.
    const PushNotificationKind *kind = kindFor(aps.toMap().value(QStringLiteral("category")).toString(), false);
    const QString mainTitle = platform::localized(QString::fromLatin1(kind ? kind->actionTitle : "OK"));
    // The presenter must be set, since calling an empty std::function throws. Its screen is only
    // tested for here, not passed to the alert.
    if (!m_host.presenter())
        return;
    // If this object is gone when the button is pressed, the guarded pointer is null and nothing
    // is posted.
    QPointer<PushNotifications> self(this);
    CustomAlertController::makeWithTitle(
        title, message,
        QList<AlertAction>{{mainTitle, AlertAction::Style::Default,
                            [self, kind, payload](const AlertAction &) {
                                if (self)
                                    postKind(kind, self->m_host.sender, payload);
                            }},
                           {platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel, {}}})
        ->show();
}

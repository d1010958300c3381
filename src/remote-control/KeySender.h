#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class MediaCenterAPI;

namespace platform {
class ClockTimer;
}

// Turns the remote screens' buttons into commands for the current target. The button set is
// the key table "KeySender.plist": "wmcKeys" (media-center key names) and "duneKeys" (Dune
// infrared codes), each entry looked up by its "tag" (the last entry of a tag wins). Tags of
// 100000 and above are the current target's custom buttons.
class KeySender {
public:
    static constexpr int customButtonTagBase = 100000;
    static constexpr int dunePowerTag = 183;

    // The table, loaded on first use; an unreadable table is empty.
    static QVariantMap remoteKeys();
    static QVariantMap wmcKeyInfoForTag(int tag);
    static QVariantMap duneKeyInfoForTag(int tag);
    static QString wmcKeyNameForTag(int tag);
    static QString duneIrCodeForTag(int tag);
    // The "Name" of the current target's custom button at tag modulo 100000; null below 100000.
    static QString customButtonNameForTag(int tag);
    // "keyPressed:" unless an entry names another press operation.
    static QString selectorNameForTag(int tag);
    static bool keyShouldBeRepeated(int tag);
    // Tests: replaces the table until the next call; an invalid value reloads the resource.
    static void setRemoteKeys(const QVariant &table);

    // The sender itself: presses, holds and the power and home keys.
    static KeySender &sharedSender();
    static bool isKeyEnabled(int tag);
    void keyPressed(int tag);
    void keyReleased(int tag);
    void wmcPowerButtonPressed(int tag);
    void wmcHomeButtonPressed(int tag);
    void dunePowerButtonPressed(int tag);
    void sendKeyWithTag(int tag);
    void delayTimerFired();
    void repeatTimerFired();

    std::shared_ptr<MediaCenterAPI> request() const { return m_request; }
    // The tag of the held key; -1 when none is held.
    int heldTag() const { return m_timer ? m_heldTag : -1; }
    // Tests: forgets a held key.
    void reset();

    static inline const QString remoteWillSendKeyNotification = QStringLiteral("RemoteWillSendKey");
    static constexpr int repeatDelayMs = 500;
    static constexpr int repeatIntervalMs = 150;
    static constexpr int suspendWaitMs = 30000;

private:
    KeySender();
    void stopTimer();
    void askToSuspend(const QString &message, int tag, bool mediaCenter);
    void failed(bool dune);

    std::shared_ptr<MediaCenterAPI> m_request;
    platform::ClockTimer *m_timer = nullptr;
    int m_heldTag = -1;
    std::unique_ptr<QObject> m_context;
};

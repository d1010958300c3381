#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

class MediaCenterAPI;
class QTimer;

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

private:
    KeySender() = default;
};

/*
 * Answers questions about the device from process-wide atomics that setters may change at any
 * time. The idiom is settled lazily on first read, while screenSize() is worked out on each call
 * from the current idiom, phone screen and orientation. System facts come from one cached uname()
 * call.
 */
#include "platform/foundation/Device.h"

#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <atomic>
#include <sys/utsname.h>

namespace platform {

namespace {

// Lies outside the Idiom values 0 and 1, so it can mark an idiom not yet settled.
constexpr int unset = -1;
std::atomic<int> idiomValue{unset};
std::atomic<int> orientationValue{int(Device::Orientation::Portrait)};
std::atomic<double> scaleValue{2.0};
std::atomic<int> phoneScreenValue{int(Device::PhoneScreen::Default)};

struct Uname {
    QString release;
    QString machine;
};

// The static is filled once, on the first call, even when threads race for it. If uname() fails,
// both strings stay empty.
const Uname &unameFacts()
{
    static const Uname facts = [] {
        Uname result;
        struct utsname info {};
        if (uname(&info) == 0) {
            result.release = QString::fromLocal8Bit(info.release);
            result.machine = QString::fromLocal8Bit(info.machine);
        }
        return result;
    }();
    return facts;
}

} // namespace

Device::Idiom Device::idiom()
{
    int value = idiomValue.load();
    if (value == unset) {
        // The first read settles the default: phone, unless FILVANO_DEVICE asks for a tablet.
        const bool pad = qEnvironmentVariable("FILVANO_DEVICE").compare(
                             QLatin1String("pad"), Qt::CaseInsensitive) == 0;
        // Succeeds only while the value is still unset, so a setIdiom() from another thread in
        // between wins; the reload below picks that up.
        int expected = unset;
        idiomValue.compare_exchange_strong(expected, int(pad ? Idiom::Pad : Idiom::Phone));
        value = idiomValue.load();
    }
    return Idiom(value);
}

void Device::setIdiom(Idiom idiom) { idiomValue.store(int(idiom)); }

void Device::resetIdiom() { idiomValue.store(unset); }

Device::PhoneScreen Device::phoneScreen() { return PhoneScreen(phoneScreenValue.load()); }

void Device::setPhoneScreen(PhoneScreen screen)
{
    phoneScreenValue.store(int(screen));
    scaleValue.store(2.0);
}

Device::Orientation Device::orientation() { return Orientation(orientationValue.load()); }

void Device::setOrientation(Orientation orientation) { orientationValue.store(int(orientation)); }

QSizeF Device::screenSize()
{
    QSizeF portrait(390, 844);
    // The tablet is tested first, so a phone screen set earlier has no effect on it.
    if (isPad())
        portrait = QSizeF(1024, 1366);
    else if (phoneScreen() == PhoneScreen::FourInch)
        portrait = QSizeF(320, 568);
    else if (phoneScreen() == PhoneScreen::ThreeAndHalfInch)
        portrait = QSizeF(320, 480);
    return orientation() == Orientation::Landscape ? portrait.transposed() : portrait;
}

double Device::scale() { return scaleValue.load(); }

void Device::setScale(double scale)
{
    // Zero, negative and NaN scales fail this test and leave the old value.
    if (scale > 0)
        scaleValue.store(scale);
}

// The tighter side decides: a 390 x 844 window in 1000 x 633 gets min(1, 2.56, 0.75) = 0.75 and
// becomes 292 x 633, the width cut from 292.5.
Device::WindowFit Device::fitWindow(const QSizeF &window, const QSizeF &available)
{
    // Also keeps a zero width or height out of the divisions below.
    if (window.isEmpty() || available.isEmpty())
        return {window.toSize(), 1.0};
    const double scale = std::min({1.0, available.width() / window.width(), available.height() / window.height()});
    if (scale >= 1.0)
        return {window.toSize(), 1.0};
    // Rounded down: a size rounded up would overhang the screen by a pixel.
    return {QSize(int(std::floor(window.width() * scale)), int(std::floor(window.height() * scale))), scale};
}

QString Device::systemName() { return QStringLiteral("Linux"); }
QString Device::systemVersion() { return unameFacts().release; }
QString Device::hardwareModel() { return unameFacts().machine; }
QString Device::name() { return QSysInfo::machineHostName(); }

} // namespace platform

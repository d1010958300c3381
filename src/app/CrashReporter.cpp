/*
 * Captures fatal signals in one run and offers the report for sending in a later one. enable
 * prepares paths, version text and a signal stack, then installs a handler that writes the report
 * to a partial file and renames it. At a later launch handleCrashReportIfPending loads that file
 * and prepares an alert, which showCrashReportOffer puts on screen. Its OK button uploads the
 * report from a background queue, and the file is deleted once the service has accepted it, so a
 * failed sending is offered again.
 */
#include "app/CrashReporter.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/views/TextField.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/services/AnalyticsHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVariantMap>
#include <array>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// previousActions is indexed in step with this array.
constexpr std::array<int, 5> capturedSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t pathCapacity = 4096;
constexpr int maxFrames = 64;

// Everything the handler needs is prepared before a crash: it may not allocate or lock.
char reportPathBuffer[pathCapacity];
// The report is written here and renamed when complete, so a handler that dies halfway leaves
// nothing that counts as pending.
char partialPathBuffer[pathCapacity];
char versionBuffer[128];
// Set once all preparation is done. The handler swaps it to false, so the first crash writes the
// report and a second one, from another thread or the handler itself, goes straight to the default
// action.
std::atomic<bool> armed{false};
bool enabledOnce = false;
struct sigaction previousActions[capturedSignals.size()];
// A null ss_sp means not yet allocated. The memory is kept until the process ends, as the kernel
// may switch to it at any crash.
stack_t alternateStack{};

// write may take only part of the text, so the rest is tried again. An error ends the loop and the
// report is merely cut short.
void writeText(int fd, const char *text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

// Fills the buffer from its end: 305 puts '5', '0' and '3' at 22, 21 and 20, and the text starts
// at 20. Zero still gives one digit because the loop tests last.
void writeNumber(int fd, long long value)
{
    char digits[24];
    int index = int(sizeof digits) - 1;
    digits[index] = '\0';
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive value
    // does not fit the signed type.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[--index] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && index > 1);
    if (negative)
        digits[--index] = '-';
    writeText(fd, digits + index);
}

// Async-signal-safe calls only: open, write, close, rename, clock_gettime, backtrace (loaded
// before any crash), sigaction and raise.
void crashHandler(int signalNumber, siginfo_t *, void *)
{
    if (armed.exchange(false)) {
        const int fd = ::open(partialPathBuffer, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            writeText(fd, "Signal: ");
            writeNumber(fd, signalNumber);
            writeText(fd, "\nVersion: ");
            writeText(fd, versionBuffer);
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            writeText(fd, "\nTime: ");
            writeNumber(fd, static_cast<long long>(now.tv_sec));
            writeText(fd, "\nBacktrace:\n");
            void *frames[maxFrames];
            // The symbols go directly to the descriptor, since backtrace_symbols would allocate
            // memory.
            const int count = ::backtrace(frames, maxFrames);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
            ::rename(partialPathBuffer, reportPathBuffer);
        }
    }
    // Back to the default action, then the signal takes its course.
    struct sigaction fallback{};
    // The signal is blocked while its handler runs, so the raise below stays pending until the
    // return and then ends the process with the original signal as its cause.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

// Cuts text that is too long and always terminates it: a version of 200 bytes keeps 127 in the
// buffer of 128. The capacity must be at least 1.
void copyInto(char *buffer, std::size_t capacity, const QByteArray &text)
{
    const std::size_t length = std::min<std::size_t>(std::size_t(text.size()), capacity - 1);
    std::memcpy(buffer, text.constData(), length);
    buffer[length] = '\0';
}

bool crashReportingEnabled()
{
    return AnalyticsHelper::settings().crashReportingEnabled.value();
}

// The prepared offer until the application's window shows it.
QPointer<CustomAlertController> &preparedOffer()
{
    // Returned by reference so callers can replace it; it turns null by itself if the alert is
    // deleted elsewhere.
    static QPointer<CustomAlertController> offer;
    return offer;
}

} // namespace

QString CrashReporter::reportPath()
{
    return QDir(platform::Paths::dataRoot()).filePath(QStringLiteral("CrashReports/pending.crash"));
}

void CrashReporter::enable()
{
    if (enabledOnce)
        return;
    // Set before the setting is read, so a later call in the same run does nothing even if the
    // setting was off or arming failed.
    enabledOnce = true;
    // Crash reporting off: nothing is captured and nothing earlier is sent.
    if (!crashReportingEnabled()) {
        clearCrashReports();
        return;
    }
    armCapture();
}

// Expects handlers not to be installed yet, as it saves the current actions for resetForTesting; a
// second call must come after a reset. The handlers go in last because they rely on the buffers
// and the stack.
bool CrashReporter::armCapture()
{
    const QString path = reportPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        platform::logLine(QStringLiteral("Could not enable crash reporter: %1").arg(QStringLiteral("no folder for reports")));
        return false;
    }
    copyInto(reportPathBuffer, pathCapacity, QFile::encodeName(path));
    copyInto(partialPathBuffer, pathCapacity, QFile::encodeName(path + QStringLiteral(".partial")));
    copyInto(versionBuffer, sizeof versionBuffer,
             platform::BundleInfo::value(QStringLiteral("CFBundleVersion")).toString().toUtf8());
    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void *frames[2];
    ::backtrace(frames, 2);

    if (!alternateStack.ss_sp) {
        alternateStack.ss_size = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
        alternateStack.ss_sp = ::operator new(alternateStack.ss_size);
        alternateStack.ss_flags = 0;
        if (::sigaltstack(&alternateStack, nullptr) != 0) {
            platform::logLine(QStringLiteral("Could not enable crash reporter: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
    }
    struct sigaction action{};
    action.sa_sigaction = crashHandler;
    // SA_ONSTACK runs the handler on the alternate stack; after a stack overflow the ordinary one
    // has no room for it.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < capturedSignals.size(); ++index)
        ::sigaction(capturedSignals[index], &action, &previousActions[index]);
    armed = true;
    return true;
}

// Puts the saved actions back and lets enable work again. The alternate stack stays and is reused
// by the next armCapture.
void CrashReporter::resetForTesting()
{
    if (armed.exchange(false)) {
        for (std::size_t index = 0; index < capturedSignals.size(); ++index)
            ::sigaction(capturedSignals[index], &previousActions[index], nullptr);
    }
    enabledOnce = false;
}

bool CrashReporter::crashReportPending()
{
    return QFile::exists(reportPath());
}

// Gives nullopt only when the file cannot be opened; an empty report comes back as an empty array
// and is still offered.
std::optional<QByteArray> CrashReporter::loadPendingCrashReport()
{
    QFile file(reportPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void CrashReporter::clearCrashReports()
{
    QFile::remove(reportPath());
    QFile::remove(reportPath() + QStringLiteral(".partial"));
}

void CrashReporter::handleCrashReportIfPending()
{
    // Crash reporting off: a report left from before is deleted unsent.
    if (!crashReportingEnabled()) {
        clearCrashReports();
        return;
    }
    if (!crashReportPending())
        return;
    const std::optional<QByteArray> crashData = loadPendingCrashReport();
    // A report that cannot be read is deleted, or each launch would fail on it again.
    if (!crashData) {
        platform::logLine(QStringLiteral("Could not load crash report: %1").arg(reportPath()));
        clearCrashReports();
        return;
    }
    CustomAlertController *alert = CustomAlertController::makeWithTitle(
        QStringLiteral("Filvano"), platform::localized(QStringLiteral("Please describe what you were doing at the time of the crash")),
        QList<AlertAction>{});
    QPointer<platform::TextField> field = alert->addTextField([](platform::TextField *textField) {
        textField->setPlaceholder(platform::localized(QStringLiteral("Description")));
        textField->setTextAlignment(Qt::AlignLeft);
    });
    const QByteArray bytes = *crashData;
    alert->addAction({QStringLiteral("OK"), AlertAction::Style::Default, [field, bytes](const AlertAction &) {
                          // The text field is read here, before the work moves to the background
                          // queue, so that queue gets only copied values and never touches the
                          // alert.
                          const QString description = field ? field->text() : QString();
                          platform::DispatchQueue::global().async(
                              [description, bytes] { handleCrashReportWithDescription(description, bytes); });
                      }});
    // A second launch step in one run offers nothing more.
    if (preparedOffer())
        preparedOffer()->deleteLater();
    preparedOffer() = alert;
}

void CrashReporter::showCrashReportOffer()
{
    CustomAlertController *alert = preparedOffer();
    // Emptied before showing, so a second call shows nothing.
    preparedOffer() = nullptr;
    if (alert)
        alert->show();
}

// Blocks on two requests in turn, so it belongs off the main thread. The first uploads the raw
// report and returns a name, which the second sends along with version, application id and
// description.
void CrashReporter::handleCrashReportWithDescription(const std::optional<QString> &description, const QByteArray &crashData)
{
    const QString text = description.value_or(QString());
    const platform::Result<QString> uploaded = APIRequest::synchronousPostData(crashData, true);
    // Without a name the second request would have nothing to refer to, so an empty one counts as
    // a failure and the file stays.
    if (!uploaded.ok() || uploaded.value().isEmpty()) {
        platform::logLine(QStringLiteral("Guid for crash report: %1").arg(uploaded.ok() ? uploaded.value() : QStringLiteral("(null)")));
        return;
    }
    const QVariantMap parameters{
        {QStringLiteral("filename"), uploaded.value()},
        {QStringLiteral("version"), platform::BundleInfo::value(QStringLiteral("CFBundleVersion")).toString()},
        {QStringLiteral("applicationid"), platform::BundleInfo::value(QStringLiteral("CFBundleIdentifier")).toString()},
        {QStringLiteral("description"), text},
    };
    platform::logLine(QStringLiteral("Sending crash %1").arg(platform::redactParameters(parameters)));
    const platform::Result<QVariant> sent =
        ServiceCommands::reportCrash(parameters);
    if (!sent.ok()) {
        platform::logLine(QStringLiteral("Crash report send error: %1").arg(sent.error().localizedDescription()));
        return;
    }
    // Cleared before the success is told, so whoever waits for the line finds no report left.
    clearCrashReports();
    platform::logLine(QStringLiteral("Crash report send success"));
}

/*
 * Keeps settings in memory over a layer of defaults and saves them as a property list. A change
 * normalises the value, updates the map under the state's mutex, marks it dirty and schedules a
 * delayed write on the application's event loop; synchronize() and the destructor write at once.
 * The state is held by a shared pointer, so a pending timer can find out whether the store still
 * exists. The mutex is not recursive: scheduleFlush() locks it itself and must be called after the
 * caller's lock is released.
 */
#include "platform/foundation/SettingsStore.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <mutex>

namespace platform {

namespace {
// Coalesces a burst of changes into one write.
constexpr int flushDelayMs = 500;

std::mutex standardMutex;
std::unique_ptr<SettingsStore> standardStore;

// A free name beside the file for keeping a damaged copy.
QString asideName(const QString &path)
{
    // The names tried are "x.corrupt", then "x.corrupt.1", "x.corrupt.2" and so on, so earlier
    // damaged copies are kept.
    QString candidate = path + QStringLiteral(".corrupt");
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".corrupt.") + QString::number(n);
    return candidate;
}
} // namespace

struct SettingsStore::State {
    QString filePath;
    mutable std::mutex mutex;
    QVariantMap values;
    QVariantMap defaults;
    bool dirty = false;
    bool flushScheduled = false;

    void load();
    // The caller must hold `mutex`. Returns true when nothing is left to save.
    bool flushLocked();
};

// Runs in the constructor, before other threads can reach the state, so it takes no lock. It
// leaves `dirty` false: a store that is only read never rewrites its file.
void SettingsStore::State::load()
{
    if (!QFileInfo::exists(filePath))
        return;
    auto loaded = PropertyList::readFile(filePath);
    if (loaded && loaded.value().typeId() == QMetaType::QVariantMap) {
        values = loaded.value().toMap();
        return;
    }
    if (!loaded && loaded.error().code() == PropertyList::FileUnreadable) {
        logLine(QStringLiteral("Settings could not be read, starting empty: ") + loaded.error().localizedDescription());
        return;
    }
    // Start empty, but keep the damaged file for inspection instead of overwriting it.
    const QString aside = asideName(filePath);
    const bool kept = QFile::rename(filePath, aside);
    const QString reason = loaded ? QStringLiteral("the file does not hold a dictionary")
                                  : loaded.error().localizedDescription();
    logLine(QStringLiteral("Settings file is damaged, starting empty: ") + reason
            + (kept ? QStringLiteral(" (kept as %1)").arg(aside) : QStringLiteral(" (could not move it aside)")));
}

bool SettingsStore::State::flushLocked()
{
    if (!dirty)
        return true;
    // A store made while the data root was closed has no file.
    if (filePath.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    const Status written = PropertyList::writeFile(values, filePath);
    if (!written) {
        logLine(QStringLiteral("Settings could not be saved: ") + written.error().localizedDescription());
        return false;
    }
    // Cleared only after a successful write, so a failed one is tried again at the next flush.
    dirty = false;
    return true;
}

SettingsStore &SettingsStore::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardStore) {
        // The path is fixed when the store is created; a later change of the data root takes
        // effect only after resetStandard().
        const QString root = Paths::dataRoot();
        standardStore = std::make_unique<SettingsStore>(root.isEmpty() ? QString() : root + QStringLiteral("/Preferences/settings.plist"));
    }
    return *standardStore;
}

void SettingsStore::resetStandard()
{
    // Declared outside the locked block so that the old store's destructor, which may write a
    // file, runs after standardMutex is released. References obtained from standard() earlier are
    // invalid afterwards.
    std::unique_ptr<SettingsStore> old;
    {
        std::lock_guard lock(standardMutex);
        old = std::move(standardStore);
    }
}

SettingsStore::SettingsStore(QString filePath) : m_state(std::make_shared<State>())
{
    m_state->filePath = std::move(filePath);
    m_state->load();
}

SettingsStore::~SettingsStore()
{
    std::lock_guard lock(m_state->mutex);
    m_state->flushLocked();
}

QVariant SettingsStore::value(const QString &key) const
{
    std::lock_guard lock(m_state->mutex);
    auto it = m_state->values.constFind(key);
    if (it != m_state->values.constEnd())
        return *it;
    // A key found in neither layer gives an invalid QVariant.
    return m_state->defaults.value(key);
}

bool SettingsStore::contains(const QString &key) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->values.contains(key) || m_state->defaults.contains(key);
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        removeValue(key);
        return;
    }
    // Checked with its key: a key the file cannot hold would block every later write.
    auto entry = PropertyList::normalized(QVariantMap{{key, value}});
    if (!entry) {
        logLine(QStringLiteral("Setting \"%1\" not stored: %2").arg(key, entry.error().localizedDescription()));
        return;
    }
    {
        std::lock_guard lock(m_state->mutex);
        // The normalised form is stored, so an int reads back as qint64 now, just as it would
        // after a reload.
        m_state->values.insert(key, entry.value().toMap().value(key));
        m_state->dirty = true;
    }
    scheduleFlush();
}

void SettingsStore::removeValue(const QString &key)
{
    {
        std::lock_guard lock(m_state->mutex);
        // Removing an absent key changes nothing, so it causes no write. A registered default
        // stays visible after removal.
        if (m_state->values.remove(key) == 0)
            return;
        m_state->dirty = true;
    }
    scheduleFlush();
}

QStringList SettingsStore::allKeys() const { return dictionaryRepresentation().keys(); }

QVariantMap SettingsStore::dictionaryRepresentation() const
{
    std::lock_guard lock(m_state->mutex);
    QVariantMap all = m_state->defaults;
    // Stored values replace defaults with the same key: defaults a=1, b=2 and stored b=3 give a=1,
    // b=3.
    all.insert(m_state->values);
    return all;
}

void SettingsStore::registerDefaults(const QVariantMap &defaults)
{
    QVariantMap accepted;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        auto value = PropertyList::normalized(it.value());
        if (value)
            accepted.insert(it.key(), value.value());
        else
            logLine(QStringLiteral("Default \"%1\" not registered: %2").arg(it.key(), value.error().localizedDescription()));
    }
    std::lock_guard lock(m_state->mutex);
    // Merges with earlier defaults, replacing equal keys. Defaults are not marked dirty because
    // only `values` is written to the file.
    m_state->defaults.insert(accepted);
}

bool SettingsStore::synchronize()
{
    std::lock_guard lock(m_state->mutex);
    return m_state->flushLocked();
}

// Needs no lock because the path is set only in the constructor.
QString SettingsStore::filePath() const { return m_state->filePath; }

void SettingsStore::scheduleFlush()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // without an event loop, changes wait for synchronize() or destruction
    {
        std::lock_guard lock(m_state->mutex);
        // The delay runs from the first change and is not restarted: changes at 0, 100 and 300 ms
        // share one write about 500 ms after the first.
        if (m_state->flushScheduled)
            return;
        m_state->flushScheduled = true;
    }
    // The timer is started from the main thread so it works whatever thread made the change;
    // it holds the state weakly, so a store destroyed meanwhile is simply skipped.
    std::weak_ptr<State> weak = m_state;
    QMetaObject::invokeMethod(app, [weak] {
        QTimer::singleShot(flushDelayMs, QCoreApplication::instance(), [weak] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                // Cleared under the same lock as the write, so a change made afterwards schedules
                // a new flush.
                state->flushScheduled = false;
                state->flushLocked();
            }
        });
    }, Qt::QueuedConnection);
}

} // namespace platform

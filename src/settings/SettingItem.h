#pragma once

#include "platform/foundation/SettingsStore.h"
#include "settings/EventHandler.h"
#include "settings/SettingValueCoding.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// A settings group's view of an item, whatever its value type.
class SettingItemBase {
public:
    virtual ~SettingItemBase() = default;
    virtual bool isResetable() const = 0;
    virtual bool isChangeableInSettings() const = 0;
    virtual void reset() = 0;
    virtual void restoreValue() = 0;
};

// The message with which an optional item declared with a present default stops the program.
inline const char *const kOptionalSettingWithDefaultMessage =
    "Error: defaultValue is non-nil for optional base type will lead to inconsistency during value restoring.";

// One persistent setting of the standard settings store: the value is cached, every write goes
// through to the store and is flushed, and each real change is announced on didChange with the
// old and the new value. Meant for one thread at a time (the main thread in practice).
template <typename T>
class SettingItem : public SettingItemBase {
public:
    using Encode = std::function<QVariant(const T &)>;
    using Decode = std::function<std::optional<T>(const QVariant &)>;
    using Change = EventHandlerValueChange<T>;

    SettingItem(QString key, T defaultValue, bool isResetable, bool isChangeableInSettings,
                Encode customEncode = {}, Decode customDecode = {})
        : m_isResetable(isResetable)
        , m_isChangeableInSettings(isChangeableInSettings)
        , m_key(std::move(key))
        , m_defaultValue(defaultValue)
        , m_currentValue(std::move(defaultValue))
        , m_customEncode(customEncode ? std::move(customEncode) : Encode(&settingcoding::defaultEncode<T>))
        , m_customDecode(customDecode ? std::move(customDecode) : Decode(&settingcoding::defaultDecode<T>))
    {
        if constexpr (settingcoding::IsOptional<T>::value) {
            // Declared in code: a programming error.
            if (m_defaultValue.has_value())
                qFatal("%s", kOptionalSettingWithDefaultMessage);
        }
    }

    EventHandler<Change> &didChange() { return m_didChange; }
    bool isResetable() const override { return m_isResetable; }
    bool isChangeableInSettings() const override { return m_isChangeableInSettings; }
    QString key() const { return m_key; }
    const T &defaultValue() const { return m_defaultValue; }
    const T &currentValue() const { return m_currentValue; }

    T value() const { return m_currentValue; }
    // Writes and flushes the store even when the value is unchanged; the change event fires
    // only on a real change, after the store holds the new value.
    void setValue(T newValue)
    {
        userDefaults().setValue(m_key, m_customEncode(newValue));
        userDefaults().synchronize();
        assignCurrentValue(std::move(newValue));
    }
    // Changes the value in place and writes the result back.
    void modify(const std::function<void(T &)> &change)
    {
        T changed = m_currentValue;
        change(changed);
        setValue(std::move(changed));
    }

    // Removes the key (without flushing) and takes the default.
    void reset() override
    {
        userDefaults().removeValue(m_key);
        assignCurrentValue(m_defaultValue);
    }

    // Re-reads the store; an unusable stored object gives the default and stays stored.
    void restoreValue() override
    {
        const QVariant stored = userDefaults().value(m_key);
        if (!stored.isValid()) {
            assignCurrentValue(m_defaultValue);
            return;
        }
        std::optional<T> decoded = m_customDecode(stored);
        assignCurrentValue(decoded ? std::move(*decoded) : m_defaultValue);
    }

private:
    static platform::SettingsStore &userDefaults() { return platform::SettingsStore::standard(); }

    void assignCurrentValue(T newValue)
    {
        T oldValue = std::move(m_currentValue);
        m_currentValue = std::move(newValue);
        if (oldValue == m_currentValue)
            return;
        m_didChange.notify(Change{std::move(oldValue), m_currentValue});
    }

    EventHandler<Change> m_didChange;
    bool m_isResetable;
    bool m_isChangeableInSettings;
    QString m_key;
    T m_defaultValue;
    T m_currentValue;
    Encode m_customEncode;
    Decode m_customDecode;
};

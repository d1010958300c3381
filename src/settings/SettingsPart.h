#pragma once

class UserDefaultsManager;

// What every part of the one settings store has in common. UserDefaultsManager is made of its
// parts: shared() is the shared store's own part, a part is never copied or made on its own, and
// its functions reach the whole store through store(). Callers that need nothing else of the
// settings include only the part's header.
template <typename Part>
class SettingsPart {
public:
    static Part &shared();

    SettingsPart(const SettingsPart &) = delete;
    SettingsPart &operator=(const SettingsPart &) = delete;

protected:
    SettingsPart() = default;
    ~SettingsPart() = default;
    const UserDefaultsManager &store() const;
    UserDefaultsManager &store();
};

#pragma once

#include <QString>

class UserDefaultsManager;

// The wall and the titles flow: headers, titles, margins, covers per row, background and
// the flow's rows.
//
// A part of the one settings store (UserDefaultsManager, which is made of its parts): shared()
// is the shared store's, and callers that need nothing else of the settings include only this.
class WallSettings {
public:
    static inline const QString titlesFlowVerticalRowsCountDidChangeNotification = QStringLiteral("TitlesFlowVerticalRowsCountDidChange");

    static WallSettings &shared();

    WallSettings(const WallSettings &) = delete;
    WallSettings &operator=(const WallSettings &) = delete;

    // Rewrites the five wall keys with their standard values.
    static void fillDefaultsWithWallSettingsStandartValuesIfNeeded();
    qint64 coverFlowVerticalRowsCount() const;
    void setCoverFlowVerticalRowsCount(qint64 count);
    bool isWallSectionsHeadersShown() const;
    void setIsWallSectionsHeadersShown(bool shown);
    bool flatWallShowItemTitle() const;
    void setFlatWallShowItemTitle(bool show);
    bool flatWallAlwaysShowHDTitleGraphics() const;
    void setFlatWallAlwaysShowHDTitleGraphics(bool show);
    float flatWallCoverMargin() const;
    void setFlatWallCoverMargin(double margin);
    bool wallDisplayGraphicalBackground() const;
    void setWallDisplayGraphicalBackground(bool display);
    qint64 flatWallCoversPerRowCount() const;
    void setFlatWallCoversPerRowCount(qint64 count);
    qint64 flatWallCoversPerRowCountDefault() const;
    void setFlatWallCoversPerRowCountDefault(qint64 count);
    // Exactly the five wall keys, compared case-sensitively.
    bool isUserDefaultsKeyBelongsToWallSettingsFor(const QString &key) const;

private:
    friend class UserDefaultsManager;
    WallSettings() = default;
    ~WallSettings() = default;
    const UserDefaultsManager &store() const;
    UserDefaultsManager &store();
};

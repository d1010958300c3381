#pragma once

#include "settings/SettingsPart.h"

#include <QString>

// The wall and the titles flow: headers, titles, margins, covers per row, background and
// the flow's rows.
//
// A part of the one settings store (see SettingsPart).
class WallSettings : public SettingsPart<WallSettings> {
public:
    static inline const QString titlesFlowVerticalRowsCountDidChangeNotification = QStringLiteral("TitlesFlowVerticalRowsCountDidChange");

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
};

/*
 * Builds a snapshot of the panel's values by copying the shared settings into a fresh model, then
 * adding the caller's cover counts and the limits.
 */
#include "collection-ui/WallSettingsModel.h"

#include "platform/foundation/Device.h"
#include "settings/WallSettings.h"

#include <utility>

WallSettingsModel::Content WallSettingsModel::wallContent()
{
    // Position decides the row, not the enum's number: section 2, row 0 holds 5, while 3 and 4
    // follow in section 3.
    return {{SectionsHeadersShown},
            {ShowItemTitle, AlwaysShowHDTitleGraphics},
            {DisplayGraphicalBackground},
            {CoversPerRowCount, CoverMargin},
            {ResetToDefaults}};
}

WallSettingsModel::WallSettingsModel(Content content) : m_content(std::move(content)) {}

WallSettingsModel WallSettingsModel::storedWallSettings(qint64 coversPerRowCount, qint64 coversPerRowCountMax)
{
    const WallSettings &settings = WallSettings::shared();
    WallSettingsModel model(wallContent());
    model.setIsSectionsHeadersShown(settings.isWallSectionsHeadersShown());
    model.setFlatWallShowItemTitle(settings.flatWallShowItemTitle());
    model.setFlatWallAlwaysShowHDTitleGraphics(settings.flatWallAlwaysShowHDTitleGraphics());
    model.setFlatWallCoverMargin(settings.flatWallCoverMargin());
    model.setWallDisplayGraphicalBackground(settings.wallDisplayGraphicalBackground());
    model.setCoversPerRowCount(coversPerRowCount);
    // Replaces the default of 0, which would admit a row without covers.
    model.setCoversPerRowCountMin(1);
    model.setCoversPerRowCountMax(coversPerRowCountMax);
    // Both limits are whole multiples of the cell's spacingStep of 5.
    model.setFlatWallMaximumCoverMargin(platform::Device::isPad() ? 50 : 30);
    return model;
}

#include "collection-ui/WallSettingsModel.h"

#include <utility>

WallSettingsModel::Content WallSettingsModel::wallContent()
{
    return {{SectionsHeadersShown},
            {ShowItemTitle, AlwaysShowHDTitleGraphics},
            {DisplayGraphicalBackground},
            {CoversPerRowCount, CoverMargin},
            {ResetToDefaults}};
}

WallSettingsModel::WallSettingsModel(Content content) : m_content(std::move(content)) {}

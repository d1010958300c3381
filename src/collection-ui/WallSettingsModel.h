#pragma once

#include <QList>
#include <QtGlobal>


// One snapshot of the wall settings panel's values: its table content (row types per table
// section) and the value and limits of every row.
class WallSettingsModel {
public:
    // The panel's rows.
    enum RowType : qint64 {
        SectionsHeadersShown = 0,
        ShowItemTitle = 1,
        AlwaysShowHDTitleGraphics = 2,
        CoversPerRowCount = 3,
        CoverMargin = 4,
        DisplayGraphicalBackground = 5,
        ResetToDefaults = 6,
    };
    using Content = QList<QList<qint64>>;

    // The wall's panel: [[0], [1, 2], [5], [3, 4], [6]].
    static Content wallContent();

    // The wall's panel showing the stored settings, the layout's count of covers a row and its
    // largest count.
    static WallSettingsModel storedWallSettings(qint64 coversPerRowCount, qint64 coversPerRowCountMax);

    // There is no model without content; every value starts as false or 0.
    explicit WallSettingsModel(Content content);

    const Content &content() const { return m_content; }
    bool isSectionsHeadersShown() const { return m_isSectionsHeadersShown; }
    void setIsSectionsHeadersShown(bool shown) { m_isSectionsHeadersShown = shown; }
    bool flatWallShowItemTitle() const { return m_flatWallShowItemTitle; }
    void setFlatWallShowItemTitle(bool show) { m_flatWallShowItemTitle = show; }
    bool flatWallAlwaysShowHDTitleGraphics() const { return m_flatWallAlwaysShowHDTitleGraphics; }
    void setFlatWallAlwaysShowHDTitleGraphics(bool show) { m_flatWallAlwaysShowHDTitleGraphics = show; }
    double flatWallCoverMargin() const { return m_flatWallCoverMargin; }
    void setFlatWallCoverMargin(double margin) { m_flatWallCoverMargin = margin; }
    double flatWallMaximumCoverMargin() const { return m_flatWallMaximumCoverMargin; }
    void setFlatWallMaximumCoverMargin(double margin) { m_flatWallMaximumCoverMargin = margin; }
    bool wallDisplayGraphicalBackground() const { return m_wallDisplayGraphicalBackground; }
    void setWallDisplayGraphicalBackground(bool display) { m_wallDisplayGraphicalBackground = display; }
    qint64 coversPerRowCount() const { return m_coversPerRowCount; }
    void setCoversPerRowCount(qint64 count) { m_coversPerRowCount = count; }
    qint64 coversPerRowCountMin() const { return m_coversPerRowCountMin; }
    void setCoversPerRowCountMin(qint64 count) { m_coversPerRowCountMin = count; }
    qint64 coversPerRowCountMax() const { return m_coversPerRowCountMax; }
    void setCoversPerRowCountMax(qint64 count) { m_coversPerRowCountMax = count; }

private:
    Content m_content;
    bool m_isSectionsHeadersShown = false;
    bool m_flatWallShowItemTitle = false;
    bool m_flatWallAlwaysShowHDTitleGraphics = false;
    double m_flatWallCoverMargin = 0;
    double m_flatWallMaximumCoverMargin = 0;
    bool m_wallDisplayGraphicalBackground = false;
    qint64 m_coversPerRowCount = 0;
    qint64 m_coversPerRowCountMin = 0;
    qint64 m_coversPerRowCountMax = 0;
};

#pragma once

#include "collection-ui/WallSettingsModel.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace platform {
class SegmentedControl;
class Switch;
class TableView;
} // namespace platform

class WallSettingsCollectionViewCell;

// What the wall hears from its settings panel; each value is the one the user asked for.
class WallSettingsCollectionViewCellDelegate {
public:
    virtual ~WallSettingsCollectionViewCellDelegate() = default;
    virtual void wallSettingsCellDidChangeSectionsHeadersShownValue(WallSettingsCollectionViewCell *cell, bool shown) = 0;
    virtual void wallSettingsCellCoversPerRowCountDidChange(WallSettingsCollectionViewCell *cell, qint64 count) = 0;
    virtual void wallSettingsCellCoverMarginDidChange(WallSettingsCollectionViewCell *cell, double margin) = 0;
    virtual void wallSettingsCellShowItemTitle(WallSettingsCollectionViewCell *cell, bool show) = 0;
    virtual void wallSettingsCellShowHDTitleGraphics(WallSettingsCollectionViewCell *cell, bool show) = 0;
    virtual void wallSettingsCellDisplayGraphicalBackground(WallSettingsCollectionViewCell *cell, bool display) = 0;
    virtual void wallSettingsCellResetToDefaults(WallSettingsCollectionViewCell *cell) = 0;
};

// The wall's settings panel: a small table of switches, minus/plus controls and a reset row,
// filled from a model the wall hands in on every reload. It keeps no values of its own.
class WallSettingsCollectionViewCell : public platform::CollectionViewCell,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double spacingStep = 5;

    explicit WallSettingsCollectionViewCell(QWidget *parent = nullptr);

    platform::TableView *tableView() const { return m_tableView; }
    WallSettingsCollectionViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(WallSettingsCollectionViewCellDelegate *delegate) { m_delegate = delegate; }
    const WallSettingsModel *wallSettingsModel() const { return m_model.get(); }
    void setModel(std::shared_ptr<WallSettingsModel> model);
    // The width the screen's index strip covers at the right edge: the rows stop short of it,
    // so no switch or button lies under the strip.
    double rightInset() const { return m_rightInset; }
    void setRightInset(double inset);

    // Null for a number that is no row type.
    static QString titleForCellWithRowType(qint64 rowType);
    // A new control for the row; null for the reset row and other numbers.
    platform::View *accessoryViewForCellWithRowType(qint64 rowType);

    int numberOfSections(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView *, const platform::IndexPath &path) override;
    void didSelectRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override;
    std::optional<double> heightForFooterInSection(platform::TableView *, int) override { return 0.0; }

    void sectionsHeadersShownValueDidChange(platform::Switch *sender);
    void flatWallShowItemTitleSettingSwitcherValueDidChange(platform::Switch *sender);
    void flatWallAlwaysShowHDTitleGraphicsSwitcherValueDidChange(platform::Switch *sender);
    void wallDisplayGraphicalBackgroundSwitcherDidChange(platform::Switch *sender);
    void coversPerRowCountSegmentedControlValueDidChange(platform::SegmentedControl *sender);
    void coversMarginSegmentedControlValueDidChange(platform::SegmentedControl *sender);

protected:
    void layoutSubviews() override;

private:
    qint64 rowTypeAt(const platform::IndexPath &path) const;
    platform::Switch *makeSwitch(bool on, void (WallSettingsCollectionViewCell::*action)(platform::Switch *));
    platform::SegmentedControl *makeMinusPlus(bool minusEnabled, bool plusEnabled,
                                              void (WallSettingsCollectionViewCell::*action)(platform::SegmentedControl *));

    platform::TableView *m_tableView = nullptr;
    WallSettingsCollectionViewCellDelegate *m_delegate = nullptr;
    std::shared_ptr<WallSettingsModel> m_model;
    double m_rightInset = 0;
};

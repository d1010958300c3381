/*
 * Shows the wall's settings as a small table inside a collection view cell, with a switch, a minus
 * and plus pair or a plain action on each row. The model decides which rows exist and supplies
 * their values, and the cell acts as the table's data source and delegate. A change made by the
 * user is not written to the model here: the handlers work out the new value and pass it to the
 * cell's own delegate. Rows read the model again only when the table asks for them, as after
 * setModel().
 */
#include "collection-ui/WallSettingsCollectionViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <utility>

namespace {

// The row height and the section gap are used both by the table and by the height sum in
// layoutSubviews(), so the two have to agree.
constexpr double kRowHeight = 36;
constexpr double kSectionGap = 8;
constexpr double kTableWidthOnTablet = 540;

} // namespace

WallSettingsCollectionViewCell::WallSettingsCollectionViewCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_tableView = new platform::TableView(platform::TableView::Style::Plain, contentView());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(kRowHeight);
    // The panel moves with the wall: a drag on it scrolls the covers.
    m_tableView->setScrollEnabled(false);
}

// Centres the table in the space left of the right inset, just high enough for its rows. Sections
// of 3 and 1 rows need (8 + 108) + (8 + 36) = 160 points.
void WallSettingsCollectionViewCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    // An inset wider than the cell gives a width of 0 rather than a negative one.
    const double available = std::max(0.0, bounds().width() - m_rightInset);
    // On a tablet 1000 points of free width give a table of 540 that starts at x = 230; a phone
    // uses the whole width.
    const double width = platform::Device::isPad() ? std::min(available, kTableWidthOnTablet) : available;
    double height = 0;
    const int sections = numberOfSections(m_tableView);
    for (int section = 0; section < sections; ++section)
        height += kSectionGap + kRowHeight * numberOfRowsInSection(m_tableView, section);
    // A cell lower than the rows need cuts the table to its own height, and as scrolling is off
    // the rows beyond it cannot be reached.
    height = std::min(height, bounds().height());
    m_tableView->setFrame(QRectF((available - width) / 2, (bounds().height() - height) / 2, width, height));
    m_tableView->setBackgroundColor(Qt::transparent);
}

void WallSettingsCollectionViewCell::setRightInset(double inset)
{
    // Layout is requested only for a real change, so this can be called repeatedly with the same
    // inset.
    if (inset == m_rightInset)
        return;
    m_rightInset = inset;
    setNeedsLayout();
}

// Layout is needed as well as a reload, because the number of rows sets the table's height. A null
// model is allowed and gives an empty table.
void WallSettingsCollectionViewCell::setModel(std::shared_ptr<WallSettingsModel> model)
{
    m_model = std::move(model);
    setNeedsLayout();
    m_tableView->reloadData();
}

// A row type not listed here, such as the -1 from rowTypeAt(), gets an empty title.
QString WallSettingsCollectionViewCell::titleForCellWithRowType(qint64 rowType)
{
    switch (rowType) {
    case WallSettingsModel::SectionsHeadersShown: return platform::localized(QStringLiteral("Show Separator Lines"));
    case WallSettingsModel::ShowItemTitle: return platform::localized(QStringLiteral("Show Titles"));
    case WallSettingsModel::AlwaysShowHDTitleGraphics:
        return platform::localized(QStringLiteral("Always Show HD Title Graphics"));
    case WallSettingsModel::CoversPerRowCount: return platform::localized(QStringLiteral("Covers Per Row Count"));
    case WallSettingsModel::CoverMargin: return platform::localized(QStringLiteral("Space Between Covers"));
    case WallSettingsModel::DisplayGraphicalBackground:
        return platform::localized(QStringLiteral("Display Graphical Background"));
    case WallSettingsModel::ResetToDefaults: return platform::localized(QStringLiteral("Reset to Defaults"));
    default: return {};
    }
}

// Builds a switch without a parent, for the row that takes it as its accessory. `action` is a
// member function, called on this cell when the value changes.
platform::Switch *WallSettingsCollectionViewCell::makeSwitch(bool on,
                                                             void (WallSettingsCollectionViewCell::*action)(platform::Switch *))
{
    auto *control = new platform::Switch;
    control->setOn(on);
    // The cast holds because the action is attached to this very control, which is a switch.
    control->addAction(platform::Control::ValueChanged, [this, action](platform::Control *sender) {
        (this->*action)(static_cast<platform::Switch *>(sender));
    });
    return control;
}

// Segment 0 is minus and segment 1 is plus; the two handlers at the end depend on that order.
platform::SegmentedControl *WallSettingsCollectionViewCell::makeMinusPlus(
    bool minusEnabled, bool plusEnabled, void (WallSettingsCollectionViewCell::*action)(platform::SegmentedControl *))
{
    auto *control = new platform::SegmentedControl({QString(), QString()});
    control->setImageForSegment(platform::Image::named(QStringLiteral("RemoteIconMinus")), 0);
    control->setImageForSegment(platform::Image::named(QStringLiteral("RemoteIconPlus")), 1);
    // A momentary control keeps no segment selected, so the same button can be tapped again and
    // again.
    control->setMomentary(true);
    control->setFrame(QRectF(0, 0, 94, 29));
    control->setEnabledForSegment(minusEnabled, 0);
    control->setEnabledForSegment(plusEnabled, 1);
    control->addAction(platform::Control::ValueChanged, [this, action](platform::Control *sender) {
        (this->*action)(static_cast<platform::SegmentedControl *>(sender));
    });
    return control;
}

// Makes a new control on each call, set from the model's present values. The reset row and unknown
// types have none.
platform::View *WallSettingsCollectionViewCell::accessoryViewForCellWithRowType(qint64 rowType)
{
    if (!m_model)
        return nullptr;
    const WallSettingsModel &model = *m_model;
    switch (rowType) {
    case WallSettingsModel::SectionsHeadersShown:
        return makeSwitch(model.isSectionsHeadersShown(), &WallSettingsCollectionViewCell::sectionsHeadersShownValueDidChange);
    case WallSettingsModel::ShowItemTitle:
        return makeSwitch(model.flatWallShowItemTitle(),
                          &WallSettingsCollectionViewCell::flatWallShowItemTitleSettingSwitcherValueDidChange);
    case WallSettingsModel::AlwaysShowHDTitleGraphics:
        return makeSwitch(model.flatWallAlwaysShowHDTitleGraphics(),
                          &WallSettingsCollectionViewCell::flatWallAlwaysShowHDTitleGraphicsSwitcherValueDidChange);
    case WallSettingsModel::DisplayGraphicalBackground:
        return makeSwitch(model.wallDisplayGraphicalBackground(),
                          &WallSettingsCollectionViewCell::wallDisplayGraphicalBackgroundSwitcherDidChange);
    case WallSettingsModel::CoversPerRowCount:
        // Each button is off at its own limit: with a minimum of 3 and a count of 3, minus is
        // disabled. This is settled when the control is made, so a new count shows here only once
        // the row is built again.
        return makeMinusPlus(model.coversPerRowCountMin() < model.coversPerRowCount(),
                             model.coversPerRowCount() < model.coversPerRowCountMax(),
                             &WallSettingsCollectionViewCell::coversPerRowCountSegmentedControlValueDidChange);
    case WallSettingsModel::CoverMargin:
        return makeMinusPlus(model.flatWallCoverMargin() > 0,
                             model.flatWallCoverMargin() < model.flatWallMaximumCoverMargin(),
                             &WallSettingsCollectionViewCell::coversMarginSegmentedControlValueDidChange);
    default:
        return nullptr;
    }
}

// Gives -1 when there is no model or the path lies outside its content; value() makes an outdated
// path harmless where an index would not be.
qint64 WallSettingsCollectionViewCell::rowTypeAt(const platform::IndexPath &path) const
{
    if (!m_model)
        return -1;
    return m_model->content().value(path.section()).value(path.row(), -1);
}

int WallSettingsCollectionViewCell::numberOfSections(platform::TableView *)
{
    return m_model ? int(m_model->content().size()) : 0;
}

int WallSettingsCollectionViewCell::numberOfRowsInSection(platform::TableView *, int section)
{
    return m_model ? int(m_model->content().value(section).size()) : 0;
}

// The header only makes the gap above each section, which layoutSubviews() adds once per section.
std::optional<double> WallSettingsCollectionViewCell::heightForHeaderInSection(platform::TableView *, int)
{
    return kSectionGap;
}

platform::TableViewCell *WallSettingsCollectionViewCell::cellForRowAtIndexPath(platform::TableView *table,
                                                                               const platform::IndexPath &path)
{
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString identifier = theme.identifierForKey(ThemeKey::CellIdentifier);
    platform::TableViewCell *row = table->dequeueReusableCell(identifier);
    // The colours are set only here, so a reused row keeps those it was made with.
    if (!row) {
        row = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier);
        row->setBackgroundColor(theme.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        row->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        row->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        row->textLabel()->setTextColor(theme.colorForKey(ThemeKey::MainTitleColor));
    }
    const qint64 rowType = rowTypeAt(path);
    row->textLabel()->setText(titleForCellWithRowType(rowType));
    // Replaced on each pass, since a reused row may still carry the control of another setting;
    // for the reset row this clears it.
    row->setAccessoryView(accessoryViewForCellWithRowType(rowType));
    const bool reset = rowType == WallSettingsModel::ResetToDefaults;
    // Font, alignment and selection style are set both ways, because a reused row may have been
    // the reset row before, or may become it now.
    row->textLabel()->setFont(reset ? NamedFonts::tableViewTitleBoldFont() : NamedFonts::tableViewTitleFont());
    row->textLabel()->setTextAlignment(reset ? Qt::AlignCenter : (Qt::AlignLeading | Qt::AlignVCenter));
    row->setSelectionStyle(reset ? platform::TableViewCell::SelectionStyle::Default : platform::TableViewCell::SelectionStyle::None);
    return row;
}

// Only the reset row reacts to a touch on the row itself; the others are worked through their
// controls.
bool WallSettingsCollectionViewCell::shouldHighlightRowAtIndexPath(platform::TableView *, const platform::IndexPath &path)
{
    return rowTypeAt(path) == WallSettingsModel::ResetToDefaults;
}

void WallSettingsCollectionViewCell::didSelectRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path)
{
    if (rowTypeAt(path) != WallSettingsModel::ResetToDefaults)
        return;
    // The row is a button and not a choice, so its highlight fades before the delegate is told.
    table->deselectRowAtIndexPath(path, true);
    if (m_delegate)
        m_delegate->wallSettingsCellResetToDefaults(this);
}

// The four switch handlers work alike: each passes on the switch's new state, and without a
// delegate the change goes nowhere.
void WallSettingsCollectionViewCell::sectionsHeadersShownValueDidChange(platform::Switch *sender)
{
    if (m_delegate)
        m_delegate->wallSettingsCellDidChangeSectionsHeadersShownValue(this, sender->isOn());
}

void WallSettingsCollectionViewCell::flatWallShowItemTitleSettingSwitcherValueDidChange(platform::Switch *sender)
{
    if (m_delegate)
        m_delegate->wallSettingsCellShowItemTitle(this, sender->isOn());
}

void WallSettingsCollectionViewCell::flatWallAlwaysShowHDTitleGraphicsSwitcherValueDidChange(platform::Switch *sender)
{
    if (m_delegate)
        m_delegate->wallSettingsCellShowHDTitleGraphics(this, sender->isOn());
}

void WallSettingsCollectionViewCell::wallDisplayGraphicalBackgroundSwitcherDidChange(platform::Switch *sender)
{
    if (m_delegate)
        m_delegate->wallSettingsCellDisplayGraphicalBackground(this, sender->isOn());
}

// Starts from the model's count, as the momentary control holds no value, and moves it by one
// within the limits. With a maximum of 6, plus turns 5 into 6 and leaves 6 as it is. Any segment
// other than 1 counts as minus.
void WallSettingsCollectionViewCell::coversPerRowCountSegmentedControlValueDidChange(platform::SegmentedControl *sender)
{
    if (!m_model || !m_delegate)
        return;
    const qint64 count = m_model->coversPerRowCount();
    const qint64 next = sender->selectedSegmentIndex() == 1 ? std::min(count + 1, m_model->coversPerRowCountMax())
                                                            : std::max(count - 1, m_model->coversPerRowCountMin());
    m_delegate->wallSettingsCellCoversPerRowCountDidChange(this, next);
}

void WallSettingsCollectionViewCell::coversMarginSegmentedControlValueDidChange(platform::SegmentedControl *sender)
{
    if (!m_model || !m_delegate)
        return;
    const double margin = m_model->flatWallCoverMargin();
    // The step is cut short at either end: a margin smaller than the step goes down to 0, and one
    // close to the maximum stops there.
    const double next = sender->selectedSegmentIndex() == 1
                            ? std::min(margin + spacingStep, m_model->flatWallMaximumCoverMargin())
                            : std::max(margin - spacingStep, 0.0);
    m_delegate->wallSettingsCellCoverMarginDidChange(this, next);
}

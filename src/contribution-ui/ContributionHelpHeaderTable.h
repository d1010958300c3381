#pragma once

#include "contribution-ui/ContributionScreenParts.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <optional>

namespace platform {
class TableView;
class View;
} // namespace platform

// The table answers of a contribution editor whose help text stands as its section header: the
// header's height and view follow the screen's titleForHeaderInSection. `Screen` is the editor.
template <typename Screen>
class ContributionHelpHeaderTable : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override
    {
        return ContributionScreenParts::headerHeight(tableView, titleForHeaderInSection(tableView, section));
    }
    platform::View *viewForHeaderInSection(platform::TableView *tableView, int section) override
    {
        return ContributionScreenParts::makeHelpHeader(static_cast<const Screen &>(*this), tableView,
                                                       titleForHeaderInSection(tableView, section));
    }
};

#pragma once

#include "contribution_ui/ContributionUiFixture.h"

#include "contribution-ui/ContributionChooserViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Toolbar.h"

namespace filvano::test {

// The list editors of a disc title pushed as the entry list pushes them, with the toolbar they
// share and the table's editing gestures.
class ListEditorsTest : public ContributionUiTest {
protected:
    using Type = ContributionMainModelType;

    template <typename Screen>
    Screen *openEditor(const QString &segue, const CollectionItemPtr &item, Type type, const QString &title, bool closeHelp = true)
    {
        return openScreen<Screen>(segue, item, std::make_shared<ContributionDiscItemMainModel>(title, type), closeHelp);
    }
    static platform::ViewController *top(platform::ViewController *screen)
    {
        return screen->navigationController()->topViewController();
    }
    template <typename Screen>
    static Screen *topAs(platform::ViewController *screen)
    {
        return dynamic_cast<Screen *>(top(screen));
    }
    // Taps the item where the toolbar shows it; false when the toolbar hides it.
    bool tapToolbarItem(platform::ViewController *screen, platform::BarButtonItem *item)
    {
        platform::NavigationController *navigation = screen->navigationController();
        if (navigation->isToolbarHidden())
            return false;
        platform::View *view = navigation->toolbar()->viewForItem(item);
        if (!view)
            return false;
        harness().tap(view);
        harness().settle();
        return true;
    }
    static bool isContributeEnabled(BaseContributionViewController *screen) { return screen->contributeBarButtonItem()->isEnabled(); }
    // Through the row's red control, then the Delete button.
    void deleteRow(platform::TableView *table, int section, int row)
    {
        platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
        ASSERT_TRUE(cell);
        harness().tap(cell, cell->editingControlRect().center());
        ASSERT_TRUE(cell->isShowingDeleteConfirmation());
        harness().tap(cell, cell->deleteConfirmationRect().center());
        harness().settle();
    }
    // Drags the row's grip by `rows` rows of its own height.
    void dragRow(platform::TableView *table, int section, int row, double rows)
    {
        platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->showsReorderControl());
        const QPointF grip = cell->reorderControlRect().center();
        harness().drag(cell, grip, grip + QPointF(0, rows * cell->frame().height()));
        harness().settle();
    }
    bool tickInChooser(platform::ViewController *screen, const QString &title)
    {
        auto *chooser = topAs<ContributionChooserViewController>(screen);
        if (!chooser)
            return false;
        const int row = rowTitled(chooser->tableView(), 0, title);
        const bool tapped = row >= 0 && harness().tapRow(chooser->tableView(), 0, row);
        harness().settle();
        return tapped;
    }
};

} // namespace filvano::test

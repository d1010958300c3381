/*
 * Gives the filter screen tests one harness at a time and helpers that reach table rows by section
 * and row. A test calls show() first; the other helpers work on the table of the screen it put up.
 */
#pragma once

#include "../ui/UiTestFixture.h"
#include "ScreenHarness.h"

#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"

#include <memory>

// The shared screen-test setup plus helpers to find and tap the rows of a table screen.
class FiltersUiTest : public UiTest {
protected:
    void TearDown() override
    {
        screen.reset();
        UiTest::TearDown();
    }

public:
    using Harness = filvano::test::ScreenHarness;

    void show(platform::ViewController *root, Harness::Device device = Harness::Device::Phone,
              Harness::Theme theme = Harness::Theme::White)
    {
        // Destroys the old harness before the new one is constructed; assignment alone would let
        // both exist for a moment. Controllers from an earlier show() must not be used afterwards.
        screen.reset();
        screen = std::make_unique<Harness>(device, theme);
        screen->show(root);
        screen->settle();
    }
    static platform::TableViewCell *cellAt(platform::TableView *table, int section, int row)
    {
        return Harness::cellAt(table, section, row);
    }
    void tapRow(platform::TableView *table, int section, int row)
    {
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(screen->tapRow(table, section, row)) << section << "/" << row;
    }
    static bool ticked(platform::TableView *table, int section, int row)
    {
        // A row without a cell counts as not ticked.
        platform::TableViewCell *cell = cellAt(table, section, row);
        return cell && cell->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark;
    }

    std::unique_ptr<Harness> screen;
};

/*
 * Drives the fields edit mode without the real details screen: the mode talks to its surroundings
 * through a Host of callbacks, and the fixture fills these with lambdas over its own content, an
 * editing flag and a call log. SetUp builds content, host, controller and mode in that order, and
 * TearDown takes the mode down first. One test asks which items may move and where a move may end,
 * then performs one. The other reads the call log to check the order in which entering and leaving
 * reach the host.
 */
#include "DetailsInteractionFixture.h"

#include "details/DetailsContentProvider.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsSection.h"
#include "model/DetailsRow.h"
#include "model/PersonalDataFieldType.h"
#include "ui/containers/FVBaseViewController.h"

#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

using SectionCase = DetailsSectionType::Case;
using platform::IndexPath;

// The texts become location rows in the given order, so a test can tell by position which row went
// where. The type alone decides whether the section counts as one with movable fields.
DetailsSectionPtr fieldsSection(SectionCase type, const QStringList &values)
{
    QList<DetailsSectionRowPtr> rows;
    for (const QString &value : values)
        rows.append(std::make_shared<DetailsRow<PersonalDataFieldType>>(PersonalDataFieldType::Case::location, value));
    return std::make_shared<DetailsSection>(type, QStringLiteral("Section"), rows);
}

// The edit mode on its own content: a fields section of three rows, a list section and a
// section of one row; the last item of the fields section stands for a filler.
class DetailsFieldsEditModeTest : public DetailsInteractionTest {
protected:
    void SetUp() override
    {
        DetailsInteractionTest::SetUp();
        content.insertSection(fieldsSection(SectionCase::details, {"a", "b", "c"}), 0);
        content.insertSection(fieldsSection(SectionCase::persons, {"x", "y"}), 1);
        content.insertSection(fieldsSection(SectionCase::description, {"only"}), 2);
        // The mode gets its state through these callbacks and keeps none of the fixture's. Since
        // setEditing writes the flag that isEditing reads, a change made by the mode is visible to
        // it at once, as on the real screen.
        DetailsFieldsEditMode::Host host;
        host.content = &content;
        host.navigationController = [] { return nullptr; };
        host.isEditing = [this] { return editing; };
        host.setEditing = [this](bool on) {
            editing = on;
            calls << (on ? "edit" : "leave");
        };
        host.updateContent = [this] { calls << "content"; };
        host.createButtons = [this] { calls << "buttons"; };
        // Section 0 has rows 0 to 2, so item 3 is the place just past the last row and no row of
        // the content belongs to it.
        host.isFillerItem = [](const IndexPath &path) { return path == IndexPath(0, 3); };
        host.numberOfItemsInSection = [this](int section) { return int(content.detailsSection(section)->rows().size()); };
        host.item = [] { return CollectionItemPtr(); };
        host.configureButton = [] { return nullptr; };
        host.removeCurrentSheets = [] {};
        host.setCurrentSheet = [](FVActionSheetViewController *) {};
        host.currentSheet = [] { return nullptr; };
        m_screen = std::make_unique<FVBaseViewController>();
        mode = std::make_unique<DetailsFieldsEditMode>(m_screen.get(), std::move(host));
    }
    void TearDown() override
    {
        // The mode holds a plain pointer to the controller, so it has to go first. Left to the
        // destructor the order would be the reverse, because m_screen is declared after mode.
        mode.reset();
        m_screen.reset();
        DetailsInteractionTest::TearDown();
    }

    DetailsContentProvider content;
    bool editing = false;
    QStringList calls;
    std::unique_ptr<DetailsFieldsEditMode> mode;

private:
    std::unique_ptr<FVBaseViewController> m_screen;
};

TEST_F(DetailsFieldsEditModeTest, OnlyFieldsOfAMovableSectionMoveAndOnlyInsideIt)
{
    EXPECT_FALSE(mode->canMoveItemAtIndexPath(IndexPath(0, 0))) << "outside the edit mode nothing moves";
    mode->showDetailsFieldsEditMode();
    struct Case {
        const char *name;
        IndexPath path;
        bool movable;
    };
    const Case cases[] = {{"a field", IndexPath(0, 1), true},
                          {"the filler", IndexPath(0, 3), false},
                          {"a list section", IndexPath(1, 0), false},
                          {"a section of one row", IndexPath(2, 0), false}};
    for (const Case &c : cases)
        EXPECT_EQ(mode->canMoveItemAtIndexPath(c.path), c.movable) << c.name;

    // A refused target is answered with the source path, which leaves the item where it was; an
    // allowed one comes back unchanged.
    EXPECT_EQ(mode->targetIndexPathForMove(IndexPath(0, 0), IndexPath(0, 2)), IndexPath(0, 2));
    EXPECT_EQ(mode->targetIndexPathForMove(IndexPath(0, 0), IndexPath(1, 0)), IndexPath(0, 0)) << "another section";
    EXPECT_EQ(mode->targetIndexPathForMove(IndexPath(0, 0), IndexPath(0, 3)), IndexPath(0, 0)) << "the filler's place";

    const QList<DetailsSectionRowPtr> before = content.detailsSection(0)->rows();
    // The row is taken out and put in at the target index, not swapped with the one there: a, b, c
    // becomes b, c, a.
    mode->moveItemAtIndexPath(IndexPath(0, 0), IndexPath(0, 2));
    EXPECT_EQ(content.detailsSection(0)->rows(), (QList<DetailsSectionRowPtr>{before.at(1), before.at(2), before.at(0)}));
}

// Entering and leaving switch the mode before the content and the buttons follow; without a
// navigation stack there is no edit toolbar and nothing breaks.
TEST_F(DetailsFieldsEditModeTest, EnteringAndLeavingUpdateTheContentAndButtonsInOrder)
{
    mode->showDetailsFieldsEditMode();
    EXPECT_TRUE(editing);
    mode->saveDetailsFieldsConfiguration();
    EXPECT_FALSE(editing);
    EXPECT_EQ(calls, (QStringList{"edit", "content", "buttons", "leave", "content", "buttons"}));
    EXPECT_FALSE(mode->addBarButtonItem());
    EXPECT_EQ(DetailsFieldsEditMode::editModeHelpItems().size(), 4);
}

} // namespace
} // namespace filvano::test

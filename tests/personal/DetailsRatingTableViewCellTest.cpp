/*
 * Feeds one rating cell a series of selections, each given as an optional rating per title, and
 * checks when it shows stars and when it falls back to text. The same cell object serves all the
 * cases, so each pass also checks that reuse clears what the case before it left.
 */
#include "PersonalScreenFixture.h"

#include "personal/DetailsRatingTableViewCell.h"
#include "platform/views/Label.h"
#include "ui/theme/ThemeKeys.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using RatingCellTest = PersonalScreenTest;
using NumberSlot = std::optional<PersonalDataFieldModel<QVariant>>;

NumberSlot rated(double rating)
{
    return PersonalDataFieldModel<QVariant>{rating, ratingText(rating), std::nullopt};
}

TEST_F(RatingCellTest, ShowsStarsOnlyForARatingAllTitlesShare)
{
    const QString theme = FVThemeManager::whiteTheme;
    const QColor title = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, theme);
    const QColor disabled = FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewDisabledTitleColor, theme);
    // Stars need a rating in every slot and the same one: {7, 7} gives stars at 7, while {7, 7,
    // none} and {7, 4} both read as varying. The disabled colour belongs to the case where no
    // title has a rating, not to a mix.
    const struct {
        const char *name;
        QList<NumberSlot> slots;
        bool stars;
        QString text;
        QColor colour;
    } cases[] = {
        {"all alike", {rated(7), rated(7)}, true, "7.0", title},
        {"no rating anywhere", {std::nullopt, std::nullopt}, false, "(not set)", disabled},
        {"some rated, some not", {rated(7), rated(7), std::nullopt}, false, "(varies)", title},
        {"ratings differ", {rated(7), rated(4)}, false, "(varies)", title},
    };
    DetailsRatingTableViewCell cell(DetailsRatingTableViewCell::reuseIdentifierForTheme(theme), theme);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // From the second pass on the cell still carries the last case, such as a rating of 7, and
        // the next two checks hold because this call resets it.
        cell.prepareForReuse();
        EXPECT_FALSE(cell.ratingView()->isHidden()) << "a reused row shows its stars again, at 0";
        EXPECT_EQ(cell.ratingView()->rating(), 0);
        cell.configure(PersonalDataEditorFieldModelsContainer<QVariant>(PersonalDataFieldType::Case::rating, c.slots, false));
        EXPECT_EQ(cell.detailLabel()->text(), u"Rating");
        EXPECT_EQ(!cell.ratingView()->isHidden(), c.stars);
        EXPECT_EQ(cell.titleLabel()->text(), c.text);
        EXPECT_EQ(cell.titleLabel()->textColor(), c.colour);
        if (c.stars) {
            EXPECT_EQ(cell.ratingView()->rating(), 7);
        }
    }
    EXPECT_TRUE(cell.ratingView()->isPersonal());
    EXPECT_TRUE(DetailsRatingTableViewCell::reuseIdentifierForTheme(theme).startsWith(u"DetailsRatingTableViewCell"));
}

} // namespace
} // namespace filvano::test

/*
 * Checks the text field row from two sides: what it displays for a given field model, and how an
 * edit passes through its delegate. Display is tested on a loose cell that is configured again and
 * again, so each configure must undo the one before it. Editing needs a shown window with the
 * field as first responder; the delegate is then offered the text as it would become, and its
 * answer decides whether the field takes it.
 */
#include "PersonalScreenFixture.h"

#include "personal/PersonalDataEditorFieldModelsContainer.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/theme/ThemeKeys.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using TextFieldCellTest = PersonalScreenTest;
using NumberSlot = std::optional<PersonalDataFieldModel<QVariant>>;

// The text is dereferenced without a check, so the value must be one that priceText can format.
NumberSlot price(double value)
{
    return PersonalDataFieldModel<QVariant>{value, *priceText(value), std::nullopt};
}

// A row description with an icon that does or does not exist.
struct IconRow {
    // IconRow has no base class, so configure reaches these members by name, as a template. All
    // but the icon are fixed, which leaves the icon as the sole difference between two rows.
    QString detailTitle() const { return QStringLiteral("Group"); }
    std::optional<QString> displayTitle() const { return QStringLiteral("Kids"); }
    std::optional<QString> placeholderTitle() const { return std::nullopt; }
    bool isPlaceholderActive() const { return false; }
    std::optional<QString> iconName() const { return icon; }
    platform::TextField::KeyboardType keyboardType() const { return platform::TextField::KeyboardType::Default; }
    std::optional<QString> icon;
};

// Keeps each text it is asked about and gives the same answer until accept is changed, so a test
// sees both the question and the effect of a yes or a no.
class RecordingFieldDelegate : public DetailsTextFieldTableViewCellDelegate {
public:
    bool detailsTextFieldTableViewCellShouldChangeTextTo(DetailsTextFieldTableViewCell *, platform::TextField *, const QString &text) override
    {
        asked.append(text);
        return accept;
    }
    QStringList asked;
    bool accept = true;
};

TEST_F(TextFieldCellTest, ShowsTheRowAndColoursItsPlaceholder)
{
    const QString theme = FVThemeManager::whiteTheme;
    auto &themes = FVThemeManager::sharedManager();
    DetailsTextFieldTableViewCell cell(DetailsTextFieldTableViewCell::reuseIdentifier, theme);
    using Container = PersonalDataEditorFieldModelsContainer<QVariant>;
    cell.configure(Container(PersonalDataFieldType::Case::purchasePrice, {price(2.5)}, false));
    EXPECT_EQ(cell.detailLabel()->text(), PersonalDataFieldType(PersonalDataFieldType::Case::purchasePrice).title());
    EXPECT_EQ(cell.titleTextFiled()->text(), u"2.5");
    EXPECT_TRUE(cell.titleTextFiled()->isEnabled()) << "no options: enabled";
    EXPECT_EQ(cell.titleTextFiled()->keyboardType(), platform::TextField::KeyboardType::DecimalPad);

    // Prices 2.5 and 3 have no common value, so the field stays empty and its placeholder carries
    // the message in the normal title colour.
    cell.configure(Container(PersonalDataFieldType::Case::purchasePrice, {price(2.5), price(3)}, false),
                   DetailsTextFieldTableViewCellOptions{false});
    EXPECT_FALSE(cell.titleTextFiled()->isEnabled());
    EXPECT_TRUE(cell.titleTextFiled()->text().isEmpty());
    EXPECT_EQ(cell.titleTextFiled()->placeholder(), u"(varies)");
    EXPECT_EQ(cell.titleTextFiled()->placeholderColor(), themes.colorForKey(ThemeKey::MainTitleColor, theme));
    cell.configure(Container(PersonalDataFieldType::Case::purchasePrice, {std::nullopt}, false));
    EXPECT_EQ(cell.titleTextFiled()->placeholder(), u"(not set)");
    EXPECT_EQ(cell.titleTextFiled()->placeholderColor(), themes.colorForKey(ThemeKey::TableViewDisabledTitleColor, theme));

    // The icon that loads must come first: the check for a cleared image means something because
    // this row left one behind.
    cell.configure(IconRow{QStringLiteral("owned")});
    EXPECT_FALSE(cell.iconImageView()->isHidden());
    cell.configure(IconRow{QStringLiteral("no-such-image")});
    EXPECT_TRUE(cell.iconImageView()->isHidden());
    EXPECT_TRUE(cell.iconImageView()->image().isNull()) << "a reused row loses its old icon";
}

TEST_F(TextFieldCellTest, TheDelegateDecidesOnTheWholeNewText)
{
    ScreenHarness harness;
    auto *cell = new DetailsTextFieldTableViewCell;
    cell->setFrame(QRectF(0, 100, 390, 60));
    RecordingFieldDelegate delegate;
    cell->setDelegate(&delegate);
    cell->configure(PersonalDataEditorFieldModelsContainer<QVariant>(PersonalDataFieldType::Case::collectionNumber,
                                                                     {NumberSlot(PersonalDataFieldModel<QVariant>{qint64(12), "12", {}})}, false));
    auto *root = new FVBaseViewController;
    harness.show(root);
    root->view()->addSubview(cell);
    harness.settle();
    ASSERT_TRUE(cell->titleTextFiled()->becomeFirstResponder());
    // The cursor goes to the end without selecting, so the 5 is appended to 12 and the delegate is
    // asked about 125, not about 5 alone.
    cell->titleTextFiled()->editor()->end(false);
    harness.type(cell->titleTextFiled()->editor(), QStringLiteral("5"));
    EXPECT_EQ(delegate.asked, QStringList{"125"});
    EXPECT_EQ(cell->titleTextFiled()->text(), u"125");
    delegate.accept = false;
    // This would make 125x, but the delegate now refuses, so the field has to keep 125.
    harness.type(cell->titleTextFiled()->editor(), QStringLiteral("x"));
    EXPECT_EQ(cell->titleTextFiled()->text(), u"125");
    harness.pressKey(cell->titleTextFiled()->editor(), Qt::Key_Return);
    EXPECT_FALSE(cell->titleTextFiled()->isFirstResponder());
}

} // namespace
} // namespace filvano::test

/*
 * Builds a grouped settings table and a grid of covers, shows each in a navigation controller for
 * every pairing of device and theme, and saves the pictures. The table is its own data source; the
 * grid draws on a separate one whose cells are looked up by the current theme's identifier, so the
 * cells of both themes must be registered before it is attached. Each screen ends its viewDidLoad
 * by applying the theme once by hand. Only the table's picture is read back, to compare its
 * background with the theme's colour.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "ui/theme/NamedFonts.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Window.h"
#include "ui/cells/BaseCollectionViewCell.h"
#include "ui/containers/FVBaseCollectionViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/theme/ThemeKeys.h"

#include <QImage>

// Screens built only from the themed bases, saved as PNG under <build>/screenshots for a
// person to look at.
namespace {

class SettingsScreen : public FVBaseTableViewController, public platform::TableViewDataSource {
public:
    SettingsScreen() : FVBaseTableViewController(platform::TableView::Style::Grouped) { setTitle(QStringLiteral("Settings")); }

    int numberOfSections(platform::TableView *) override { return 3; }
    // Three, four and three rows, ten in all, matching the ten titles and ten details below.
    // Changing a count means changing the lists and the index sum too.
    int numberOfRowsInSection(platform::TableView *, int section) override { return section == 1 ? 4 : 3; }
    QString titleForHeaderInSection(platform::TableView *, int section) override
    {
        // at() needs a section from 0 to 2, which numberOfSections guarantees.
        return QStringList{QStringLiteral("Account"), QStringLiteral("Collection"), QStringLiteral("Appearance")}.at(section);
    }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override
    {
        auto &themes = FVThemeManager::sharedManager();
        // The identifier is asked of the theme manager on each call, so cells are dequeued under
        // the theme now in effect.
        const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier);
        platform::TableViewCell *cell = table->dequeueReusableCell(identifier);
        if (!cell)
            cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        static const QStringList titles{QStringLiteral("Signed in as"), QStringLiteral("Synchronise"), QStringLiteral("Sign out"),
                                        QStringLiteral("Titles"),       QStringLiteral("Sort by"),      QStringLiteral("Group by"),
                                        QStringLiteral("Show covers"),  QStringLiteral("Theme"),        QStringLiteral("Follow system"),
                                        QStringLiteral("Font size")};
        static const QStringList details{QStringLiteral("alex"), QStringLiteral("Today"), {},
                                         QStringLiteral("1,284"), QStringLiteral("Title"), QStringLiteral("None"),
                                         QStringLiteral("Yes"), QStringLiteral("Black"), QStringLiteral("Off"), QStringLiteral("Normal")};
        // Flattens section and row into one position in the lists. Section 1 has a fourth row, so
        // section 2 starts one later than 2 * 3: its row 0 gives 6 + 0 + 1 = 7, "Theme", while
        // section 1 row 3 gives 3 + 3 = 6, "Show covers".
        const int index = path.section() * 3 + path.row() + (path.section() == 2 ? 1 : 0);
        // value() gives an empty string for an index past the end, where at() would assert.
        cell->textLabel()->setText(titles.value(index));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
        // The detail label is checked because a cell may come without one.
        if (cell->detailTextLabel()) {
            cell->detailTextLabel()->setText(details.value(index));
            cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
            cell->detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
        }
        // Set in both cases, as a reused cell still carries the accessory of its former row.
        cell->setAccessoryType(index == 2 ? platform::TableViewCell::AccessoryType::None
                                          : platform::TableViewCell::AccessoryType::DisclosureIndicator);
        // Index 2 is "Sign out". The red has to come after the normal title colour set above,
        // which also turns a reused red cell back.
        if (index == 2)
            cell->textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainRedColor));
        return cell;
    }

protected:
    void viewDidLoad() override
    {
        FVBaseTableViewController::viewDidLoad();
        // Attached before the theme is applied, so a reload made by that step already finds the
        // rows.
        tableView()->setDataSource(this);
        applicationThemeDidChange();
    }
};

// A cover with a centred title beneath it. The constructor creates the two subviews, applyTheme
// colours them, and layoutSubviews places them whenever the size changes.
class CoverItem : public BaseCollectionViewCell {
public:
    CoverItem()
    {
        m_cover = new platform::ImageView();
        m_cover->setContentMode(platform::ImageView::ContentMode::AspectFill);
        m_cover->setClipsToBounds(true);
        contentView()->addSubview(m_cover);
        m_title = new platform::Label();
        m_title->setFont(NamedFonts::wallLabelFont());
        m_title->setTextAlignment(Qt::AlignCenter);
        contentView()->addSubview(m_title);
        // Comes last because applyTheme uses both subviews. Called from this constructor, it runs
        // the version of this class.
        applyTheme();
    }
    void applyTheme() override
    {
        BaseCollectionViewCell::applyTheme();
        // Leaves early while the subviews do not exist; m_cover is tested for both, since the
        // constructor makes them together.
        if (!m_cover)
            return;
        auto &themes = FVThemeManager::sharedManager();
        // Image and colours are asked for with themeInEffect(), the cell's own answer, and not
        // with the manager's default.
        m_cover->setImage(themes.imageForKey(ThemeKey::CoverPlaceholder, themeInEffect()));
        m_cover->setBackgroundColor(themes.colorForKey(ThemeKey::BoxesPlaceholderColor, themeInEffect()));
        m_title->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, themeInEffect()));
    }
    void setTitle(const QString &title) { m_title->setText(title); }

protected:
    void layoutSubviews() override
    {
        BaseCollectionViewCell::layoutSubviews();
        const QRectF area = contentView()->bounds();
        // The cover leaves 18 points at the bottom and the title takes the last 16, a gap of 2. In
        // an area 183 high the cover ends at 165 and the title starts at 167.
        m_cover->setFrame(QRectF(0, 0, area.width(), area.height() - 18));
        m_title->setFrame(QRectF(0, area.height() - 16, area.width(), 16));
    }

private:
    platform::ImageView *m_cover = nullptr;
    platform::Label *m_title = nullptr;
};

// Fed by its own source, set once the cells are registered.
class WallSource : public platform::CollectionViewDataSource {
public:
    int numberOfItemsInSection(platform::CollectionView *, int) override { return 60; }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *view, const platform::IndexPath &path) override
    {
        // The cast holds because WallScreen registers a CoverItem under the identifiers of both
        // themes; another cell type under either would break it.
        auto *item = static_cast<CoverItem *>(view->dequeueReusableCell(identifier(), path));
        item->setTitle(QStringLiteral("Title %1").arg(path.row() + 1));
        return item;
    }

private:
    // Not cached, so a reload after a theme change asks for the new theme's cells.
    QString identifier() const
    {
        return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    }
};

class WallScreen : public FVBaseCollectionViewController {
public:
    WallScreen() { setTitle(QStringLiteral("Collection")); }
    void applicationThemeDidChange() override
    {
        FVBaseCollectionViewController::applicationThemeDidChange();
        collectionView()->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor));
        // Reloading makes the source dequeue again, now under the new theme's identifier.
        collectionView()->reloadData();
    }

protected:
    void viewDidLoad() override
    {
        FVBaseCollectionViewController::viewDidLoad();
        auto &themes = FVThemeManager::sharedManager();
        // Both identifiers are registered up front, because the theme may change after loading and
        // the source then asks for the other one.
        for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
            collectionView()->registerCell(themes.identifierForKey(ThemeKey::CellIdentifier, theme),
                                           [] { return new CoverItem; });
        // Relies on the base class having set up a flow layout.
        auto *layout = static_cast<platform::CollectionViewFlowLayout *>(collectionView()->collectionViewLayout());
        const bool pad = platform::Device::isPad();
        // On a phone 390 wide, three items need 3 * 110 + 2 * 10 between them + 20 of insets =
        // 370; a fourth would need 490.
        layout->setItemSize(pad ? QSizeF(120, 198) : QSizeF(110, 183));
        layout->setSectionInset(QMarginsF(10, 10, 10, 10));
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(12);
        collectionView()->setDataSource(&m_source);
        // Needs the cells registered and the source attached, since it reloads the grid.
        applicationThemeDidChange();
    }

private:
    // The collection view is given its address, so it is held here as long as the controller
    // lives.
    WallSource m_source;
};

} // namespace

TEST_F(UiTest, SavesThemedTableAndGridScreenshots)
{
    // As at launch: the global looks follow the theme from here on.
    FVThemeManager::sharedManager().setupAppearance();
    using filvano::test::ScreenHarness;
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            for (const QString &screen : {QStringLiteral("table"), QStringLiteral("grid")}) {
                // A fresh harness each round, so no screen carries over device or theme from the
                // one before.
                ScreenHarness harness(device, theme);
                SCOPED_TRACE(qPrintable(ScreenHarness::screenshotPath(screen, device, theme)));
                // The cast gives both branches of the conditional a common type.
                platform::ViewController *root = screen == u"table" ? static_cast<platform::ViewController *>(new SettingsScreen)
                                                                    : new WallScreen;
                harness.show(new FVBaseNavigationController(root));
                const QString path = harness.saveScreenshot(screen);
                // Below the last row the table shows the theme's background.
                if (screen != u"table")
                    continue;
                // Read back from the saved file, so a failed save shows up as a null image.
                const QImage shot(path);
                ASSERT_FALSE(shot.isNull());
                // The middle column, three pixels above the bottom edge.
                const QColor background = shot.pixelColor(shot.width() / 2, shot.height() - 3);
                const QString themeName = theme == ScreenHarness::Theme::White ? FVThemeManager::whiteTheme
                                                                               : FVThemeManager::blackTheme;
                const QColor expected = themeColor("kFVMainBackgroundColor", themeName);
                // Only lightness is compared, which is enough to tell a white background from a
                // black one.
                EXPECT_NEAR(background.lightnessF(), expected.lightnessF(), 0.08);
            }
        }
    }
}

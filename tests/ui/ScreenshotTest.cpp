#include "UiTestFixture.h"

#include "ui/NamedFonts.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Window.h"
#include "ui/BaseCollectionViewCell.h"
#include "ui/FVBaseCollectionViewController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVBaseTableViewCell.h"
#include "ui/FVBaseTableViewController.h"

#include <QDir>
#include <QFileInfo>

// Screens built only from the themed bases, saved as PNG under <build>/screenshots for a
// person to look at.
namespace {

class SettingsScreen : public FVBaseTableViewController, public platform::TableViewDataSource {
public:
    SettingsScreen() : FVBaseTableViewController(platform::TableView::Style::Grouped) { setTitle(QStringLiteral("Settings")); }

    int numberOfSections(platform::TableView *) override { return 3; }
    int numberOfRowsInSection(platform::TableView *, int section) override { return section == 1 ? 4 : 3; }
    QString titleForHeaderInSection(platform::TableView *, int section) override
    {
        return QStringList{QStringLiteral("Account"), QStringLiteral("Collection"), QStringLiteral("Appearance")}.at(section);
    }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path) override
    {
        auto &themes = FVThemeManager::sharedManager();
        const QString identifier = themes.identifierForKey(QStringLiteral("kFVCellIdentifier"));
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
        const int index = path.section() * 3 + path.row() + (path.section() == 2 ? 1 : 0);
        cell->textLabel()->setText(titles.value(index));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->textLabel()->setTextColor(themes.colorForKey(QStringLiteral("kFVMainTitleColor")));
        if (cell->detailTextLabel()) {
            cell->detailTextLabel()->setText(details.value(index));
            cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
            cell->detailTextLabel()->setTextColor(themes.colorForKey(QStringLiteral("kFVMainDetailColor")));
        }
        cell->setAccessoryType(index == 2 ? platform::TableViewCell::AccessoryType::None
                                          : platform::TableViewCell::AccessoryType::DisclosureIndicator);
        if (index == 2)
            cell->textLabel()->setTextColor(themes.colorForKey(QStringLiteral("kFVMainRedColor")));
        return cell;
    }

protected:
    void viewDidLoad() override
    {
        FVBaseTableViewController::viewDidLoad();
        tableView()->setDataSource(this);
        applicationThemeDidChange();
    }
};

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
        applyTheme();
    }
    void applyTheme() override
    {
        BaseCollectionViewCell::applyTheme();
        if (!m_cover)
            return;
        auto &themes = FVThemeManager::sharedManager();
        m_cover->setImage(themes.imageForKey(QStringLiteral("kFVCoverPlaceholder"), themeInEffect()));
        m_cover->setBackgroundColor(themes.colorForKey(QStringLiteral("kFVBoxesPlaceholderColor"), themeInEffect()));
        m_title->setTextColor(themes.colorForKey(QStringLiteral("kFVMainTitleColor"), themeInEffect()));
    }
    void setTitle(const QString &title) { m_title->setText(title); }

protected:
    void layoutSubviews() override
    {
        BaseCollectionViewCell::layoutSubviews();
        const QRectF area = contentView()->bounds();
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
        auto *item = static_cast<CoverItem *>(view->dequeueReusableCell(identifier(), path));
        item->setTitle(QStringLiteral("Title %1").arg(path.row() + 1));
        return item;
    }

private:
    QString identifier() const
    {
        return FVThemeManager::sharedManager().identifierForKey(QStringLiteral("kFVCellIdentifier"));
    }
};

class WallScreen : public FVBaseCollectionViewController {
public:
    WallScreen() { setTitle(QStringLiteral("Collection")); }
    void applicationThemeDidChange() override
    {
        FVBaseCollectionViewController::applicationThemeDidChange();
        collectionView()->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainBackgroundColor")));
        collectionView()->reloadData();
    }

protected:
    void viewDidLoad() override
    {
        FVBaseCollectionViewController::viewDidLoad();
        auto &themes = FVThemeManager::sharedManager();
        for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme})
            collectionView()->registerCell(themes.identifierForKey(QStringLiteral("kFVCellIdentifier"), theme),
                                           [] { return new CoverItem; });
        auto *layout = static_cast<platform::CollectionViewFlowLayout *>(collectionView()->collectionViewLayout());
        const bool pad = platform::Device::isPad();
        layout->setItemSize(pad ? QSizeF(120, 198) : QSizeF(110, 183));
        layout->setSectionInset(QMarginsF(10, 10, 10, 10));
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(12);
        collectionView()->setDataSource(&m_source);
        applicationThemeDidChange();
    }

private:
    WallSource m_source;
};

QString screenshotFolder()
{
    // The resources are copied to <build>/resources; the shots go beside them.
    const QString folder = QFileInfo(QStringLiteral(FILVANO_BUILD_RESOURCE_DIR)).absolutePath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST_F(UiTest, SavesThemedTableAndGridScreenshots)
{
    const QString folder = screenshotFolder();
    // As at launch: the global looks follow the theme from here on.
    FVThemeManager::sharedManager().setupAppearance();
    for (auto idiom : {platform::Device::Idiom::Phone, platform::Device::Idiom::Pad}) {
        platform::Device::setIdiom(idiom);
        const QString device = idiom == platform::Device::Idiom::Pad ? QStringLiteral("tablet") : QStringLiteral("phone");
        for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
            defaults().setApplicationTheme(theme);
            const QString themeName = theme == FVThemeManager::whiteTheme ? QStringLiteral("white") : QStringLiteral("black");
            for (const QString &screen : {QStringLiteral("table"), QStringLiteral("grid")}) {
                SCOPED_TRACE(qPrintable(device + u' ' + themeName + u' ' + screen));
                platform::Window window;
                window.applyDeviceSize();
                platform::ViewController *root = screen == u"table" ? static_cast<platform::ViewController *>(new SettingsScreen)
                                                                    : new WallScreen;
                window.setRootViewController(new FVBaseNavigationController(root));
                window.makeKeyAndVisible();
                platform::EventSimulator::drainMainQueue();
                window.layoutIfNeeded();
                const QImage shot = window.grab().toImage();
                ASSERT_FALSE(shot.isNull());
                const QString path = folder + u'/' + screen + u'-' + device + u'-' + themeName + QStringLiteral(".png");
                EXPECT_TRUE(shot.save(path)) << qPrintable(path);
                // Below the last row the table shows the theme's background.
                if (screen != u"table")
                    continue;
                const QColor background = shot.pixelColor(shot.width() / 2, shot.height() - 3);
                const QColor expected = themeColor("kFVMainBackgroundColor", theme);
                EXPECT_NEAR(background.lightnessF(), expected.lightnessF(), 0.08);
            }
        }
    }
}

/*
 * Checks the theme manager's lookups against a small hand-made theme table, and its reaction to
 * system appearance changes on the shared manager. A lookup goes from theme name to device branch
 * to section to key. The device idiom, and the theme setting when no theme is passed, are read at
 * the time of the call, so the tests change these shared values between calls on one manager. The
 * last test covers the named fonts, which depend on the idiom as well.
 */
#include "ThemeTestFixture.h"

#include "ui/theme/NamedFonts.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/NotificationName.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// Builds the dictionary for one device. Colours are comma-separated text: four numbers are red,
// green, blue and alpha, two are a grey level and alpha. The entry with three numbers fits neither
// form and is there to be refused.
QVariantMap deviceBranch(const QString &tint, const QString &statusStyle, const QVariantMap &images = {})
{
    return {
        {ThemeKey::ColorsKey, QVariantMap{{ThemeKey::MainTintColor, tint},
                                                     {QStringLiteral("kFVThreeParts"), QStringLiteral("1,1,1")},
                                                     {QStringLiteral("kFVGrey"), QStringLiteral("0.5,1")}}},
        {ThemeKey::ImagesKey, images},
        {ThemeKey::StatusBarStyleKey, statusStyle},
    };
}

// Phone and tablet branches that differ, and two image entries with and without caps.
QVariantMap smallThemes()
{
    // Only the white theme's phone branch gets these images, so image lookups in the tests need
    // that theme and the phone idiom. The last entry names an image that does not exist, to reach
    // the failure path.
    const QVariantMap images{
        {QStringLiteral("kFVTopOnly"), QVariantMap{{ThemeKey::ImageNameKey, QStringLiteral("MouseButtonBackgroundWhite")},
                                                   {ThemeKey::TopCapHeightKey, qint64(10)}}},
        {QStringLiteral("kFVPlain"), QVariantMap{{ThemeKey::ImageNameKey, QStringLiteral("MouseButtonBackgroundWhite")}}},
        {QStringLiteral("kFVMissingImage"), QVariantMap{{ThemeKey::ImageNameKey, QStringLiteral("NoSuchImage")}}},
    };
    // The tints tell which branch was read: white gives red on the phone and blue on the tablet,
    // black gives green on both. The two black branches differ only in their status bar text.
    return {
        {FVThemeManager::whiteTheme,
         QVariantMap{{ThemeKey::IphoneKey, deviceBranch(QStringLiteral("1,0,0,1"), QStringLiteral("kFVStatusBarStyleDefault"), images)},
                     {ThemeKey::IpadKey, deviceBranch(QStringLiteral("0,0,1,1"), QStringLiteral("kFVStatusBarStyleDefault"))}}},
        {FVThemeManager::blackTheme,
         QVariantMap{{ThemeKey::IphoneKey, deviceBranch(QStringLiteral("0,1,0,1"), QStringLiteral("kFVStatusBarStyleLightContent"))},
                     {ThemeKey::IpadKey, deviceBranch(QStringLiteral("0,1,0,1"), QStringLiteral("Unknown"))}}},
    };
}

} // namespace

TEST_F(ThemeTest, ColourLookupReadsTheDeviceBranchAndParsesText)
{
    FVThemeManager manager(smallThemes());
    const QString tint = ThemeKey::MainTintColor;
    EXPECT_EQ(manager.colorForKey(tint, FVThemeManager::whiteTheme), QColor(Qt::red));
    // The manager is not rebuilt after the switch, so blue instead of red shows that the idiom is
    // not fixed at construction.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    EXPECT_EQ(manager.colorForKey(tint, FVThemeManager::whiteTheme), QColor(Qt::blue));
    platform::Device::setIdiom(platform::Device::Idiom::Phone);

    EXPECT_FALSE(manager.colorForKey(QStringLiteral("kFVThreeParts"), FVThemeManager::whiteTheme).isValid());
    const QColor grey = manager.colorForKey(QStringLiteral("kFVGrey"), FVThemeManager::whiteTheme);
    // QColor keeps its channels as 16-bit integers, so 0.5 does not come back exactly and needs a
    // tolerance.
    EXPECT_NEAR(grey.redF(), 0.5, 0.01);
    EXPECT_NEAR(grey.alphaF(), 1.0, 0.01);
    // A missing level anywhere gives no colour, not a failure.
    EXPECT_FALSE(manager.colorForKey(QStringLiteral("kFVNoSuchColor"), FVThemeManager::whiteTheme).isValid());
    EXPECT_FALSE(manager.colorForKey(tint, QStringLiteral("kFVNoSuchTheme")).isValid());

    // Without a theme argument the settings store's theme is read at each call.
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    EXPECT_EQ(manager.colorForKey(tint), QColor(Qt::green));
    defaults().setApplicationTheme(FVThemeManager::whiteTheme);
    EXPECT_EQ(manager.colorForKey(tint), QColor(Qt::red));
}

TEST_F(ThemeTest, ImageCapsMakeItStretchable)
{
    FVThemeManager manager(smallThemes());
    const auto topOnly = manager.imageForKey(QStringLiteral("kFVTopOnly"), FVThemeManager::whiteTheme);
    ASSERT_FALSE(topOnly.isNull());
    EXPECT_TRUE(topOnly.isResizable());
    // One cap is enough to make the image resizable. The entry gives only a top cap of 10, and the
    // left cap it leaves out counts as 0.
    EXPECT_EQ(topOnly.capInsets().left(), 0);
    EXPECT_EQ(topOnly.capInsets().top(), 10);
    const auto plain = manager.imageForKey(QStringLiteral("kFVPlain"), FVThemeManager::whiteTheme);
    ASSERT_FALSE(plain.isNull());
    EXPECT_FALSE(plain.isResizable());
}

TEST_F(ThemeTest, MissingProgramEntriesStopWithTheirMessage)
{
    // In this style the child process starts the test program again and runs this test up to the
    // death statement, instead of going on from a bare fork. That matters in a program that may
    // have other threads, and it means the lines before each statement run again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FVThemeManager manager(smallThemes());
    EXPECT_DEATH(manager.imageForKey(QStringLiteral("kFVMissingImage"), FVThemeManager::whiteTheme),
                 "Cann't create image for key: kFVMissingImage; theme: kFVWhiteTheme");
    // The small table has no identifier or nib section at all, so these two lookups end with an
    // empty result. The expected text is a regular expression that is searched for in what the
    // child writes to its error output.
    EXPECT_DEATH(manager.identifierForKey(ThemeKey::CellIdentifier, FVThemeManager::blackTheme),
                 "Empty identifier for key: kFVCellIdentifier; theme: kFVBlackTheme");
    // The nib lookup takes no theme argument, so the theme named in its message comes from the
    // settings.
    defaults().setApplicationTheme(FVThemeManager::whiteTheme);
    EXPECT_DEATH(manager.nibNameForKey(ThemeKey::WHSTableViewCellNibName),
                 "Empty nib name for key: kFVWHSTableViewCellNibName; theme: kFVWhiteTheme");
}

TEST_F(ThemeTest, StylesAndParametersFollowTheTheme)
{
    using S = FVThemeManager::StatusBarStyle;
    using B = FVThemeManager::BarStyle;
    FVThemeManager manager(smallThemes());
    // The default status style comes out as dark content under the white theme, not as the plain
    // default value.
    EXPECT_EQ(manager.statusBarStyleForTheme(FVThemeManager::whiteTheme), S::DarkContent);
    EXPECT_EQ(manager.statusBarStyleForTheme(FVThemeManager::blackTheme), S::LightContent);
    EXPECT_EQ(manager.barStyleForTheme(FVThemeManager::whiteTheme), B::Default);
    EXPECT_EQ(manager.barStyleForTheme(FVThemeManager::blackTheme), B::Black);
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    EXPECT_EQ(manager.statusBarStyleForTheme(FVThemeManager::blackTheme), S::Default); // unknown text
    // The black theme's bar is no longer black here. Its tablet branch has the same colours as the
    // phone's but an unknown status text, and both styles fall back to their defaults.
    EXPECT_EQ(manager.barStyleForTheme(FVThemeManager::blackTheme), B::Default);

    using U = FVThemeManager::UserInterfaceStyle;
    EXPECT_EQ(FVThemeManager::userInterfaceStyleForApplicationTheme(FVThemeManager::whiteTheme), U::Light);
    EXPECT_EQ(FVThemeManager::userInterfaceStyleForApplicationTheme(FVThemeManager::blackTheme), U::Dark);
    // A theme name the manager does not know counts as dark.
    EXPECT_EQ(FVThemeManager::userInterfaceStyleForApplicationTheme(QStringLiteral("kFVOther")), U::Dark);

    defaults().setApplicationTheme(FVThemeManager::whiteTheme);
    // One parameter begins a query and the other continues one, hence the different first
    // character. Both are empty under the black theme, so callers can append them without a check.
    EXPECT_EQ(manager.themeParameterForHelpAndSupport(), u"?color=white");
    EXPECT_EQ(manager.themeParameterForStatistics(), u"&color=white");
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    EXPECT_TRUE(manager.themeParameterForHelpAndSupport().isEmpty());
    EXPECT_TRUE(manager.themeParameterForStatistics().isEmpty());
}

TEST_F(ThemeTest, SystemAppearanceDrivesTheThemeOnlyWhenFollowing)
{
    auto &manager = FVThemeManager::sharedManager();
    int changes = 0;
    int cacheClears = 0;
    FVThemeManager::setThemeChangeCacheClearer([&] { ++cacheClears; });
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        UserDefaultsManager::applicationThemeDidChangeNotification, nullptr, [&](const platform::Notification &) { ++changes; });
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    // Choosing the black theme above may itself notify and clear, so counting starts after it.
    changes = cacheClears = 0;

    // Mode off: the system appearance is ignored.
    defaults().setUseSystemApplicationTheme(false);
    // Draining runs work that the mode change put on the main queue, so it cannot act later on the
    // light style set next.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    FVThemeManager::setSystemUserInterfaceStyle(FVThemeManager::UserInterfaceStyle::Light);
    manager.updateApplicationThemeIfNeeded();
    EXPECT_EQ(defaults().applicationTheme(), FVThemeManager::blackTheme);

    // Switching the mode on follows the (light) system through the settings notification.
    defaults().setUseSystemApplicationTheme(true);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(defaults().applicationTheme(), FVThemeManager::whiteTheme);
    EXPECT_EQ(changes, 1);

    // From white, set in the step before, the dark system style leads back to black once the
    // notification is posted. That is the second change.
    FVThemeManager::setSystemUserInterfaceStyle(FVThemeManager::UserInterfaceStyle::Dark);
    platform::NotificationCenter::defaultCenter().post(NotificationName::userInterfaceStyleDidChange);
    EXPECT_EQ(defaults().applicationTheme(), FVThemeManager::blackTheme);
    EXPECT_EQ(changes, 2);
    // The same style posted again leaves the theme as it is, so no notification follows. The cache
    // clearer ran twice as well, once for each real change.
    platform::NotificationCenter::defaultCenter().post(NotificationName::userInterfaceStyleDidChange);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(cacheClears, 2);
    // The test never calls setupAppearance() here, so a matching tint shows that the theme change
    // refreshed the appearance values too.
    EXPECT_EQ(manager.appearance().windowTintColor, manager.colorForKey(ThemeKey::MainTintColor, FVThemeManager::blackTheme));
}

TEST_F(ThemeTest, AppearanceKeepsTheWhiteAlertTintUnderTheBlackTheme)
{
    // The shared manager is used here, not the small table, so the tint comparison below also
    // needs the program's two themes to have different tints.
    auto &manager = FVThemeManager::sharedManager();
    defaults().setApplicationTheme(FVThemeManager::blackTheme);
    manager.setupAppearance();
    const platform::AppearanceValues &look = manager.appearance();
    EXPECT_EQ(look.alertTintColor, manager.colorForKey(ThemeKey::MainTintColor, FVThemeManager::whiteTheme));
    EXPECT_NE(look.alertTintColor, look.windowTintColor);
    // The bar background is an image, so its top left pixel stands in for the fill colour. The key
    // is looked up without a theme and therefore under black, the current setting.
    EXPECT_EQ(look.navigationBarBackgroundImage.image().pixel(0, 0),
              manager.colorForKey(ThemeKey::AdditionalMainBackgroundColor).rgba());
    EXPECT_NEAR(look.segmentedHighlightedTitleColor.alphaF(), 0.5, 0.01);
}

TEST_F(ThemeTest, NamedFontsFollowTheDevice)
{
    // The table holds function pointers, not fonts, because the size is chosen when the function
    // is called and each one has to be called again after the idiom changes.
    struct Case { const char *name; QFont (*font)(); int phone; int pad; };
    const Case cases[] = {
        {"tableViewTitleFont", &NamedFonts::tableViewTitleFont, 15, 15},
        {"tableViewSmallTitleFont", &NamedFonts::tableViewSmallTitleFont, 13, 13},
        {"detailsTitleFont", &NamedFonts::detailsTitleFont, 17, 30},
        {"detailsDetailsFont", &NamedFonts::detailsDetailsFont, 12, 20},
        {"noticeViewFont", &NamedFonts::noticeViewFont, 11, 20},
        {"loginTextFieldFont", &NamedFonts::loginTextFieldFont, 13, 14},
        {"loginButtonFont", &NamedFonts::loginButtonFont, 13, 14},
        {"passcodeCheckerDigitFont", &NamedFonts::passcodeCheckerDigitFont, 35, 35},
    };
    // For example, detailsTitleFont has to give 17 pixels on the phone and 30 on the tablet, while
    // tableViewTitleFont stays at 15 on both.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        EXPECT_EQ(c.font().pixelSize(), c.phone);
        platform::Device::setIdiom(platform::Device::Idiom::Pad);
        EXPECT_EQ(c.font().pixelSize(), c.pad);
    }
    QFont (*all[])() = {&NamedFonts::tableViewSmallTitleFont, &NamedFonts::tableViewTitleFont, &NamedFonts::tableViewSmallDetailFont,
                        &NamedFonts::tableViewDetailFont, &NamedFonts::tableViewSmallFooterAndHeaderFont,
                        &NamedFonts::tableViewFooterAndHeaderFont, &NamedFonts::tableViewBigFooterAndHeaderFont,
                        &NamedFonts::textFieldFont, &NamedFonts::labelSmallFont, &NamedFonts::labelFont, &NamedFonts::noticeLabelFont,
                        &NamedFonts::noticeViewFont, &NamedFonts::detailsTitleFont, &NamedFonts::detailsDetailsFont,
                        &NamedFonts::loginTextFieldFont, &NamedFonts::loginButtonFont, &NamedFonts::loginDescriptionFont,
                        &NamedFonts::passcodeCheckerDigitFont, &NamedFonts::wallLabelFont, &NamedFonts::wallHeaderLabelFont,
                        &NamedFonts::addToCollectionSegmentedControlFont};
    // The loop above leaves the idiom on the tablet, so the weights are checked with the tablet's
    // fonts.
    for (auto font : all)
        EXPECT_FALSE(font().bold());
    EXPECT_TRUE(NamedFonts::tableViewTitleBoldFont().bold());
}

/*
 * Checks the program's own theme data through the shared manager, on both devices and in both
 * themes. One test reads a list of keys from a text fixture and looks up each one, another
 * compares cell identifiers and bar styles, and the last measures the contrast between text and
 * background colours. Each loop sets the idiom before its lookups, because the manager picks the
 * device branch from it.
 */
#include "ThemeTestFixture.h"

#include "platform/foundation/PropertyList.h"
#include "ui/theme/ThemeKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

struct KeyEntry {
    QString section;
    QString key;
};

// Every key the screens look up, by theme section (fixtures/ThemeKeys.txt).
QList<KeyEntry> themeKeys()
{
    // The path starts from this source file's own location, so the source folder has to be present
    // when the test runs. A file that cannot be opened gives an empty list, which fails the count
    // check in the test instead of passing a loop over nothing.
    QFile file(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/ThemeKeys.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<KeyEntry> keys;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line that does not have exactly two words adds no entry, which lowers the count the
        // test checks.
        if (parts.size() == 2)
            keys.append({parts.at(0), parts.at(1)});
    }
    return keys;
}

// Relative luminance as used for web accessibility: each sRGB channel is turned back into linear
// light, then weighted by how bright the eye sees it. Black gives 0 and white gives 1.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Results run from
// 1 for equal colours to 21 for black on white: 1.05 / 0.05. The added 0.05 also keeps black from
// causing a division by zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

const QStringList themes{FVThemeManager::whiteTheme, FVThemeManager::blackTheme};
const QList<platform::Device::Idiom> idioms{platform::Device::Idiom::Phone, platform::Device::Idiom::Pad};

} // namespace

TEST_F(ThemeTest, EveryLookedUpKeyExistsInBothThemesOnBothDevices)
{
    const auto keys = themeKeys();
    ASSERT_GE(keys.size(), 81); // 68 colours, 7 images, 3 identifiers, 3 nibs
    auto &manager = FVThemeManager::sharedManager();
    for (auto idiom : idioms) {
        platform::Device::setIdiom(idiom);
        for (const QString &theme : themes) {
            for (const KeyEntry &entry : keys) {
                SCOPED_TRACE(qPrintable(theme + u' ' + entry.key + (idiom == platform::Device::Idiom::Pad ? u" pad" : u" phone")));
                if (entry.section == u"kFVColorsKey")
                    EXPECT_TRUE(manager.colorForKey(entry.key, theme).isValid());
                else if (entry.section == u"kFVImagesKey")
                    EXPECT_FALSE(manager.imageForKey(entry.key, theme).isNull());
                else if (entry.section == u"kFVIdentifiersKey")
                    EXPECT_FALSE(manager.identifierForKey(entry.key, theme).isEmpty());
                else if (entry.section == u"kFVNibsKey") {
                    // The nib lookup takes no theme argument, so the setting has to follow the
                    // loop.
                    defaults().setApplicationTheme(theme);
                    EXPECT_FALSE(manager.nibNameForKey(entry.key).isEmpty());
                } else
                    ADD_FAILURE() << "unknown section " << qPrintable(entry.section);
            }
        }
    }
}

TEST_F(ThemeTest, ThemesKeepCellsApartAndStyleTheBars)
{
    auto &manager = FVThemeManager::sharedManager();
    for (auto idiom : idioms) {
        platform::Device::setIdiom(idiom);
        EXPECT_EQ(manager.identifierForKey(ThemeKey::CellIdentifier, FVThemeManager::whiteTheme), u"kFVCellIdentifierDefault");
        EXPECT_EQ(manager.identifierForKey(ThemeKey::CellIdentifier, FVThemeManager::blackTheme), u"kFVCellIdentifierBlack");
        // For these keys only the difference between the themes matters, not the exact text.
        for (const QString &key : {ThemeKey::CellIdentifierBig, ThemeKey::ReusableViewIdentifier})
            EXPECT_NE(manager.identifierForKey(key, FVThemeManager::whiteTheme), manager.identifierForKey(key, FVThemeManager::blackTheme));
        EXPECT_EQ(manager.barStyleForTheme(FVThemeManager::whiteTheme), FVThemeManager::BarStyle::Default);
        EXPECT_EQ(manager.barStyleForTheme(FVThemeManager::blackTheme), FVThemeManager::BarStyle::Black);
    }
}

TEST_F(ThemeTest, TextStaysReadableOnItsBackgrounds)
{
    // The minimum is a contrast ratio. Main titles need 7.0 and the other texts 4.5, the enhanced
    // and the minimum levels of the web accessibility guidelines for normal text.
    struct Pair { const char *text; const char *background; double minimum; };
    const Pair pairs[] = {
        {"kFVMainTitleColor", "kFVMainBackgroundColor", 7.0},
        {"kFVMainTitleColor", "kFVTableViewCellBackgroundColor", 7.0},
        {"kFVMainTitleColor", "kFVAdditionalMainBackgroundColor", 7.0},
        {"kFVMainDetailColor", "kFVTableViewCellBackgroundColor", 4.5},
        {"kFVMainTintColor", "kFVTableViewCellBackgroundColor", 4.5},
        {"kFVMainTintColor", "kFVAdditionalMainBackgroundColor", 4.5},
        {"kFVCountIndicatorViewBadgeTextColor", "kFVCountIndicatorViewBadgeBackgroundColor", 4.5},
        {"kFVSectionIndexViewTextColor", "kFVMainBackgroundColor", 4.5},
    };
    auto &manager = FVThemeManager::sharedManager();
    for (auto idiom : idioms) {
        platform::Device::setIdiom(idiom);
        for (const QString &theme : themes) {
            for (const Pair &pair : pairs) {
                SCOPED_TRACE(qPrintable(theme + u' ' + QLatin1String(pair.text)));
                EXPECT_GE(contrast(manager.colorForKey(QLatin1String(pair.text), theme),
                                   manager.colorForKey(QLatin1String(pair.background), theme)),
                          pair.minimum);
            }
        }
    }
}

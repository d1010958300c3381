/*
 * Builds the pages of the welcome guide on a shared base, which places one pair of texts at the
 * top, one at the bottom, and hands the space between them to layoutControls. Each page makes its
 * views in loadView, then fills its texts and applies its colours in viewDidLoad. Choices of
 * country, language and theme go straight to the shared settings, and the pages read them back
 * from there to show them. The last page ends the guide through its parent controller.
 */
#include "shell/FVWelcomePages.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/View.h"
#include "settings/ThemeSettings.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/UserDefaultsManager.h"
#include "shell/FVWelcomeViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QFont>
#include <QLocale>
#include <QVariantMap>
#include <initializer_list>

namespace {

QString localizedText(const char *text)
{
    // The key is read as Latin-1, one character per byte. Keep the texts passed here in plain
    // ASCII: a multi-byte character would become several others and the key would no longer match
    // its translation.
    return platform::localized(QString::fromLatin1(text));
}

QFont headerFont()
{
    QFont font;
    font.setPointSizeF(22);
    font.setBold(true);
    return font;
}

QFont messageFont()
{
    QFont font;
    font.setPointSizeF(15);
    return font;
}

// One country for everything that asks: the data of titles, the title search and adding, and
// the scanner.
void storeCountry(const QVariantMap &country)
{
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    settings.setSettingsCountry(country);
    settings.setAddItemCountry(country);
    settings.setScannerCountry(country);
}

// The catalogue's entry for the device's country; the United States where the locale names none.
QVariantMap deviceCountry()
{
    QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        territory = QLocale::UnitedStates;
    // Qt returns the English name of the territory, so it is compared with the entry's "name" and
    // not with "name_localized". The match is exact; a country spelled differently in the
    // catalogue is not found.
    const QString name = QLocale::territoryToString(territory);
    for (const QVariant &country : VOVovazuduZeridav::sharedManager().lookups().getAllCountries())
        if (country.toMap().value(QStringLiteral("name")).toString() == name)
            return country.toMap();
    // An empty map means no match. reloadData() then stores nothing, and the country button falls
    // back to its general title.
    return {};
}

// The entry for the device's language; English where the locale names none.
QVariantMap deviceLanguage()
{
    // Keeps the part before the underscore: "de_DE" gives "de". A name without an underscore is
    // kept whole, so the "C" locale gives "C" and relies on the English fallback below when the
    // lookup finds nothing.
    const QString code = QLocale().name().section(QLatin1Char('_'), 0, 0);
    const QVariantMap language = ResourceLookups::languageForCode(code);
    return language.isEmpty() ? ResourceLookups::languageForCode(QStringLiteral("en")) : language;
}

platform::Label *makeLabel(platform::View *parent, const QFont &font)
{
    auto *label = new platform::Label(parent);
    // Zero lifts the line limit, so long texts wrap and the page layout can ask for their full
    // height.
    label->setNumberOfLines(0);
    label->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    return label;
}

// A list of countries or languages over the guide, always black; `chosen` gets the last choice.
void presentChooser(platform::ViewController *from, const QVariantList &items, const QString &iconKey,
                    const QVariantMap &current, const QString &title,
                    std::function<void(const QVariantMap &chosen)> chosen)
{
    // An empty current entry must not become a preselected item, so the list stays empty in that
    // case.
    QVariantList preselected;
    if (!current.isEmpty())
        preselected.append(current);
    // The chooser's answer arrives later, so the presenting page is held weakly and may be gone by
    // then.
    QPointer<platform::ViewController> presenter(from);
    auto *chooser = new Chooser(items, QStringLiteral("name_localized"), iconKey, preselected, false,
                                [presenter, chosen](const QVariantList &choosedItems, bool) {
                                    // An empty answer keeps the stored value but still closes the
                                    // chooser. With a choice, `chosen` runs before the dismissal,
                                    // so the page beneath already shows the new value when it
                                    // comes back into view.
                                    if (!choosedItems.isEmpty())
                                        chosen(choosedItems.last().toMap());
                                    if (presenter)
                                        presenter->dismiss(true);
                                });
    chooser->setCanSelectAny(false);
    chooser->setTitle(title);
    chooser->setShowCancel(true);
    chooser->setShouldComputePreferredContentSize(false);
    chooser->setApplicationTheme(FVThemeManager::blackTheme);
    auto *navigation = new FVBaseNavigationController(chooser);
    // The navigation controller around the chooser takes its own theme; setting it on the chooser
    // alone would leave the bar's theme unset here.
    navigation->setApplicationTheme(FVThemeManager::blackTheme);
    navigation->setModalPresentationStyle(platform::Device::isPad()
                                              ? platform::ViewController::ModalPresentationStyle::FormSheet
                                              : platform::ViewController::ModalPresentationStyle::FullScreen);
    from->present(navigation, true);
}

} // namespace

// Shared page ------------------------------------------------------------------------------

void FVWelcomePageViewController::loadView()
{
    // The labels have to exist before setTexts() runs in a page's viewDidLoad. Pages that override
    // loadView call this one first, because their controls need view() as a parent.
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_topHeaderLabel = makeLabel(root, headerFont());
    m_topMessageLabel = makeLabel(root, messageFont());
    m_bottomHeaderLabel = makeLabel(root, headerFont());
    m_bottomMessageLabel = makeLabel(root, messageFont());
    setView(root);
}

// Call it after loadView, since the labels are used without a check. An empty text is the way to
// leave a label out: the layout gives it no height. The label heights depend on the texts, so a
// new layout is requested.
void FVWelcomePageViewController::setTexts(const QString &topHeader, const QString &topMessage,
                                           const QString &bottomHeader, const QString &bottomMessage)
{
    m_topHeaderLabel->setText(topHeader);
    m_topMessageLabel->setText(topMessage);
    m_bottomHeaderLabel->setText(bottomHeader);
    m_bottomMessageLabel->setText(bottomMessage);
    view()->setNeedsLayout();
}

// Places the top pair downwards from `y` and the bottom pair upwards from `bottom`, then gives
// what is left between them to layoutControls(). Both edges move along as the labels are placed,
// so the order of the steps matters.
void FVWelcomePageViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    // Leaves 24 at each side, up to a width of 560. Bounds 375 wide give 327 starting at 24;
    // bounds 1024 wide give 560 starting at 232.
    const double width = qMin(bounds.width() - 48, 560.0);
    const double left = (bounds.width() - width) / 2;
    // An empty label counts as 0, so that the checks on height below can drop its gap as well. The
    // height of 10000 leaves the text practically unlimited room to wrap.
    const auto fit = [width](platform::Label *label) {
        return label->text().isEmpty() ? 0.0 : label->sizeThatFits(QSizeF(width, 10000)).height();
    };
    // The bottom texts end above the page dots and the skip button.
    double bottom = bounds.height() - 96;
    double y = bounds.height() * 0.1;
    if (!hasControls()) {
        // Nothing goes between the texts: they make one block in the middle, without a gap.
        const auto stacked = [&fit](std::initializer_list<platform::Label *> labels) {
            // The gap of 12 is added only between labels that have a height: 30 and 60 make 102,
            // while 0 and 60 make 60.
            double height = 0;
            for (platform::Label *label : labels)
                if (const double h = fit(label); h > 0)
                    height += (height > 0 ? 12 : 0) + h;
            return height;
        };
        const double topBlock = stacked({m_topHeaderLabel.data(), m_topMessageLabel.data()});
        const double bottomBlock = stacked({m_bottomHeaderLabel.data(), m_bottomMessageLabel.data()});
        // The two blocks are kept 36 apart if both have text: 102 and 100 make 238.
        const double block = topBlock + (topBlock > 0 && bottomBlock > 0 ? 36 : 0) + bottomBlock;
        // In bounds 800 high, `bottom` is 704 and `y` is 80. A block of 238 gives (704 - 238) / 2
        // = 233, so the texts run from 233 to 471. A block too tall to start below `y` keeps the
        // usual edges.
        if (const double centred = (bottom - block) / 2; centred > y) {
            y = centred;
            bottom = centred + block;
        }
    }
    for (platform::Label *label : {m_topHeaderLabel.data(), m_topMessageLabel.data()}) {
        const double height = fit(label);
        label->setFrame(QRectF(left, y, width, height));
        y += height + (height > 0 ? 12 : 0);
    }
    // The message is the lowest text, so it is placed first and the header goes above it.
    const double messageHeight = fit(m_bottomMessageLabel);
    m_bottomMessageLabel->setFrame(QRectF(left, bottom - messageHeight, width, messageHeight));
    bottom -= messageHeight + 12;
    const double headerHeight = fit(m_bottomHeaderLabel);
    m_bottomHeaderLabel->setFrame(QRectF(left, bottom - headerHeight, width, headerHeight));
    bottom -= headerHeight + 24;
    // The 24 taken off above separates the controls from the bottom header. With bounds 800 high,
    // no top texts, a message of 60 and a header of 30, the area runs from 80 to 578. The lower
    // limit of 0 keeps the height from going negative when the texts meet.
    layoutControls(QRectF(left, y, width, qMax(0.0, bottom - y)));
}

// The labels do not exist until the view is loaded, so an earlier theme change is skipped. For
// that reason each page calls this at the end of its viewDidLoad, which gives the labels their
// first colours.
void FVWelcomePageViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    for (platform::Label *label : {m_topHeaderLabel.data(), m_bottomHeaderLabel.data()})
        label->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    for (platform::Label *label : {m_topMessageLabel.data(), m_bottomMessageLabel.data()})
        label->setTextColor(screenThemeColor(ThemeKey::MainDetailColor));
}

// Page 1 -----------------------------------------------------------------------------------

void FVWelcomePage1ViewController::viewDidLoad()
{
    FVWelcomePageViewController::viewDidLoad();
    // Type 0 picks the texts for someone who already has a collection; any other value picks those
    // for a newcomer.
    const bool hadTitles = UserDefaultsManager::sharedManager().wellcomeControllerAppearanceType() == 0;
    setTexts(localizedText("Welcome to Filvano 3"), localizedText("Please let us help you get started"),
             hadTitles ? localizedText("New device, or upgrading?") : localizedText("New to Filvano?"),
             hadTitles ? localizedText("Your collection follows your user account, and an exising collection will synchronize to "
                            "this device automatically. You can also use the same collection on multiple devices.")
                       : localizedText("Your collection follows your user account, and you can at any time use your collection on "
                            "other devices. If something happens to your device, just log in on another."));
    applicationThemeDidChange();
}

// Page 2 -----------------------------------------------------------------------------------

void FVWelcomePage2ViewController::loadView()
{
    FVWelcomePageViewController::loadView();
    // The button actions hold the page weakly and do nothing once it is gone.
    QPointer<FVWelcomePage2ViewController> self(this);
    m_countryButton = new platform::Button(platform::Button::Type::System, view());
    m_countryButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->countryButtonDidPress();
    });
    m_languageButton = new platform::Button(platform::Button::Type::System, view());
    m_languageButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->languageButtonDidPress();
    });
}

void FVWelcomePage2ViewController::viewDidLoad()
{
    FVWelcomePageViewController::viewDidLoad();
    // The top pair stays empty, which leaves the upper part of the page to the two buttons.
    setTexts({}, {}, localizedText("Confirm Country and Language"),
             localizedText("We have retrieved your country and language from your device settings, but to deliver you the correct "
                "data for your titles, we would like for you to confirm it."));
    reloadData();
    applicationThemeDidChange();
}

// Shows what is stored instead of keeping a copy, so it runs at load and again after each choice.
// It needs the buttons from loadView.
void FVWelcomePage2ViewController::reloadData()
{
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    // Nothing stored (the catalogue's lists were not there yet at the first start, or the
    // locale names nothing known): the guide proposes the device's and stores it, so what it
    // shows is what search and adding use.
    if (settings.settingsCountry().isEmpty())
        if (const QVariantMap country = deviceCountry(); !country.isEmpty())
            storeCountry(country);
    // Checked apart from the country, since one may be stored while the other is missing. A
    // language already stored is never replaced by the device's.
    if (settings.settingsLanguage().isEmpty())
        if (const QVariantMap language = deviceLanguage(); !language.isEmpty())
            settings.setSettingsLanguage(language);
    // Nothing stored (a device locale without a known country): an untitled button would not
    // show at all, so it names what it chooses.
    const auto title = [](const QVariantMap &stored, const QString &fallback) {
        // The fallback also covers a stored entry that has no localized name.
        const QString name = stored.value(QStringLiteral("name_localized")).toString();
        return name.isEmpty() ? fallback : name;
    };
    m_countryButton->setTitle(title(settings.settingsCountry(), localizedText("Country")));
    m_languageButton->setTitle(title(settings.settingsLanguage(), localizedText("Language")));
}

// Two buttons of 44 with 16 between them, evenly around the middle of the area. With the middle at
// 329 they take 277 to 321 and 337 to 381.
void FVWelcomePage2ViewController::layoutControls(const QRectF &area)
{
    const double middle = area.center().y();
    m_countryButton->setFrame(QRectF(area.left(), middle - 52, area.width(), 44));
    m_languageButton->setFrame(QRectF(area.left(), middle + 8, area.width(), 44));
}

void FVWelcomePage2ViewController::countryButtonDidPress()
{
    QPointer<FVWelcomePage2ViewController> self(this);
    presentChooser(this, VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("icon_name"),
                   TitleDefaultsSettings::shared().settingsCountry(), localizedText("Country"), [self](const QVariantMap &country) {
                       // Saving comes before the check on the page, so the choice is kept even if
                       // the page has gone meanwhile. Only the refresh of the button titles needs
                       // the page.
                       storeCountry(country);
                       if (self)
                           self->reloadData();
                   });
}

void FVWelcomePage2ViewController::languageButtonDidPress()
{
    QPointer<FVWelcomePage2ViewController> self(this);
    // The preselected language is read when the button is pressed, so a choice made earlier on
    // this page is the one marked.
    presentChooser(this, VOVovazuduZeridav::sharedManager().resourceLookups().getAllLanguagesWithCodes(), QString(),
                   TitleDefaultsSettings::shared().settingsLanguage(), localizedText("Language"),
                   [self](const QVariantMap &language) {
                       // Unlike the country, which is written to three settings, the language has
                       // a single one. It is saved whether or not the page still exists.
                       TitleDefaultsSettings::shared().setSettingsLanguage(language);
                       if (self)
                           self->reloadData();
                   });
}

// Page 3 -----------------------------------------------------------------------------------

void FVWelcomePage3ViewController::viewDidLoad()
{
    FVWelcomePageViewController::viewDidLoad();
    // With just the bottom pair filled, the gap of 36 between the blocks falls away wherever the
    // layout centres the texts.
    setTexts({}, {}, localizedText("Catalog various medias"),
             localizedText("Catalog using 'Disc Title' profiles for media on Blu-ray and DVD. Catalog using 'Movie Title' "
                "profiles, or 'TV Series' profiles for movies or TV Series on other formats, such as digital "
                "downloads. You can always find details about the types in 'Help & Support' under settings."));
    applicationThemeDidChange();
}

// Page 4 -----------------------------------------------------------------------------------

void FVWelcomePage4ViewController::loadView()
{
    FVWelcomePageViewController::loadView();
    // The label and the switch are children of this row, so they move with it and their frames are
    // relative to it.
    m_useSystemThemeContainer = new platform::View(view());
    m_useSystemThemeLabel = new platform::Label(m_useSystemThemeContainer);
    m_useSystemThemeSwitch = new platform::Switch(m_useSystemThemeContainer);
    // The order of the segments is a rule for the rest of the page: 0 is black and 1 is white,
    // both when the stored theme is shown and when a choice is saved.
    m_themeSelectionSC = new platform::SegmentedControl({localizedText("Black"), localizedText("White")}, view());
    QPointer<FVWelcomePage4ViewController> self(this);
    m_useSystemThemeSwitch->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->useSystemThemeSwitchValueDidChange();
    });
    m_themeSelectionSC->addAction(platform::Control::ValueChanged, [self](platform::Control *) {
        if (self)
            self->themeSelectionSCValueDidChange();
    });
}

void FVWelcomePage4ViewController::viewDidLoad()
{
    FVWelcomePageViewController::viewDidLoad();
    // The desktop always has a palette to follow, so the row is always there.
    m_useSystemThemeContainer->setHidden(false);
    const bool useSystem = ThemeSettings::shared().useSystemApplicationTheme();
    m_useSystemThemeSwitch->setOn(useSystem);
    // The selector is disabled while the system theme is followed.
    // useSystemThemeSwitchValueDidChange() keeps the same rule after the switch moves.
    m_themeSelectionSC->setEnabled(!useSystem);
    m_useSystemThemeLabel->setText(localizedText("Use System Theme"));
    setTexts({}, {}, localizedText("Select preferred interface color"),
             localizedText("Please select your preferred choice for the color of the applications user interface. You can always "
                "change this again later in 'Settings'."));
    applicationThemeDidChange();
}

// The row of 44 and the selector of 32 lie 16 apart around the middle. With the middle at 329 the
// row takes 273 to 317 and the selector 333 to 365.
void FVWelcomePage4ViewController::layoutControls(const QRectF &area)
{
    const double middle = area.center().y();
    m_useSystemThemeContainer->setFrame(QRectF(area.left(), middle - 56, area.width(), 44));
    const QSizeF switchSize = m_useSystemThemeSwitch->intrinsicContentSize();
    // These coordinates are inside the row, so area.left() is not added. In a row 327 wide, a
    // switch of 51 by 31 sits at x 276 and y 6.5, and the label gets 264, which leaves 12 between
    // them.
    m_useSystemThemeSwitch->setFrame(QRectF(area.width() - switchSize.width(), (44 - switchSize.height()) / 2,
                                            switchSize.width(), switchSize.height()));
    m_useSystemThemeLabel->setFrame(QRectF(0, 0, area.width() - switchSize.width() - 12, 44));
    m_themeSelectionSC->setFrame(QRectF(area.left(), middle + 4, area.width(), 32));
}

// Runs at load and on theme changes. The base colours the texts first; the controls are touched
// only once the view exists.
void FVWelcomePage4ViewController::applicationThemeDidChange()
{
    FVWelcomePageViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    // The segment follows the stored choice, while the colours below follow the theme this screen
    // is drawn in. A stored theme other than black selects White.
    m_themeSelectionSC->setSelectedSegmentIndex(
        ThemeSettings::shared().applicationTheme() == FVThemeManager::blackTheme ? 0 : 1);
    m_useSystemThemeSwitch->setOnTintColor(themes.colorForKey(ThemeKey::SwitchOnTintColor, theme));
    m_useSystemThemeLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    m_themeSelectionSC->setTitleColor(themes.colorForKey(ThemeKey::MainTintColor, theme),
                                      platform::Control::Normal);
    m_themeSelectionSC->setTitleColor(themes.colorForKey(ThemeKey::SegmentedControlSelectedTitleColor, theme),
                                      platform::Control::Selected);
    m_themeSelectionSC->setSelectedSegmentTintColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
}

// Saves the switch and locks or frees the selector. The separately stored black or white choice is
// not written here.
void FVWelcomePage4ViewController::useSystemThemeSwitchValueDidChange()
{
    const bool on = m_useSystemThemeSwitch->isOn();
    ThemeSettings::shared().setUseSystemApplicationTheme(on);
    m_themeSelectionSC->setEnabled(!on);
}

void FVWelcomePage4ViewController::themeSelectionSCValueDidChange()
{
    // Index 1 saves white; any other index, including one that means no selection, saves black.
    ThemeSettings::shared().setApplicationTheme(
        m_themeSelectionSC->selectedSegmentIndex() == 1 ? FVThemeManager::whiteTheme : FVThemeManager::blackTheme);
}

// Page 5 -----------------------------------------------------------------------------------

void FVWelcomePage5ViewController::loadView()
{
    FVWelcomePageViewController::loadView();
    m_getStartedButton = new platform::Button(platform::Button::Type::System, view());
    QPointer<FVWelcomePage5ViewController> self(this);
    m_getStartedButton->addAction(platform::Control::TouchUpInside, [self](platform::Control *) {
        if (self)
            self->getStartedButtonDidPress();
    });
}

void FVWelcomePage5ViewController::viewDidLoad()
{
    FVWelcomePageViewController::viewDidLoad();
    // The reverse of pages 2 to 4: the top pair is filled and the bottom pair is empty, so the
    // button comes below the texts.
    setTexts(localizedText("Need help or having problems?"),
             localizedText("It is important for us that you are satisfied with Filvano. If you are unsure of anything, if you have "
                "problems, or if you just have concerns or suggestions, please open 'Help & Support' under settings, "
                "and contact us. It is unfortunately not possible to help you through app reviews."),
             {}, {});
    m_getStartedButton->setTitle(localizedText("Get Started!"));
    // Starts from the button's own font, so the family stays and just the size and weight change.
    QFont font = m_getStartedButton->font();
    font.setPointSizeF(20);
    font.setBold(true);
    m_getStartedButton->setTitleFont(font);
    applicationThemeDidChange();
}

// Centres a button of 48 in the area. The layout takes off its gaps of 12 and 24 even for empty
// bottom texts, so without centring the area ends 96 + 12 + 24 = 132 above the lower edge of the
// page.
void FVWelcomePage5ViewController::layoutControls(const QRectF &area)
{
    m_getStartedButton->setFrame(QRectF(area.left(), area.center().y() - 24, area.width(), 48));
}

void FVWelcomePage5ViewController::getStartedButtonDidPress()
{
    // The page does not end the guide itself but asks its parent to. Under a parent of another
    // type, or with none, the cast gives null and the press has no effect.
    if (auto *guide = dynamic_cast<FVWelcomeViewController *>(parentViewController()))
        guide->completeGuide();
}

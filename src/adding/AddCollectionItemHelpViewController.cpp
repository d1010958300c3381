/*
 * Builds and runs the help screen that asks under which profile type a title is to be added.
 * loadView() creates the controls inside a scroll view, viewDidLoad() fills in texts and pictures,
 * viewDidLayoutSubviews() stacks them from top to bottom, and applicationThemeDidChange() colours
 * them. A tap on a type goes through choose(), which tells the delegate and then closes the
 * screen; Help opens an alert and Cancel closes without telling the delegate.
 */
#include "adding/AddCollectionItemHelpViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Switch.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QRectF>
#include <QSizeF>

namespace {

using platform::localized;

} // namespace

AddCollectionItemHelpViewController::AddCollectionItemHelpViewController(QObject *parent) : FVBaseViewController(parent) {}

void AddCollectionItemHelpViewController::loadView()
{
    // A phone held sideways is lower than the help: it scrolls down to the switch.
    auto *root = new platform::ScrollView();
    m_mainLabel = new platform::Label(root);
    // Zero lines means no limit, so the text wraps and viewDidLayoutSubviews() measures its
    // height.
    m_mainLabel->setNumberOfLines(0);
    m_mainLabel->setTextAlignment(Qt::AlignCenter);
    m_mainLabel->setFont(NamedFonts::labelFont());
    m_discTypesImageView = new platform::ImageView(root);
    m_moviesAndTVTypesImageView = new platform::ImageView(root);
    for (platform::ImageView *image : {m_discTypesImageView.data(), m_moviesAndTVTypesImageView.data()})
        image->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_discTitleButton = new platform::Button(platform::Button::Type::Custom, root);
    m_movieButton = new platform::Button(platform::Button::Type::Custom, root);
    m_tvSeriesButton = new platform::Button(platform::Button::Type::Custom, root);
    m_helpButton = new platform::Button(platform::Button::Type::Custom, root);
    // Pairs each button with its handler, so that the loop below gives all four the same look and
    // wiring.
    const QList<std::pair<platform::Button *, void (AddCollectionItemHelpViewController::*)()>> actions{
        {m_discTitleButton, &AddCollectionItemHelpViewController::discTitleButtonDidTap},
        {m_movieButton, &AddCollectionItemHelpViewController::movieButtonDidTap},
        {m_tvSeriesButton, &AddCollectionItemHelpViewController::tvSeriesButtonDidTap},
        {m_helpButton, &AddCollectionItemHelpViewController::helpButtonDidTap},
    };
    for (const auto &[button, action] : actions) {
        button->setCornerRadius(8);
        button->setTitleFont(NamedFonts::tableViewTitleFont());
        // The action is captured with an initializer because C++17 does not let a lambda capture a
        // structured binding directly.
        button->addAction(platform::Control::TouchUpInside, [this, action = action](platform::Control *) { (this->*action)(); });
    }
    m_dontShowAgainLabel = new platform::Label(root);
    m_dontShowAgainLabel->setFont(NamedFonts::labelFont());
    m_dontShowAgainSwitch = new platform::Switch(root);
    setView(root);
}

void AddCollectionItemHelpViewController::viewDidLoad()
{
    // The controls from loadView() exist by now, so they can be filled without null checks.
    FVBaseViewController::viewDidLoad();
    m_mainLabel->setText(localized("Please select which profile type you would like to add; Disc Title for DVD, Blu-ray and "
                                   "4K Ultra HD releases; Movie or TV Series for anything else, including digital copies."));
    m_discTitleButton->setTitle(localized("Disc Title"));
    m_movieButton->setTitle(localized("Movie"));
    m_tvSeriesButton->setTitle(localized("TV Series"));
    m_helpButton->setTitle(localized("Help"));
    m_dontShowAgainLabel->setText(localized("Don't show again"));
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        localized("Cancel"), platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { cancelButtonDidPress(); }, this));
    // Template pictures, so the theme's tint colours them.
    m_discTypesImageView->setImage(platform::Image::named(QStringLiteral("AddHelpDiscTypes"))
                                       .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    m_moviesAndTVTypesImageView->setImage(platform::Image::named(QStringLiteral("AddHelpDigitalTypes"))
                                              .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    // Theme changes before the view was loaded were skipped, so the colours are set here for the
    // first time.
    applicationThemeDidChange();
}

void AddCollectionItemHelpViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    // The column is at most 500 wide, less a margin on both sides, and is centred. A width of 400
    // gives content 360 and left 20; a width of 800 gives content 460 and left 170.
    const double content = qMin(width, 500.0) - 2 * m_mainLabelLeading;
    const double left = (width - content) / 2;
    double y = 24;
    // The height depends on the wrapped text, so all that follows is placed relative to it. With a
    // label height of h, the switch row ends up at y = h + 356.
    const double labelHeight = m_mainLabel->sizeThatFits(QSizeF(content, 1000)).height();
    m_mainLabel->setFrame(QRectF(left, y, content, labelHeight));
    y += labelHeight + 20;
    m_discTypesImageView->setFrame(QRectF(left, y, content, 50));
    y += 60;
    m_discTitleButton->setFrame(QRectF(left, y, content, 44));
    y += 64;
    m_moviesAndTVTypesImageView->setFrame(QRectF(left, y, content, 50));
    y += 60;
    // Two equal buttons with a gap of 10: content 360 gives 175 each, the second starting at left
    // + 185 and ending flush with the column.
    const double half = (content - 10) / 2;
    m_movieButton->setFrame(QRectF(left, y, half, 44));
    m_tvSeriesButton->setFrame(QRectF(left + half + 10, y, half, 44));
    y += 64;
    m_helpButton->setFrame(QRectF(left, y, content, 44));
    y += 64;
    const QSizeF switchSize = m_dontShowAgainSwitch->sizeThatFits(QSizeF(100, 40));
    // The label gets what the switch leaves of the row, less a gap of 10, and takes the switch's
    // height so that the two line up.
    m_dontShowAgainLabel->setFrame(QRectF(left, y, content - switchSize.width() - 10, switchSize.height()));
    m_dontShowAgainSwitch->setFrame(QRectF(left + content - switchSize.width(), y, switchSize.width(), switchSize.height()));
    // The content height ends 24 below the switch. Anything added under the switch must be counted
    // here, or it cannot be scrolled to.
    if (auto *scroll = dynamic_cast<platform::ScrollView *>(view()))
        scroll->setContentSize(QSizeF(width, y + switchSize.height() + 24));
}

void AddCollectionItemHelpViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // Before loadView() the control pointers are null, so there is nothing to colour yet;
    // viewDidLoad() calls this method again.
    if (!isViewLoaded())
        return;
    FVThemeManager &themes = FVThemeManager::sharedManager();
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    for (platform::Button *button : {m_discTitleButton.data(), m_movieButton.data(), m_tvSeriesButton.data(), m_helpButton.data()}) {
        button->setBackgroundColor(themes.colorForKey(ThemeKey::HelpViewButtonBackgroundColor));
        button->setTitleColor(themes.colorForKey(ThemeKey::HelpViewButtonTitleColor));
    }
    m_mainLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    m_dontShowAgainLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    for (platform::ImageView *image : {m_discTypesImageView.data(), m_moviesAndTVTypesImageView.data()})
        image->setTintColor(themes.colorForKey(ThemeKey::HelpViewImageTintColor));
}

// Common end of the three type buttons. The delegate is told before the screen closes, while the
// switch can still be read; without a delegate the screen just closes.
void AddCollectionItemHelpViewController::choose(ProfileType type)
{
    if (m_delegate)
        m_delegate->addCollectionItemHelpViewController(this, type, m_dontShowAgainSwitch->isOn());
    dismiss(true);
}

void AddCollectionItemHelpViewController::helpButtonDidTap()
{
    // The three paragraphs are localized one by one and joined with blank lines, so a translation
    // must exist for each of them separately.
    const QString message = localized("Titles can be added through different profile types, depending on your media. The "
                                      "application separates into three profile type options; Disc Title, Movie and TV Series.")
        + QStringLiteral("\n\n")
        + localized("Disc Titles are specifically DVD, Blu-ray, 4K Ultra HD and legacy HD DVD releases.")
        + QStringLiteral("\n\n")
        + localized("Movie and TV Series are any format not specifically covered by the disc title profile, primarily digital "
                    "copies (which are not part of a disc title release), but also legacy formats such as VHS and LaserDisc, "
                    "or titles you have watched in cinema or on a streaming service.");
    CustomAlertController::makeWithTitle(localized("Help"), message,
                                         QList<AlertAction>{AlertAction{localized("OK"), AlertAction::Style::Default, {}}})
        ->show();
}

void AddCollectionItemHelpViewController::cancelButtonDidPress()
{
    // Closes the whole navigation stack when the screen sits in one, else the screen itself. The
    // delegate hears nothing, so the state of the \"Don't show again\" switch is dropped.
    if (platform::NavigationController *navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

/*
 * Shows a help text in the middle of a nearly opaque overlay, with a closing hint along the
 * bottom. loadView builds the labels, viewDidLoad fills them, and viewDidLayoutSubviews places
 * them for the current size. A tap and the Escape key both end in viewDidTap, which dismisses the
 * overlay. The key command lives from viewDidAppear to viewWillDisappear, and m_keysWindow
 * remembers the window that holds it.
 */
#include "contribution-ui/ContributionHelpViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QtGlobal>

namespace {

constexpr double helpSideMargin = 20;
// The same height is left free at the top, so the text stays centred on the whole screen.
constexpr double helpTapHintHeight = 44;

} // namespace

ContributionHelpViewController::ContributionHelpViewController(QObject *parent) : FVBaseViewController(parent) {}

void ContributionHelpViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    m_mainLabel = new platform::Label(root);
    m_mainLabel->setNumberOfLines(0);
    m_mainLabel->setTextAlignment(Qt::AlignCenter);
    m_tapToCloseLabel = new platform::Label(root);
    m_tapToCloseLabel->setTextAlignment(Qt::AlignCenter);
    // The recognizer sits on the root view, so the tap need not hit the hint itself.
    root->addGestureRecognizer(new platform::TapGestureRecognizer([this](platform::GestureRecognizer *) { viewDidTap(); }));
    setView(root);
}

void ContributionHelpViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_mainLabel->setFont(NamedFonts::labelFont());
    m_mainLabel->setText(m_text.value_or(QString()));
    m_tapToCloseLabel->setFont(NamedFonts::noticeLabelFont());
    m_tapToCloseLabel->setText(platform::localized(QStringLiteral("Tap to close")));
    applicationThemeDidChange();
}

void ContributionHelpViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF area = view()->bounds();
    const double width = qMax(0.0, area.width() - 2 * helpSideMargin);
    const double room = qMax(0.0, area.height() - 2 * helpTapHintHeight);
    // In an area of 320 by 480 the width is 280 and the room 392. A text 100 high then starts at
    // 44 + 146 = 190, with its middle at 240, half the area. A text higher than the room is cut to
    // 392 and starts at 44.
    const double height = qMin(room, m_mainLabel->sizeThatFits(QSizeF(width, 0)).height());
    m_mainLabel->setFrame(QRectF(helpSideMargin, helpTapHintHeight + (room - height) / 2, width, height));
    m_tapToCloseLabel->setFrame(QRectF(0, area.height() - helpTapHintHeight, area.width(), helpTapHintHeight));
}

void ContributionHelpViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString theme = applicationTheme();
    m_mainLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    m_tapToCloseLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor, theme);
    // Lets a little of the screen below show through. The alpha is set on a local copy, so the
    // theme's own colour is unchanged.
    background.setAlphaF(0.95f);
    view()->setBackgroundColor(background);
}

void ContributionHelpViewController::viewDidTap()
{
    dismiss(true);
}

// Escape closes it as a tap does. A key command, since an overlay opened while its screen is
// being pushed lies inside that screen, where the window's own Escape does not look.
void ContributionHelpViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    // Shown while its screen is still being pushed, the overlay is in no window yet.
    m_keysWindow = platform::Window::windowOf(view());
    if (!m_keysWindow)
        m_keysWindow = platform::Window::keyWindow();
    // With no window at all there is no Escape command, and a tap remains the way to close.
    if (m_keysWindow)
        m_keysWindow->addKeyCommand(Qt::Key_Escape, this, [this] { viewDidTap(); });
}

void ContributionHelpViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    // Uses the remembered window, since the one found in viewDidAppear may have been the key
    // window and not the view's own. The command captures this controller, so it must not outlast
    // it.
    if (m_keysWindow)
        m_keysWindow->removeKeyCommands(this);
}

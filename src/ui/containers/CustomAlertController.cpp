/*
 * Shows a themed box with a title, a message, text fields and buttons on a dimming layer over the
 * key window. Showing builds the layer, takes over focus and Return, and lays out the box; a
 * button or key leads to tapped, which closes the alert before running the action's handler.
 * m_alertWindow is that layer and also the sign that the alert is up: disappear clears it, and
 * much of the code returns early without it. Once shown, the alert deletes itself after closing;
 * one that was never shown is left to its maker.
 */
#include "ui/containers/CustomAlertController.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Appearance.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"
#include "ui/theme/ThemeKeys.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

// The width is fixed, which leaves 270 - 2 * 16 = 238 for texts and fields.
constexpr double boxWidth = 270;
constexpr double buttonHeight = 44;
constexpr double fieldHeight = 28;
constexpr double alertMargin = 16;

} // namespace

CustomAlertController::CustomAlertController(const QString &title, const QString &message) : m_message(message)
{
    setTitle(title);
}

CustomAlertController::~CustomAlertController()
{
    qDebug().noquote() << QStringLiteral("CustomAlertController(%1)").arg(title()) << "deinit";
    // Deleting an alert that is still up takes its layer off the window too; after disappear this
    // pointer is already null.
    if (m_alertWindow)
        m_alertWindow->deleteLater();
    if (m_ownWindow)
        m_ownWindow->deleteLater();
}

CustomAlertController *CustomAlertController::makeWithTitle(const QString &title, const QString &message,
                                                            const std::optional<QList<AlertAction>> &actions)
{
    auto *alert = new CustomAlertController(title, message);
    // No list gives a single OK, but an empty list gives no buttons at all. OK has the Cancel
    // style, so cancelByKey finds it.
    if (!actions)
        alert->addAction({platform::localized(QStringLiteral("OK")), AlertAction::Style::Cancel, {}});
    else
        for (const AlertAction &action : *actions)
            alert->addAction(action);
    return alert;
}

void CustomAlertController::addAction(const AlertAction &action)
{
    m_actions.append(action);
    // Before the view is loaded, storing the action is enough, since loadView builds the buttons.
    // Later the whole row is built again.
    if (isViewLoaded())
        buildButtons();
}

platform::TextField *CustomAlertController::addTextField(const std::function<void(platform::TextField *)> &configure)
{
    auto *field = new platform::TextField();
    // Asking for view() loads the box if need be, so a field can be added before the alert is
    // shown.
    view()->addSubview(field);
    field->setBorderStyleRoundedRect(true);
    m_textFields.append(field);
    if (configure)
        configure(field);
    view()->setNeedsLayout();
    return field;
}

QList<platform::TextField *> CustomAlertController::textFields() const
{
    // Fields that have been destroyed are left out, so a position here can be lower than the order
    // of adding suggests.
    QList<platform::TextField *> fields;
    for (const auto &field : m_textFields)
        if (field)
            fields.append(field);
    return fields;
}

platform::Button *CustomAlertController::buttonAtIndex(int index) const
{
    // An index out of range gives null, where at() would assert.
    return m_buttons.value(index);
}

void CustomAlertController::loadView()
{
    auto *box = new platform::View();
    box->setCornerRadius(13);
    box->setClipsToBounds(true);
    box->setObjectName(QStringLiteral("alertBox"));
    // Has to come before buildButtons, which adds its buttons to view().
    setView(box);
    for (platform::Label **label : {&m_titleLabel, &m_messageLabel}) {
        *label = new platform::Label();
        box->addSubview(*label);
        (*label)->setNumberOfLines(0);
        (*label)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    m_titleLabel->setFont(platform::Label::systemFont(17, true));
    m_messageLabel->setFont(platform::Label::systemFont(13));
    buildButtons();
}

void CustomAlertController::buildButtons()
{
    // deleteLater lets a button that is just delivering a tap finish before it goes.
    for (const auto &button : m_buttons)
        if (button)
            button->deleteLater();
    m_buttons.clear();
    for (int i = 0; i < m_actions.size(); ++i) {
        auto *button = new platform::Button(platform::Button::Type::System);
        button->setTitle(m_actions.at(i).title);
        const bool cancel = m_actions.at(i).style == AlertAction::Style::Cancel;
        button->setTitleFont(platform::Label::systemFont(17, cancel));
        // The button knows its action by index alone, so m_buttons and m_actions must keep the
        // same order.
        button->addAction(platform::Control::TouchUpInside, [this, i](platform::Control *) { tapped(i); });
        view()->addSubview(button);
        m_buttons.append(button);
    }
    applyLook();
    view()->setNeedsLayout();
}

void CustomAlertController::applyLook()
{
    if (!isViewLoaded())
        return;
    auto &themes = FVThemeManager::sharedManager();
    // A theme given when showing wins; until then the current theme is used.
    const QString theme = m_theme.isEmpty() ? FVThemeManager::currentTheme() : m_theme;
    // Light or dark look by the theme; buttons keep the white theme's tint in both.
    const QString look = FVThemeManager::userInterfaceStyleForApplicationTheme(theme) == FVThemeManager::UserInterfaceStyle::Light
                             ? FVThemeManager::whiteTheme
                             : FVThemeManager::blackTheme;
    view()->setBackgroundColor(themes.colorForKey(ThemeKey::PopoverControllerBackgroundColor, look));
    // A valid alert tint set in the shared Appearance takes precedence over the theme's.
    const QColor fromAppearance = platform::Appearance::shared().values().alertTintColor;
    const QColor tint = fromAppearance.isValid()
                            ? fromAppearance
                            : themes.colorForKey(ThemeKey::MainTintColor, FVThemeManager::whiteTheme);
    view()->setTintColor(tint);
    for (const auto &button : m_buttons)
        if (button) {
            const bool destructive = m_actions.value(m_buttons.indexOf(button)).style == AlertAction::Style::Destructive;
            button->setTitleColor(destructive ? themes.colorForKey(ThemeKey::MainRedColor, look) : tint);
        }
    // Kept for viewDidLayoutSubviews, which derives the text colour from m_theme and has to arrive
    // at the look chosen here.
    m_theme = theme;
}

// Stacks title, message, fields and buttons downwards, with y as the running edge, and ends by
// using y as the height of the box. Each pass starts again from an unlimited message, so lines cut
// for a low window come back when there is room.
void CustomAlertController::viewDidLayoutSubviews()
{
    platform::View *box = view();
    auto &themes = FVThemeManager::sharedManager();
    const QString look = FVThemeManager::userInterfaceStyleForApplicationTheme(m_theme) == FVThemeManager::UserInterfaceStyle::Light
                             ? FVThemeManager::whiteTheme
                             : FVThemeManager::blackTheme;
    const QColor textColor = themes.colorForKey(ThemeKey::MainTitleColor, look);
    // However long the message, the buttons stay on screen: past the window's height the
    // message keeps as many lines as fit, ending with "…".
    m_messageLabel->setNumberOfLines(0);
    // Zero without a layer, which switches off the shortening below. A window 600 high gives 600 -
    // 2 * 16 = 568.
    const double room = m_alertWindow ? m_alertWindow->bounds().height() - 2 * alertMargin : 0;
    double y = 20;
    // An empty text hides its label and leaves y alone, so no gap remains. Other texts are
    // measured at the box's inner width, with 10000 as a height no text is expected to reach, and
    // move y on by their height plus 4.
    auto placeText = [&](platform::Label *label, const QString &text) {
        label->setText(text);
        label->setTextColor(textColor);
        label->setHidden(text.isEmpty());
        if (text.isEmpty())
            return;
        const QSizeF size = label->sizeThatFits(QSizeF(boxWidth - 2 * alertMargin, 10000));
        label->setFrame(QRectF(alertMargin, y, boxWidth - 2 * alertMargin, size.height()));
        y += size.height() + 4;
    };
    placeText(m_titleLabel, title());
    const double messageTop = y;
    placeText(m_messageLabel, m_message);
    // Must add up to what the steps after the message use: 6 + 28 for each field, the margin, and
    // one row for exactly two buttons or a row for each otherwise. One field and two buttons make
    // 34 + 16 + 44 = 94; three buttons without a field make 16 + 132 = 148.
    const double fixedBelow = 6 * textFields().size() + fieldHeight * textFields().size() + alertMargin
        + buttonHeight * (m_buttons.size() == 2 ? 1 : m_buttons.size());
    if (room > 0 && !m_message.isEmpty() && y + fixedBelow > room) {
        // The 4 is the gap placeText adds after the message. With room 568, no title and two
        // buttons this is 568 - 60 - 20 - 4 = 484, which at a spacing of 16 gives 30 lines. One
        // line is kept even if the result is negative.
        const double available = room - fixedBelow - messageTop - 4;
        int lines = std::max(1, int(std::floor(available / QFontMetricsF(m_messageLabel->font()).lineSpacing())));
        m_messageLabel->setNumberOfLines(lines);
        // Lines as drawn may be taller than the font's spacing.
        while (lines > 1 && m_messageLabel->sizeThatFits(QSizeF(boxWidth - 2 * alertMargin, 10000)).height() > available)
            m_messageLabel->setNumberOfLines(--lines);
        // Goes back to the message's top, or the height of the uncut text would still be counted.
        y = messageTop;
        placeText(m_messageLabel, m_message);
    }
    for (platform::TextField *field : textFields()) {
        y += 6;
        field->setFrame(QRectF(alertMargin, y, boxWidth - 2 * alertMargin, fieldHeight));
        y += fieldHeight;
    }
    y += alertMargin;
    // Exactly two buttons share a row, each 135 wide; any other number is stacked at full width.
    if (m_buttons.size() == 2) {
        m_buttons.at(0)->setFrame(QRectF(0, y, boxWidth / 2, buttonHeight));
        m_buttons.at(1)->setFrame(QRectF(boxWidth / 2, y, boxWidth / 2, buttonHeight));
        y += buttonHeight;
    } else {
        for (const auto &button : m_buttons) {
            button->setFrame(QRectF(0, y, boxWidth, buttonHeight));
            y += buttonHeight;
        }
    }
    if (m_alertWindow) {
        const QRectF area = m_alertWindow->bounds();
        // Rounded down to whole points: in a width of 375, (375 - 270) / 2 = 52.5 becomes 52.
        box->setFrame(QRectF(std::floor((area.width() - boxWidth) / 2), std::floor((area.height() - y) / 2), boxWidth, y));
    }
}

void CustomAlertController::showWithAnimated(bool animated)
{
    showWithAnimated(animated, FVThemeManager::currentTheme());
}

void CustomAlertController::showWithAnimated(bool animated, const QString &theme)
{
    // Showing an alert that is already up does nothing, so there is one layer and one set of keys
    // to undo.
    if (m_alertWindow)
        return;
    m_theme = theme;
    platform::Window *window = platform::Window::keyWindow();
    // With no key window to cover, the alert brings its own, which disappear hides and deletes.
    if (!window) {
        m_ownWindow = new platform::Window();
        m_ownWindow->applyDeviceSize();
        m_ownWindow->makeKeyAndVisible();
        window = m_ownWindow;
    }
    // One level above the topmost layer, so a second alert covers the first.
    double level = platform::Window::LevelAlert;
    if (platform::View *top = window->topOverlay())
        level = qMax(level, window->levelOf(top) + 1.0);
    auto *layer = new platform::View(window->bounds());
    layer->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    layer->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.4f));
    window->addOverlay(layer, level);
    // Set before the layout below, which limits and centres the box just when there is a layer.
    m_alertWindow = layer;
    if (const int onReturn = returnKeyAction(); onReturn >= 0) {
        // Remembered so that disappear takes the keys off this same window, whichever is key by
        // then. The action for Return is fixed now; actions added later don't change it.
        m_keysWindow = window;
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
            window->addKeyCommand(key, this, [this, onReturn] { tapped(onReturn); });
    }
    // Keys go to the alert, not to a field it covers.
    if (QWidget *focus = QApplication::focusWidget(); focus && !layer->isAncestorOf(focus)) {
        // The widget with the focus is looked at as a child of the text field, hence the step to
        // its parent. A field being edited is noted so that disappear can hand editing back.
        auto *field = qobject_cast<platform::TextField *>(focus->parentWidget());
        m_editingBefore = field && field->isEditing() ? field : nullptr;
        layer->setFocus(Qt::OtherFocusReason);
    }
    // From here on closing deletes the alert, so a caller's plain pointer is good just until then.
    m_owned = true;
    // A window that goes away with the alert still up takes the alert along.
    connect(layer, &QObject::destroyed, this, [this] { deleteLater(); });
    layer->addSubview(view());
    // The view may have been loaded earlier under a different theme than the one passed in.
    applyLook();
    beginAppearanceTransition(true, animated);
    view()->setNeedsLayout();
    // Called directly, so the box has its size and place before the layer is shown.
    viewDidLayoutSubviews();
    layer->setHidden(false);
    if (animated) {
        layer->setAlpha(0);
        platform::View::animate(0.2, [layer] { layer->setAlpha(1); });
    }
    endAppearanceTransition();
}

void CustomAlertController::hideWithAnimated(bool)
{
    // Closing is immediate, whatever the caller asks for.
    disappear();
}

// Tells whether the key was used, which is false when the alert isn't up. The first Cancel action
// is tapped, or else a sole action of any style; with Save and Delete alone nothing is tapped, yet
// the key is used.
bool CustomAlertController::cancelByKey()
{
    if (!m_alertWindow)
        return false;
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_actions.at(i).style == AlertAction::Style::Cancel) {
            tapped(i);
            return true;
        }
    if (m_actions.size() == 1)
        tapped(0);
    // An alert still waiting for a choice keeps the key from what lies under it.
    return true;
}

// Gives the index of the action for Return, or -1 to leave the key alone. With a field, Cancel and
// Save give 1, but Cancel, Save and Delete give -1, as two answers compete.
int CustomAlertController::returnKeyAction() const
{
    if (m_actions.size() == 1)
        return 0;
    // A question with a field is answered by typing and Return: its one answer that isn't Cancel.
    if (m_textFields.isEmpty())
        return -1;
    int answer = -1;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).style == AlertAction::Style::Cancel)
            continue;
        if (answer >= 0)
            return -1;
        answer = i;
    }
    return answer;
}

void CustomAlertController::tapped(int index)
{
    // Copied first, so the handler stays intact even if the alert is deleted while it runs.
    // Closing before the call lets a handler show another alert or leave the screen with this one
    // out of the way. An unknown index yields an action without a handler.
    const AlertAction action = m_actions.value(index);
    disappear();
    if (action.handler)
        action.handler(action);
}

void CustomAlertController::disappear()
{
    // Makes a second close, such as hideWithAnimated after a tap, do nothing.
    if (!m_alertWindow)
        return;
    beginAppearanceTransition(false, false);
    // Hidden with the focus in it, Qt would hand the focus on to any field of the screen.
    if (QWidget *focus = QApplication::focusWidget(); focus && (focus == m_alertWindow || m_alertWindow->isAncestorOf(focus)))
        focus->clearFocus();
    if (m_keysWindow)
        m_keysWindow->removeKeyCommands(this);
    m_alertWindow->setHidden(true);
    platform::View *layer = m_alertWindow;
    // Cleared before the layer is taken apart, so a call that comes back here meanwhile finds the
    // alert closed.
    m_alertWindow = nullptr;
    endAppearanceTransition();
    layer->removeFromSuperview();
    layer->deleteLater();
    // Editing resumes only if the field is still on screen and nothing else has taken the focus.
    if (m_editingBefore && m_editingBefore->isVisible() && !QApplication::focusWidget())
        m_editingBefore->becomeFirstResponder();
    if (m_ownWindow) {
        // Hidden at once, because deleteLater waits for the event loop.
        m_ownWindow->setHidden(true);
        m_ownWindow->deleteLater();
    }
    if (m_owned)
        deleteLater();
}

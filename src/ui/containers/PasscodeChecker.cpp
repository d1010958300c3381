#include "ui/containers/PasscodeChecker.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/EventClock.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "ui/services/ImageUtilities.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QFontMetricsF>
#include <QPointer>
#include <cmath>

namespace {

const QString enDash = QString(QChar(0x2013));
// Apart from every key tag.
constexpr int deleteIconTag = 1000;

QColor themeColor(const QString &key, const QString &theme)
{
    return FVThemeManager::sharedManager().colorForKey(key, theme);
}

} // namespace

PasscodeChecker::PasscodeChecker(QObject *parent) : FVBaseViewController(parent)
{
    setPreferredContentSize(QSizeF(320, 416));
}

platform::Button *PasscodeChecker::numPadKey(int tag) const
{
    for (platform::Button *key : m_keys)
        if (key->tag() == tag)
            return key;
    return nullptr;
}

void PasscodeChecker::loadView()
{
    auto *view = new platform::View;
    m_container = new platform::View(view);
    m_centeredContainerView = new platform::View(m_container);
    m_label = new platform::Label(m_centeredContainerView);
    m_label->setTextAlignment(Qt::AlignCenter);
    for (std::size_t i = 0; i < m_digits.size(); ++i) {
        auto *digit = new platform::TextField(m_centeredContainerView);
        digit->setTextAlignment(Qt::AlignCenter);
        digit->setUserInteractionEnabled(false);
        m_digits[i] = digit;
    }
    m_errorBgView = new platform::View(m_centeredContainerView);
    m_errorLabel = new platform::Label(m_errorBgView);
    m_errorLabel->setTextAlignment(Qt::AlignCenter);
    m_hiddenField = new platform::TextField(view);
    m_hiddenField->setKeyboardType(platform::TextField::KeyboardType::NumberPad);
    m_hiddenField->setDelegate(this);
    QPointer<PasscodeChecker> self(this);
    m_hiddenField->addAction(platform::Control::EditingChanged, [self](platform::Control *) {
        if (self)
            self->textFieldDidChanged();
    });
    m_numPadView = new platform::View(view);
    // Keys in view order: 1-9, blank, 0, delete.
    const int tags[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 0, 10};
    for (int tag : tags) {
        auto *key = new platform::Button(platform::Button::Type::Custom, m_numPadView);
        key->setTag(tag);
        if (tag <= 9)
            key->setTitle(QString::number(tag));
        key->addAction(platform::Control::TouchUpInside, [self, key](platform::Control *) {
            if (self)
                self->numPadButtonPressed(key);
        });
        m_keys << key;
    }
    setView(view);
}

void PasscodeChecker::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    for (platform::TextField *digit : m_digits)
        digit->setFont(NamedFonts::passcodeCheckerDigitFont());
    m_label->setFont(NamedFonts::labelFont());
    m_errorLabel->setFont(NamedFonts::labelFont());
    setTitle(platform::localized(QStringLiteral("Parental Controls")));
    QPointer<PasscodeChecker> self(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Cancel,
                                                                        [self](platform::BarButtonItem *) {
                                                                            if (self)
                                                                                self->cancelButtonPressed();
                                                                        },
                                                                        this));
    m_label->setText(platform::localized(enterPrompt));
    m_hiddenField->setHidden(true);
    m_errorBgView->setCornerRadius(10);
    m_errorBgView->setClipsToBounds(true);
    m_errorBgView->setHidden(true);
    if (platform::Device::isPad()) {
        for (platform::Button *key : m_keys) {
            key->setTitleFont(platform::Label::systemFont(23));
            if (key->tag() == 10) {
                auto *icon = new platform::ImageView(platform::Image::named(QStringLiteral("DeleteCharIcon")), key);
                icon->setTag(deleteIconTag);
                icon->setUserInteractionEnabled(false);
            }
        }
    } else {
        m_numPadView->setHidden(true);
        // Invisible rather than hidden: a hidden field never gets the keyboard's keys here.
        m_hiddenField->setAlpha(0);
        m_hiddenField->setHidden(false);
        m_hiddenField->becomeFirstResponder();
    }
    applicationThemeDidChange();
}

void PasscodeChecker::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    // Focus can only go to a field that is on screen.
    if (!platform::Device::isPad()) {
        m_hiddenField->resignFirstResponder();
        m_hiddenField->becomeFirstResponder();
        return;
    }
    // The tablet's keypad takes no focus: the keyboard's digits and Backspace press its keys.
    m_keysWindow = platform::Window::windowOf(view());
    if (!m_keysWindow)
        return;
    QPointer<PasscodeChecker> self(this);
    for (int digit = 0; digit <= 10; ++digit) {
        const int key = digit == 10 ? int(Qt::Key_Backspace) : int(Qt::Key_0) + digit;
        m_keysWindow->addKeyCommand(key, this, [self, digit] {
            if (self)
                self->numPadButtonPressed(self->numPadKey(digit));
        });
    }
}

void PasscodeChecker::viewWillDisappear(bool animated)
{
    if (m_keysWindow)
        m_keysWindow->removeKeyCommands(this);
    m_keysWindow = nullptr;
    FVBaseViewController::viewWillDisappear(animated);
}

void PasscodeChecker::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const bool pad = platform::Device::isPad();
    const double keypadHeight = pad ? qMin(216.0, bounds.height() * 0.5) : 0;
    m_numPadView->setFrame(QRectF(0, bounds.height() - keypadHeight, bounds.width(), keypadHeight));
    const double top = pad ? 0 : 0;
    m_container->setFrame(QRectF(0, top, bounds.width(), bounds.height() - keypadHeight));
    const double width = qMin(320.0, bounds.width());
    m_centeredContainerView->setFrame(QRectF((bounds.width() - width) / 2, 40, width, 170));
    m_label->setFrame(QRectF(0, 0, width, 30));
    const double box = 50;
    const double gap = 14;
    const double left = (width - 4 * box - 3 * gap) / 2;
    for (std::size_t i = 0; i < m_digits.size(); ++i)
        m_digits[i]->setFrame(QRectF(left + double(i) * (box + gap), 44, box, 50));
    QRectF plate = m_errorBgView->frame();
    plate.setY(112);
    plate.setHeight(30);
    m_errorBgView->setFrame(plate);
    m_errorLabel->setFrame(QRectF(QPointF(), plate.size()));
    m_hiddenField->setFrame(QRectF(0, 0, 1, 1));
    if (pad)
        layoutNumPad();
}

void PasscodeChecker::layoutNumPad()
{
    const double p = 1.0 / platform::Device::scale();
    const QSizeF size = m_numPadView->bounds().size();
    const double w = (size.width() - 2 * p) / 3;
    const double h = (size.height() - 3 * p) / 4;
    for (int i = 0; i < m_keys.size(); ++i) {
        const int column = i % 3;
        const int row = i / 3;
        platform::Button *key = m_keys.at(i);
        key->setFrame(QRectF(column * (w + p), row * (h + p), w, h));
        if (auto *icon = dynamic_cast<platform::ImageView *>(key->viewWithTag(deleteIconTag))) {
            const QSizeF iconSize = icon->image().size();
            icon->setFrame(QRectF(std::floor((w - iconSize.width()) / 2), std::floor((h - iconSize.height()) / 2),
                                  iconSize.width(), iconSize.height()));
        }
    }
}

platform::Image PasscodeChecker::numPadButtonImage(bool first)
{
    platform::Image &image = first ? m_firstNumPadButtonBackgroundImage : m_secondNumPadButtonBackgroundImage;
    if (image.isNull())
        image = ImageUtilities::backgroundOnePixelImage(themeColor(
            first ? QStringLiteral("kFVPasscodeCheckerNumPadButtonFirstBackgroundColor")
                  : QStringLiteral("kFVPasscodeCheckerNumPadButtonSecondBackgroundColor"),
            applicationTheme()));
    return image;
}

void PasscodeChecker::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const QString theme = applicationTheme();
    const QColor background = themeColor(QStringLiteral("kFVPasscodeCheckerBackgroundColor"), theme);
    view()->setBackgroundColor(background);
    m_container->setBackgroundColor(background);
    m_numPadView->setBackgroundColor(themeColor(QStringLiteral("kFVPasscodeCheckerNumPadBackgroundColor"), theme));
    const QColor title = themeColor(ThemeKey::MainTitleColor, theme);
    m_label->setTextColor(title);
    m_errorLabel->setTextColor(Qt::white);
    m_errorBgView->setBackgroundColor(themeColor(ThemeKey::MainRedColor, theme));
    m_firstNumPadButtonBackgroundImage = {};
    m_secondNumPadButtonBackgroundImage = {};
    if (platform::Device::isPad()) {
        // White titles need the dark keys of the dark theme; on light keys they would vanish.
        const QColor keyBackground = themeColor(QStringLiteral("kFVPasscodeCheckerNumPadButtonFirstBackgroundColor"), theme);
        QColor keyTitle = keyBackground.isValid() && keyBackground.lightnessF() > 0.6 ? title : QColor(Qt::white);
        keyTitle.setAlphaF(0.8);
        for (platform::Button *key : m_keys) {
            key->setTitleColor(keyTitle);
            const bool digit = key->tag() <= 9;
            key->setBackgroundImage(numPadButtonImage(digit), platform::Button::Normal);
            key->setBackgroundImage(numPadButtonImage(!digit), platform::Button::Highlighted);
        }
    }
    for (platform::TextField *digit : m_digits) {
        digit->setTextColor(title);
        digit->setPlaceholder(enDash);
        digit->setPlaceholderColor(title);
    }
}

void PasscodeChecker::numPadButtonPressed(platform::Button *key)
{
    const int tag = key ? key->tag() : 11;
    if (tag == 11)
        return;
    QString text = m_hiddenField->text();
    if (tag == 10) {
        if (text.isEmpty())
            return;
        text.chop(1);
    } else {
        if (text.size() >= 4)
            return;
        text += QString::number(tag);
    }
    m_hiddenField->setText(text);
    textFieldDidChanged();
}

bool PasscodeChecker::textFieldShouldChangeCharacters(platform::TextField *, int, int, const QString &replacement)
{
    return replacement.size() <= 4;
}

void PasscodeChecker::textFieldDidChanged()
{
    updateUI();
    if (m_hiddenField->text().size() > 3) {
        QPointer<PasscodeChecker> self(this);
        platform::EventClock::singleShot(codeEnteredDelayMs, this, [self] {
            if (self)
                self->codeEntred();
        });
    }
}

void PasscodeChecker::updateUI()
{
    const qsizetype entered = m_hiddenField->text().size();
    for (std::size_t i = 0; i < m_digits.size(); ++i)
        m_digits[i]->setText(qsizetype(i) < entered ? QStringLiteral("*") : QString());
}

void PasscodeChecker::codeEntred()
{
    const QString code = m_hiddenField->text();
    // A second timer of the same entry finds the field already emptied.
    if (code.isEmpty())
        return;
    m_hiddenField->setText({});
    if (!m_hiddenField->isFirstResponder())
        textFieldDidChanged();
    showError(std::nullopt);
    bool success = false;
    if (m_isSettingNewCode) {
        if (!m_codeToVerify) {
            m_codeToVerify = code;
            performTransition();
            updateUI();
            m_label->setText(platform::localized(reenterPrompt));
            return;
        }
        if (*m_codeToVerify == code) {
            VOVovazuduZeridav::sharedManager().parental().setParentalPincode(code);
            success = true;
        } else {
            performTransition();
            updateUI();
            m_label->setText(platform::localized(enterPrompt));
            showError(platform::localized(tryAgain));
            m_codeToVerify.reset();
            return;
        }
    } else {
        if (VOVovazuduZeridav::sharedManager().parental().parentalPincodeMatches(code)) {
            success = true;
        } else {
            performTransition();
            updateUI();
            showError(platform::localized(wrongPasscode));
            return;
        }
    }
    if (success)
        if (const auto delegate = m_delegate.lock())
            delegate->pinCodeCheckerDidSuccesss(this);
}

void PasscodeChecker::cancelButtonPressed()
{
    if (const auto delegate = m_delegate.lock())
        delegate->pinCodeCheckerDidCancel(this);
}

void PasscodeChecker::showError(const std::optional<QString> &text)
{
    if (!text) {
        m_errorBgView->setHidden(true);
        return;
    }
    m_errorBgView->setHidden(false);
    m_errorLabel->setText(*text);
    const double textWidth = std::ceil(QFontMetricsF(m_errorLabel->font()).horizontalAdvance(*text));
    QRectF plate = m_errorBgView->frame();
    plate.setWidth(textWidth + 20);
    plate.moveLeft(std::floor((m_centeredContainerView->bounds().width() - plate.width()) / 2));
    m_errorBgView->setFrame(plate);
    m_errorLabel->setFrame(QRectF(QPointF(), plate.size()));
}

void PasscodeChecker::performTransition()
{
    // The prompt, boxes and error slide in from the right as one.
    platform::View *content = m_centeredContainerView;
    const QRectF frame = content->frame();
    platform::View::performWithoutAnimation([content, frame] { content->setFrame(frame.translated(frame.width(), 0)); });
    platform::View::animate(0.3, 0, platform::View::AnimationCurve::EaseInOut, [content, frame] { content->setFrame(frame); });
}

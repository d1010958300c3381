/*
 * Declares the controller behind the passcode pad and the interface through which a listener hears
 * how it went. The caller picks the mode with a flag and attaches a delegate; keypad presses and
 * text edits then come in through separate entry points. The view pointers start null and the
 * accessors hand them out as they are, so callers must allow for null until the views exist.
 */
#pragma once

#include "platform/views/Image.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class PasscodeChecker;

namespace platform {
class Window;
class Button;
class Label;
class View;
} // namespace platform

// Both callbacks have empty bodies, so an implementer overrides just the outcome it cares about.
// Each passes the checker, which lets one delegate serve several of them.
class PinCodeCheckDelegate {
public:
    virtual ~PinCodeCheckDelegate() = default;
    virtual void pinCodeCheckerDidSuccesss(PasscodeChecker *) {}
    virtual void pinCodeCheckerDidCancel(PasscodeChecker *) {}
};

// The four-digit passcode pad of the parental lock: verifies the stored passcode, or sets a new
// one entered twice. Phones type into a hidden field with the system keyboard; tablets use the
// twelve-key keypad (keys told apart by tag: 0-9 digits, 10 delete, 11 blank).
class PasscodeChecker : public FVBaseViewController, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString enterPrompt = QStringLiteral("Enter a passcode");
    static inline const QString reenterPrompt = QStringLiteral("Re-enter your passcode");
    static inline const QString wrongPasscode = QStringLiteral("Wrong passcode");
    static inline const QString tryAgain = QStringLiteral("Try again");
    static constexpr int codeEnteredDelayMs = 300;

    explicit PasscodeChecker(QObject *parent = nullptr);

    bool isSettingNewCode() const { return m_isSettingNewCode; }
    // Stores the flag and nothing more; the screen is not refreshed from here.
    void setIsSettingNewCode(bool setting) { m_isSettingNewCode = setting; }
    std::weak_ptr<PinCodeCheckDelegate> delegate() const { return m_delegate; }
    // The reference is weak: the checker does not keep its delegate alive, so whoever sets it must
    // hold a shared_ptr elsewhere, or the pointer expires.
    void setDelegate(std::weak_ptr<PinCodeCheckDelegate> delegate) { m_delegate = std::move(delegate); }

    void numPadButtonPressed(platform::Button *key);
    void textFieldDidChanged();
    bool textFieldShouldChangeCharacters(platform::TextField *field, int position, int length,
                                         const QString &replacement) override;
    void codeEntred();
    void cancelButtonPressed();
    void showError(const std::optional<QString> &text);
    void updateUI();
    void performTransition();
    void applicationThemeDidChange() override;

    platform::Label *label() const { return m_label; }
    platform::Label *errorLabel() const { return m_errorLabel; }
    platform::View *errorBgView() const { return m_errorBgView; }
    platform::View *numPadView() const { return m_numPadView; }
    platform::TextField *hiddenField() const { return m_hiddenField; }
    // Valid indexes are 0 to 3: std::array::at throws std::out_of_range for 4, and for -1 too,
    // since that converts to a huge unsigned value.
    platform::TextField *pinDigit(int index) const { return m_digits.at(index); }
    platform::Button *numPadKey(int tag) const;
    std::optional<QString> codeToVerify() const { return m_codeToVerify; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    platform::Image numPadButtonImage(bool first);
    void layoutNumPad();

    bool m_isSettingNewCode = false;
    std::weak_ptr<PinCodeCheckDelegate> m_delegate;
    // Being optional, it can tell having no code from having an empty one.
    std::optional<QString> m_codeToVerify;
    std::array<platform::TextField *, 4> m_digits{};
    platform::TextField *m_hiddenField = nullptr;
    platform::Label *m_label = nullptr;
    platform::Label *m_errorLabel = nullptr;
    platform::View *m_errorBgView = nullptr;
    platform::View *m_container = nullptr;
    platform::View *m_centeredContainerView = nullptr;
    platform::View *m_numPadView = nullptr;
    QList<platform::Button *> m_keys;
    // The tablet's keypad hears the keyboard's digits through this window.
    QPointer<platform::Window> m_keysWindow;
    platform::Image m_firstNumPadButtonBackgroundImage;
    platform::Image m_secondNumPadButtonBackgroundImage;
};

#pragma once

#include "platform/views/TextField.h"
#include "platform/views/TextView.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <functional>

class FVBaseNavigationController;

// A small popover for one text value (the tablet's way), inside its own navigation
// controller. Done, and Return in the one-line form, report the text with the caller's key;
// closing is the caller's.
class PopoverWithTextFieldContainerViewController : public FVBaseViewController, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    using Callback = std::function<void(const QString &text, const QString &key)>;

    static constexpr QSizeF oneLineSize{320, 70};
    static constexpr QSizeF multilineSize{320, 200};

    // Builds the controller's view at its popover size and returns the navigation controller
    // around it, set up as a popover; the controller is its top view controller.
    static FVBaseNavigationController *makeForPopoverWithMultiline(bool multiline, Callback callback);

    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    bool isMultiline() const { return m_isMultiline; }
    bool isNumeric() const { return m_isNumeric; }
    // Digits only in the one-line field.
    void setIsNumeric(bool numeric) { m_isNumeric = numeric; }
    QString text() const;
    void setText(const QString &text);
    platform::TextField *textField() const { return m_textField; }
    platform::TextView *textView() const { return m_textView; }

    void donePressed();

    bool textFieldShouldChangeCharacters(platform::TextField *, int start, int length,
                                         const QString &replacement) override;
    bool textFieldShouldReturn(platform::TextField *) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    PopoverWithTextFieldContainerViewController(bool multiline, Callback callback);

    Callback m_callback;
    QString m_key;
    bool m_isMultiline;
    bool m_isNumeric = false;
    QPointer<platform::TextField> m_textField;
    QPointer<platform::TextView> m_textView;
};

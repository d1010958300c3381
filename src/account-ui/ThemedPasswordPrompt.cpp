/*
 * Asks for an account's password in an alert and shows or removes a progress view over the key
 * window. The typed texts live in a small shared object: the fields write into it at each edit,
 * and the three buttons read from it when pressed. That way an answer needs no access to the
 * fields themselves.
 */
#include "account-ui/ThemedPasswordPrompt.h"

#include "platform/views/TextField.h"
#include "platform/views/Window.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/ProgressView.h"

#include <QPointer>
#include <memory>

namespace {

// The texts of the two fields as last typed; the fields may be gone when an action runs.
struct Entered {
    QString username;
    QString password;
};

// The member pointer selects which text this field writes to. The handler holds a share of the
// object, which keeps it alive as long as the field can report edits.
void follow(platform::TextField *field, const std::shared_ptr<Entered> &entered, QString Entered::*text)
{
    field->addAction(platform::Control::EditingChanged, [entered, text](platform::Control *control) {
        (*entered).*text = static_cast<platform::TextField *>(control)->text();
    });
}

} // namespace

void ThemedPasswordPrompt::showPrompt(const Prompt &prompt, Answer answer)
{
    auto entered = std::make_shared<Entered>();
    // Filled in beforehand because the name field is disabled, so no typing would ever supply the
    // name.
    entered->username = prompt.username;
    // Makes the handler for one button. It captures the shared pointer and not the texts, so it
    // sees what was typed after the alert opened. Cancel and the lost account button pass on the
    // texts too.
    const auto reply = [entered, answer](Action action) {
        return [entered, answer, action](const AlertAction &) {
            if (answer)
                answer(action, entered->username, entered->password);
        };
    };
    CustomAlertController *alert = CustomAlertController::makeWithTitle(prompt.title, prompt.message, QList<AlertAction>{});
    alert->addAction({prompt.cancelTitle, AlertAction::Style::Cancel, reply(Action::Cancel)});
    alert->addAction({prompt.okTitle, AlertAction::Style::Default, reply(Action::OK)});
    alert->addAction({prompt.lostAccountTitle, AlertAction::Style::Default, reply(Action::LostAccount)});
    // This lambda and the next one capture by reference, so they must run before showPrompt
    // returns; follow stores its own copy of the shared pointer.
    alert->addTextField([&](platform::TextField *field) {
        field->setText(prompt.username);
        field->setEnabled(false);
        follow(field, entered, &Entered::username);
    });
    alert->addTextField([&](platform::TextField *field) {
        field->setSecureTextEntry(true);
        field->setPlaceholder(prompt.passwordPlaceholder);
        follow(field, entered, &Entered::password);
    });
    alert->show();
}

// Without a key window nothing is shown. The tag is what removeProgress later uses to find the
// view.
void ThemedPasswordPrompt::showProgress(const QString &text)
{
    if (platform::Window *window = platform::Window::keyWindow())
        ProgressView::showInView(window, text, progressTag);
}

void ThemedPasswordPrompt::removeProgress()
{
    if (platform::Window *window = platform::Window::keyWindow())
        ProgressView::removeFromView(window, progressTag);
}

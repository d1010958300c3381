/*
 * Gives the title form tests a signed-in fake account, a fixed locale, a fresh theme and a
 * prepared image picker, and puts the process-wide settings back afterwards. A test creates a
 * ScreenHarness, calls open() to push the form, and then drives rows by their tag through
 * typeInto() and clear(). Because the form takes its defaults from the locale and the database, a
 * test has to arrange those before it calls open().
 */
#pragma once

#include "PreparedImagePicker.h"
#include "ScreenHarness.h"
#include "sync/SyncFixture.h"

#include "adding/CreateTitle.h"
#include "adding/CreateTitleCell.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Appearance.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "ui/theme/FVThemeManager.h"

#include <QLineEdit>
#include <QLocale>

namespace filvano::test {

// The title form on a signed-in, synchronised account of the fake service, in a Danish
// English locale (its region names the country "Denmark"), pushed on a navigation stack.
class CreateTitleFormTest : public SyncTest {
protected:
    // The base class comes first because the settings and the account are needed below. The locale
    // and theme are in place before a test can build a form.
    void SetUp() override
    {
        SyncTest::SetUp();
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Denmark));
        FVThemeManager::resetSharedManager();
        FVThemeManager::sharedManager().setupAppearance();
        picker = std::make_shared<PreparedImagePicker>();
        platform::ImagePicker::install(picker);
        // The one-time notice has its own test.
        noticeSeen(true);
    }
    // Queued main-queue work is run first, while the picker, theme, locale and account are still
    // installed. The base class goes last.
    void TearDown() override
    {
        platform::EventSimulator::drainMainQueue();
        platform::Appearance::shared().reset();
        FVThemeManager::resetSharedManager();
        platform::ImagePicker::install(nullptr);
        QLocale::setDefault(m_previousLocale);
        SyncTest::TearDown();
    }

    // Unseen is stored as an invalid QVariant rather than false, which puts the key back to having
    // no value.
    static void noticeSeen(bool seen)
    {
        settings().defs().setValue(CreateTitle::createTitleAlertKey, seen ? QVariant(true) : QVariant());
    }

    // The form pushed above a plain root screen.
    CreateTitle *open(ScreenHarness &harness, const std::shared_ptr<DiscItem> &title = {})
    {
        auto *form = new CreateTitle(title);
        auto *navigation = new platform::NavigationController(new platform::ViewController());
        harness.show(navigation);
        // Pushed without animation and then settled, so the caller gets a form that is already on
        // screen and whose cells can be looked up.
        navigation->pushViewController(form, false);
        harness.settle();
        return form;
    }

    // A tag's row is its position in CreateTitle::keys(), in section 0. A tag that is not in the
    // list gives -1.
    static int rowOf(const QString &tag) { return int(CreateTitle::keys().indexOf(tag)); }
    // Null when the row has no CreateTitleCell. fieldOf() dereferences the result unchecked, so
    // pass it only tags that have such a row.
    static CreateTitleCell *cellOf(CreateTitle *form, const QString &tag)
    {
        return qobject_cast<CreateTitleCell *>(ScreenHarness::cellAt(form->tableView(), 0, rowOf(tag)));
    }
    static platform::TextField *fieldOf(CreateTitle *form, const QString &tag) { return cellOf(form, tag)->textField(); }
    static bool submitEnabled(CreateTitle *form) { return form->submitButton()->isEnabled(); }

    // Types into a row's field and ends editing, as the user does.
    void typeInto(ScreenHarness &harness, CreateTitle *form, const QString &tag, const QString &text)
    {
        // Ending the edit matters: limits such as the disc maximum are checked by tests after this
        // point. The field is not emptied first, so a row with a default needs clear() before new
        // text is typed.
        platform::TextField *field = fieldOf(form, tag);
        field->becomeFirstResponder();
        harness.type(field->editor(), text);
        field->resignFirstResponder();
        harness.settle();
    }
    void clear(ScreenHarness &harness, CreateTitle *form, const QString &tag)
    {
        // Emptied within an editing session, so the form sees the same start and end of editing as
        // when a user deletes the text.
        platform::TextField *field = fieldOf(form, tag);
        field->becomeFirstResponder();
        field->clear();
        field->resignFirstResponder();
        harness.settle();
    }
    // Taps the button of the topmost overlay titled `title`; false when there is none.
    static bool tapOverlayButtonTitled(ScreenHarness &harness, const QString &title)
    {
        platform::View *overlay = harness.window().topOverlay();
        if (!overlay)
            return false;
        // The title has to match exactly. The function returns straight after the tap, because the
        // tap may close the overlay and take the remaining buttons in the list with it.
        for (platform::Button *button : overlay->findChildren<platform::Button *>())
            if (button->currentTitle() == title) {
                harness.tap(button);
                harness.settle();
                return true;
            }
        return false;
    }

    // The same object is installed as the platform's picker, so a test can set the image or camera
    // here and read back which sources were asked for.
    std::shared_ptr<PreparedImagePicker> picker;

private:
    QLocale m_previousLocale;
};

} // namespace filvano::test

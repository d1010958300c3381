/*
 * Hosts alerts in a key window of its own so that a test can read and answer them. Reading and
 * tapping start from the same lookup, which takes the first child view of the window's top overlay
 * as the current alert. Closing everything alternates the two until no alert is left, and the
 * destructor does this before it lets the window go.
 */
#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace filvano::test {

// A key window that the synchroniser's alerts appear in, and what the topmost one shows.
class AlertWindow {
public:
    struct Shown {
        QString title;
        QString message;
        QStringList buttons;
    };

    AlertWindow()
    {
        // This switch is shared by all views, and the destructor sets it to true whatever it was
        // before.
        platform::View::setAnimationsEnabled(false);
        m_window = std::make_unique<platform::Window>();
        m_window->setRootViewController(new platform::ViewController);
        m_window->makeKeyAndVisible();
    }
    ~AlertWindow()
    {
        // Must come before the reset, because the lookup goes through m_window.
        dismissAll();
        m_window.reset();
        platform::View::setAnimationsEnabled(true);
    }

    std::optional<Shown> top() const
    {
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        platform::View *box = alertBox();
        if (!box)
            return std::nullopt;
        Shown shown;
        const auto labels = box->findChildren<platform::Label *>(Qt::FindDirectChildrenOnly);
        // Labels are told apart by position only. With fewer than two, title and message stay
        // empty, but the buttons are still read.
        if (labels.size() >= 2) {
            shown.title = labels.at(0)->text();
            shown.message = labels.at(1)->text();
        }
        for (platform::Button *button : buttons(box))
            shown.buttons << button->titleForState(platform::Button::Normal);
        return shown;
    }

    // Taps the button of that title on the topmost alert; false when there is none.
    bool tap(const QString &title)
    {
        // Unlike top(), this looks without draining the main queue first, so an alert still queued
        // there is not found.
        platform::View *box = alertBox();
        if (!box)
            return false;
        for (platform::Button *button : buttons(box)) {
            if (button->titleForState(platform::Button::Normal) == title) {
                platform::EventSimulator::tapCenter(button);
                platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
                return true;
            }
        }
        return false;
    }

    // Closes every alert on screen, answering each with its first (cancel) button; gives their titles.
    QStringList dismissAll()
    {
        QStringList titles;
        while (const auto shown = top()) {
            // Recorded before the tap, so an alert without buttons, which ends the loop, is still
            // in the result.
            titles << shown->title;
            if (shown->buttons.isEmpty() || !tap(shown->buttons.first()))
                break;
        }
        return titles;
    }

private:
    platform::View *alertBox() const
    {
        platform::View *layer = m_window->topOverlay();
        if (!layer)
            return nullptr;
        const auto boxes = layer->findChildren<platform::View *>(Qt::FindDirectChildrenOnly);
        return boxes.isEmpty() ? nullptr : boxes.first();
    }

    // Leaves hidden buttons out, so top() lists just those that tap() can match.
    static QList<platform::Button *> buttons(platform::View *box)
    {
        QList<platform::Button *> shown;
        for (platform::Button *button : box->findChildren<platform::Button *>(Qt::FindDirectChildrenOnly))
            if (!button->isHidden())
                shown << button;
        return shown;
    }

    std::unique_ptr<platform::Window> m_window;
};

} // namespace filvano::test

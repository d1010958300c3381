#pragma once

#include "ui/containers/DropdownMenuViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>

namespace platform {
class BarButtonItem;
class ViewController;
} // namespace platform

// The persons screen's drop-down menu of the credit kind and the title kind a person is listed
// by: a popover at the filter button on tablets, a menu over the screen on phones, each row
// opening a chooser whose choice is stored in the persons settings.
class PersonsFilterMenu : public QObject, public DropdownMenuViewControllerDelegate {
    Q_OBJECT
public:
    // What the menu asks of the persons screen.
    struct Host {
        // The menu and its choosers show over it.
        platform::ViewController *screen = nullptr;
        // The tablet's popover points at it.
        std::function<platform::BarButtonItem *()> filterButton;
        // A kind was chosen and stored: the list loads again.
        std::function<void()> filterChanged;
    };

    explicit PersonsFilterMenu(Host host);
    ~PersonsFilterMenu() override;

    DropdownMenuViewController *dropdownMenuViewController() const { return m_dropdownMenuViewController; }
    // Opens the menu, or on phones closes it when shown.
    void actionButtonDidPress();
    // Phones: the menu closes when the search bar opens.
    void closeIfShown();
    void menuRowSelected(const QString &row) override;

private:
    void pickChoice(bool personType, const QVariantList &chosen);
    void closeMenuAfterChoice();

    Host m_host;
    QPointer<DropdownMenuViewController> m_dropdownMenuViewController;
};

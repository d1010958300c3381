#pragma once

#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QString>

// A storyboard is a name in the screen registry; screens are made from it by identifier.
// Nothing is cached: each accessor answers a new value.
class Storyboard {
public:
    explicit Storyboard(const QString &name) : m_name(name) {}

    static Storyboard main() { return Storyboard(QStringLiteral("Main")); }
    // "Main_Storyboard_iPad" on the tablet, "Main_Storyboard_iPhone" otherwise.
    static Storyboard mainForDevice();
    static Storyboard contribution() { return Storyboard(QStringLiteral("Contribution_Storyboard")); }

    QString name() const { return m_name; }

    // The controller made for the identifier; an unknown identifier or a controller of
    // another class is a registration that does not match the code and stops the program.
    template <typename T>
    T *instantiateViewController(const QString &identifier) const
    {
        platform::ViewController *made = platform::Registry::shared().makeController(identifier, m_name);
        if (auto *typed = dynamic_cast<T *>(made))
            return typed;
        delete made;
        failInstantiation(identifier);
        return nullptr;
    }

private:
    [[noreturn]] static void failInstantiation(const QString &identifier);

    QString m_name;
};

#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

class QObject;

namespace platform {

class ViewController;

// One named change from a source screen to a destination. The plain segue pushes the
// destination on the source's navigation stack, or presents it when there is none; custom
// kinds override perform.
class StoryboardSegue {
public:
    StoryboardSegue(const QString &identifier, ViewController *source, ViewController *destination);
    virtual ~StoryboardSegue() = default;
    QString identifier() const { return m_identifier; }
    ViewController *sourceViewController() const { return m_source; }
    ViewController *destinationViewController() const { return m_destination; }
    virtual void perform();

private:
    QString m_identifier;
    QPointer<ViewController> m_source;
    QPointer<ViewController> m_destination;
};

// Goes back to an earlier screen: pops to it when it is on the source's navigation stack,
// else dismisses what it presented.
class UnwindSegue : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override;
};

// A screen that leads on by named segues. Each identifier is registered with the maker of its
// destination and, for custom kinds, of the segue itself.
class SegueSource {
public:
    using DestinationFactory = std::function<ViewController *()>;
    using SegueFactory = std::function<StoryboardSegue *(const QString &identifier, ViewController *source,
                                                         ViewController *destination)>;
    virtual ~SegueSource() = default;

    void registerSegue(const QString &identifier, DestinationFactory destination, SegueFactory segue = {});
    bool hasSegue(const QString &identifier) const { return m_segues.contains(identifier); }
    // Makes the destination, lets prepareForSegue set it up, then performs. False for an unknown
    // identifier (logged) or when shouldPerformSegue refuses.
    bool performSegue(const QString &identifier, QObject *sender);
    // Finds the nearest earlier screen that accepts `action`, tells it, and goes back to it.
    bool performUnwindSegue(const QString &action, QObject *sender);

    virtual bool shouldPerformSegue(const QString & /*identifier*/, QObject * /*sender*/) { return true; }
    virtual void prepareForSegue(StoryboardSegue * /*segue*/, QObject * /*sender*/) {}
    // Unwinding: whether this screen is where `action` leads back to, and what it does there.
    virtual bool canPerformUnwindSegueAction(const QString & /*action*/, ViewController * /*from*/,
                                             QObject * /*sender*/)
    {
        return false;
    }
    virtual void unwindForSegue(StoryboardSegue * /*segue*/) {}

private:
    struct Entry {
        DestinationFactory destination;
        SegueFactory segue;
    };
    QHash<QString, Entry> m_segues;
};

} // namespace platform

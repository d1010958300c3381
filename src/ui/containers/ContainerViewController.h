#pragma once

#include "platform/views/StoryboardSegue.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <QStringList>

class ContainerViewController;

class ContainerViewControllerDelegate {
public:
    virtual ~ContainerViewControllerDelegate() = default;
    virtual void containerViewControllerWillSelectViewController(ContainerViewController *, platform::ViewController *) {}
    virtual void containerViewControllerDidSelectViewController(ContainerViewController *, platform::ViewController *) {}
};

// Shows one of several child screens, each reached by a segue, and cross-fades to the next one
// on request. Only one switch runs at a time.
class ContainerViewController : public FVBaseViewController, public platform::SegueSource {
    Q_OBJECT
public:
    static constexpr double transitionDuration = 0.3;

    explicit ContainerViewController(QObject *parent = nullptr);

    QStringList controllersIdentifiers() const { return m_identifiers; }
    void setControllersIdentifiers(const QStringList &identifiers) { m_identifiers = identifiers; }
    // A child for an identifier, made when the container switches to it; the segue is empty,
    // the container places the child itself.
    void registerChild(const QString &identifier, DestinationFactory factory);
    int currentControllerIndex() const { return m_currentIndex; }
    void setCurrentControllerIndex(int index) { m_currentIndex = index; }
    platform::ViewController *currentViewController() const { return m_current; }
    void setCurrentViewController(platform::ViewController *controller);
    bool transitionInProgress() const { return m_transitionInProgress; }
    ContainerViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContainerViewControllerDelegate *delegate) { m_delegate = delegate; }

    void selectNextViewController();
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;

protected:
    void viewDidLoad() override;

private:
    QStringList m_identifiers;
    int m_currentIndex = 0;
    QPointer<platform::ViewController> m_current;
    bool m_transitionInProgress = false;
    ContainerViewControllerDelegate *m_delegate = nullptr;
};

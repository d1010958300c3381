#pragma once

#include "platform/views/CollectionView.h"
#include "platform/views/ViewController.h"
#include "ui/theme/ThemeObserver.h"

namespace platform {
class CollectionViewLayout;
}

// Themed collection screen: its view is a collection view with the given layout (a flow
// layout when none). Always in the current theme; the base colours nothing itself.
class FVBaseCollectionViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit FVBaseCollectionViewController(platform::CollectionViewLayout *layout = nullptr, QObject *parent = nullptr);

    platform::CollectionView *collectionView();

    bool shouldComputePreferredContentSize() const { return m_computeSize; }
    void setShouldComputePreferredContentSize(bool compute) { m_computeSize = compute; }
    // On the tablet with computing on: width 320 when none is set, the present content height.
    QSizeF preferredContentSize() override;

    virtual void applicationThemeDidChange() {}

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    platform::CollectionViewLayout *m_layout;
    bool m_computeSize = false;
    ThemeObserver m_themeObserver;
};

#pragma once

#include "model/CollectionItem.h"
#include "ui/FVBaseViewController.h"

#include <QPointer>

namespace platform {
class Label;
class NavigationController;
} // namespace platform

// The title details screen as the collection screens reach it: made by one factory, given the
// record to show. Its content comes with the details screen itself; until then it names the title.
class FVCollectionItemDetailsViewController : public FVBaseViewController {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVCollectionItemDetailsViewControllerStoryboardIdentifier");

    static FVCollectionItemDetailsViewController *makeCollectionItemDetailsViewController();

    CollectionItemPtr itemObj() const { return m_itemObj; }
    // A different record, once the view is loaded, replaces what the screen shows.
    void setItemObj(const CollectionItemPtr &item);
    platform::NavigationController *customNavigationController() const { return m_customNavigationController; }
    void setCustomNavigationController(platform::NavigationController *controller) { m_customNavigationController = controller; }
    bool embededMode() const { return m_embededMode; }
    void setEmbededMode(bool embeded) { m_embededMode = embeded; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void applicationThemeDidChange() override;

private:
    void showItem();

    CollectionItemPtr m_itemObj;
    QPointer<platform::NavigationController> m_customNavigationController;
    bool m_embededMode = false;
    platform::Label *m_titleLabel = nullptr;
};

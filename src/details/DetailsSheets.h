#pragma once

#include "model/CollectionItem.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class FVActionSheetViewController;

namespace platform {
class BarButtonItem;
class CollectionView;
class NavigationController;
class ViewController;
} // namespace platform

// What the details screen's parts show over it: one action sheet at a time, the editors
// (popover on the tablet, pushed on the phone), the progress overlay and the editing lock.
class DetailsSheets : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        std::function<platform::NavigationController *()> navigationController;
        // Where an editor's popover points from.
        std::function<platform::CollectionView *()> contentView;
        // Embedded, the progress covers the embedding screen's view.
        std::function<bool()> embedded;
    };

    DetailsSheets(platform::ViewController *screen, Host host);
    ~DetailsSheets() override;

    // Kept in currentSheet; `chosen` gets the entries, never the cancel index or a dismissal.
    // Anchored at the bar item on the tablet when given.
    FVActionSheetViewController *showActionSheet(const QString &title, const QString &destructive, const QStringList &entries,
                                                 platform::BarButtonItem *anchor,
                                                 std::function<void(qint64, FVActionSheetViewController *)> chosen,
                                                 const QString &cancel = {});
    FVActionSheetViewController *currentSheet() const;
    void setCurrentSheet(FVActionSheetViewController *sheet);
    // Closes the sheet or popover on screen; a sheet closed so reports its cancel index.
    void removeCurrentSheets();
    // Tablet: a popover at the item's rectangle or the bar item; phone: pushed.
    void presentEditor(platform::ViewController *editor, const QRectF &rect, bool wrap, platform::BarButtonItem *anchor = nullptr);
    void closeEditor();
    void showProgress(const QString &text);
    void hideProgress();
    // Runs `granted` with the lock's answer (1 or 2) and the shown record, unless cancelled.
    void withEditingLock(std::function<void(int, const CollectionItemPtr &)> granted);
    // The lock asks for its code after the phone's sheet has slid away.
    static double lockDelay();

private:
    platform::ViewController *m_screen;
    Host m_host;
    QPointer<FVActionSheetViewController> m_currentSheet;
};

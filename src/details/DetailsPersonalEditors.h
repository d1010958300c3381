#pragma once

#include "model/CollectionItem.h"
#include "platform/views/IndexPath.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class FVActionSheetViewController;
class PersonalDataFieldType;

namespace platform {
class BarButtonItem;
class CollectionView;
class View;
class ViewController;
} // namespace platform

// The personal fields changed one at a time from the details screen: lending, watched events,
// the country and language of the data, the group, text, choice and switch fields, purchase data
// and categories. A value goes into the shown record and its key to the synchroniser, which
// sends it, saves the record and makes the screen reload. Rectangles are in the collection
// view's coordinates.
class DetailsPersonalEditors : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        // The shown record is the user's own, stored in the catalogue.
        std::function<bool()> storedInCatalogue;
        std::function<platform::CollectionView *()> collectionView;
        // Tablet: a popover at the rectangle or the bar item; phone: pushed.
        std::function<void(platform::ViewController *editor, const QRectF &rect, bool wrap, platform::BarButtonItem *anchor)> presentEditor;
        std::function<void()> closeEditor;
        std::function<void()> removeCurrentSheets;
        std::function<void(FVActionSheetViewController *sheet)> setCurrentSheet;
        // Runs `granted` with the shown record unless the editing lock is cancelled.
        std::function<void(std::function<void(const CollectionItemPtr &)> granted)> withEditingLock;
        std::function<platform::BarButtonItem *(int tag)> barButton;
        std::function<void(const QString &text)> showProgress;
        std::function<void()> hideProgress;
        // Loads the record anew; `covers` also loads its covers.
        std::function<void(bool covers)> reload;
    };

    DetailsPersonalEditors(platform::ViewController *screen, Host host);
    ~DetailsPersonalEditors() override;

    // Senders: the toolbar's Lent button, the action menu, or the lent row.
    void changeLentFromButton();
    void changeLentFromMenu();
    void changeLentAtRow(const platform::IndexPath &lentRow);
    void changeWatchedEvents();
    void changeCountry(const QRectF &rect);
    void changeLanguage(const QRectF &rect);
    void changeGroup(const QRectF &rect);
    void changeStringValue(const QString &value, const QString &title, const QString &placeholder, const QString &key, bool isNumeric,
                           bool isMultiline, const QRectF &rect);
    void changeComboboxValue(const QString &key, const QRectF &rect);
    void changeBoolValue(const QString &key, const QString &title, const QRectF &rect);
    void changePurchaseData(const QRectF &rect);
    void changeCategories(const QRectF &rect);
    // The purchase editor's Done: its fields are sent and it closes.
    void purchaseDataDidFinish(const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes);
    // Whole decimal numbers only; empty text is no value.
    static std::optional<QVariant> numericValue(const QString &text);

private:
    void storeAndUpload(const QVariant &value, const QString &key);
    void uploadKeys(const QStringList &keys, const CollectionItemList &items);
    void returnLent();
    void changeLent(bool fromMenu, platform::BarButtonItem *anchor, const std::optional<platform::IndexPath> &row);
    void askForLentReturn(platform::BarButtonItem *anchor, const std::optional<platform::IndexPath> &row);
    void openLendScreen(const std::optional<platform::IndexPath> &row);
    void chooseDataSetting(const QVariantList &entries, const QString &valueKey, const QString &iconKey, const QString &dataKey,
                           const QString &title, const QRectF &rect);

    platform::ViewController *m_screen;
    Host m_host;
};

#pragma once

#include "collection-ui/StoredTitlesReader.h"
#include "model/CollectionItem.h"
#include "model/PersonalDataFieldType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DropdownMenuViewController;

namespace platform {
class View;
class ViewController;
} // namespace platform

// What the rows of the collection menu do: actions on the checked titles (delete, lend, mark
// watched, batch edit of personal data, report) and on the whole list (report, renumbering).
// The screen owns it; the menu and the screen's kept action sheet are reached through Host.
class CollectionMenuActions {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // The drop-down menu while it exists (the PIN pad of its actions shows over it), else the screen.
        virtual platform::ViewController *menuOrScreen() = 0;
        virtual DropdownMenuViewController *dropdownMenu() const = 0;
        // Where choosers and editors opened from the menu go; without a place the controller is deleted.
        virtual void pushOntoMenu(platform::ViewController *controller) = 0;
        virtual void closeMenuAnimated(bool animated) = 0;
        virtual bool isViewOnScreen() const = 0;
        // Kept as the screen's current sheet; `choice` hears a chosen row (not Cancel), and whether
        // it was the destructive one.
        virtual void showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &others,
                                     platform::View *source, std::function<void(bool destructive)> choice) = 0;
        virtual void dismissKeptActionSheetOnTablet() = 0;
    };

    static inline const QString watchedOptionExtendedKey = QStringLiteral("WatchedOptionExtended");

    CollectionMenuActions(platform::ViewController &screen, Host &host);
    ~CollectionMenuActions();
    CollectionMenuActions(const CollectionMenuActions &) = delete;
    CollectionMenuActions &operator=(const CollectionMenuActions &) = delete;

    void deleteCheckedCollectionItems();
    void lentCheckedCollectionItems();
    void markWatchedCheckedCollectionItems();
    void editPersonalDataOfCheckedCollectionItems();
    void createPDFReportIncludingOnlyCheckedItems(bool onlyChecked);
    void resetCollectionNumbers();
    bool hasInvisibleItemsInInactiveGroup();

    // The batch editor of titles read as stored, and its answer: the edited fields are uploaded
    // and the menu closes.
    platform::ViewController *makeBatchEditor(const CollectionItemList &storedCopies);
    void batchEditDidFinish(const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes);
    // The report site's address, signed in with the stored account; none without one.
    std::optional<QString> urlStringForPDFReport() const;
    std::optional<QString> generatePDFReportPostDataRepresentationForCheckedItems(const CollectionItemList &items) const;

private:
    void showResetRefusal(const QString &message);
    // Reads the checked titles as stored, then opens the batch editor on them if the screen is
    // still shown (`deselect` otherwise).
    void readCheckedAndOpenBatchEditor(const std::function<void()> &deselect);
    // Reads `items` as stored without series, lets `change` alter each copy, uploads `keys` and
    // closes the menu.
    void uploadStoredCopies(const CollectionItemList &items, const QStringList &keys, StoredTitlesReader::Prepare change);
    void numberCopies(const CollectionItemList &copies);

    platform::ViewController &m_screen;
    Host &m_host;
};

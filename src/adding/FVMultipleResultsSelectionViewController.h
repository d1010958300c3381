#pragma once

#include "adding/TitleResultsViewController.h"

#include <functional>

// Several disc titles share the scanned barcode: the user marks the one in hand (at most one at
// a time; titles already stored or already in the multi-scan list cannot be marked) and
// "Select" hands it back to the scanner.
class FVMultipleResultsSelectionViewController : public TitleResultsViewController {
    Q_OBJECT
public:
    static inline const QString storyboardIdentifier = QStringLiteral("FVMultipleResultsSelectionViewControllerStoryboardIdentifier");
    using Callback = std::function<void(const CollectionItemList &picked)>;

    explicit FVMultipleResultsSelectionViewController(QObject *parent = nullptr) : TitleResultsViewController(parent) {}

    void setDiscItems(const CollectionItemList &items) { m_discItems = items; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    void selectDidPress();
    void checkButtonDidPress(const QPointF &pointInTable) override;
    void updateUI() override;
    platform::Image imageForDiscItem(const CollectionItem &item) const override;

    platform::BarButtonItem *selectBarButton() const { return m_selectBarButton; }

protected:
    void viewDidLoad() override;
    TitleResultCell *makeCell(const QString &reuseIdentifier) const override;
    bool allowsDetailsActions() const override { return false; }

private:
    bool isAvailable(const CollectionItem &item) const;

    Callback m_callback;
    QPointer<platform::BarButtonItem> m_selectBarButton;
};

#pragma once

#include "platform/views/BarButtonItem.h"
#include "platform/views/View.h"

#include <QPointer>

namespace platform {


// A row of bar items; flexible spaces share what the other items leave.
class Toolbar : public View {
    Q_OBJECT
public:
    static constexpr double height = 44;

    explicit Toolbar(QWidget *parent = nullptr);

    QList<BarButtonItem *> items() const;
    void setItems(const QList<BarButtonItem *> &items);
    // The view shown for an item, or null.
    View *viewForItem(const BarButtonItem *item) const;

    void layoutSubviews() override;

private:
    struct Entry {
        QPointer<BarButtonItem> item;
        QPointer<View> view;
    };
    QList<Entry> m_entries;
};

} // namespace platform

#pragma once

#include "platform/views/LayoutAttributes.h"
#include "platform/views/View.h"

#include <QString>

namespace platform {

// A view a collection view hands out by identifier and takes back when it scrolls away:
// cells, headers, footers and decoration views.
class ReusableView : public View {
    Q_OBJECT
public:
    explicit ReusableView(QWidget *parent = nullptr) : View(parent) {}

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    // Called when the view comes out of the reuse pool, before it is configured again.
    virtual void prepareForReuse() {}
    // Called with the attributes the layout gives the view each time they are applied; frame,
    // alpha, transform and hidden are already set. Layouts pass more through `info`.
    virtual void applyLayoutAttributes(const LayoutAttributes &) {}

private:
    QString m_reuseIdentifier;
};

} // namespace platform

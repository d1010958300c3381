#pragma once

#include "platform/views/Label.h"
#include "platform/views/View.h"

#include <QPointer>
#include <QString>

// Themed section header: a centred label, optionally shifted right, over the header colour.
// `identifier` records the theme's reusable-view identifier it was made under.
class FVHeaderView : public platform::View {
    Q_OBJECT
public:
    explicit FVHeaderView(const QRectF &frame = {}, double xOrigin = 0, QWidget *parent = nullptr);

    platform::Label *label() const { return m_label; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

private:
    QPointer<platform::Label> m_label;
    QString m_identifier;
};

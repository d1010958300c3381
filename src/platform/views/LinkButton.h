#pragma once

#include "platform/views/Button.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace platform {

// A button that reads as a link: its title underlined, in one colour and font, with a pointing
// hand over it.
class LinkButton : public Button {
    Q_OBJECT
public:
    explicit LinkButton(QWidget *parent = nullptr);

    void setLinkTitle(const QString &title, const QFont &font, const QColor &color, States state = Normal);
};

} // namespace platform

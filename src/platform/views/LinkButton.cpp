/*
 * Makes a custom button whose title is drawn as an underlined link, through one attributed run as
 * long as the title.
 */
#include "platform/views/LinkButton.h"

#include "platform/views/AttributedString.h"

#include <QCursor>

namespace platform {

LinkButton::LinkButton(QWidget *parent) : Button(Type::Custom, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void LinkButton::setLinkTitle(const QString &title, const QFont &font, const QColor &color, States state)
{
    AttributedString link(title);
    AttributedString::Run run;
    run.length = int(title.size());
    run.font = font;
    run.color = color;
    run.underline = true;
    link.addRun(run);
    // The font is set without a state, unlike the attributed title below.
    setTitleFont(font);
    setAttributedTitle(link, state);
}

} // namespace platform

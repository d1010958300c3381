/*
 * Sets up the shared content view and label; the views belong to the host's hierarchy and the
 * caller gets plain pointers.
 */
#include "ui/controls/NoticeContent.h"

#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/theme/NamedFonts.h"

NoticeContent NoticeContent::make(platform::View *host, const QRectF &frame)
{
    // Comes first because the content view copies the host's bounds.
    host->setFrame(frame);
    auto *content = new platform::View(host->bounds());
    content->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    host->addSubview(content);
    auto *label = new platform::Label;
    label->setNumberOfLines(0);
    label->setFont(NamedFonts::noticeViewFont());
    content->addSubview(label);
    return {content, label};
}

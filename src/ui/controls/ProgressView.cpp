/*
 * Builds the boxes, centres them over a view and takes them away again. Both builders measure the
 * text first, because the box's size follows from it, and then call place. showInView replaces a
 * box with the same tag, while showNoticeInView gives way to one already there. A notice's timer
 * and its tap both end in removeFromView, which finds the box by tag and gives a table view its
 * touches back.
 */
#include "ui/controls/ProgressView.h"

#include "ui/theme/NamedFonts.h"
#include "platform/foundation/Localization.h"
#include "platform/views/EventClock.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextMeasure.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

// White spokes turning while the box is shown.
class Spinner : public platform::View {
public:
    explicit Spinner(const QRectF &frame) : platform::View(frame)
    {
        // Touches on the spokes are left to the box and the views below.
        setUserInteractionEnabled(false);
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Twelve steps of 80 ms make one turn in 960 ms.
            m_step = (m_step + 1) % 12;
            update();
        });
        m_timer.start();
    }

protected:
    void draw(QPainter &painter, const QRectF &rect) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect.center());
        for (int i = 0; i < 12; ++i) {
            QColor color(Qt::white);
            // Opacity climbs from 0.25 to 1 around the circle. At step 0 spoke 0 is the faintest
            // and spoke 11 the brightest; at step 1 spoke 0 is the brightest, so the bright end
            // moves clockwise.
            color.setAlphaF(float(0.25 + 0.75 * ((i + 12 - m_step) % 12) / 11.0));
            painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            // In a 20 point square the spoke runs from 5 to 9 points off the centre; the last
            // point leaves room for the pen's round end.
            painter.drawLine(QPointF(0, -rect.height() / 4), QPointF(0, -rect.height() / 2 + 1));
            painter.rotate(30);
        }
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

QSizeF measure(const QString &text, const QFont &font, const QSizeF &bound)
{
    const QSizeF size = platform::TextMeasure::size(platform::AttributedString(text), font, bound.width());
    // Rounding up keeps the text from being cut by a fraction, and the bound caps what a long text
    // can ask for.
    return QSizeF(std::ceil(qMin(size.width(), bound.width())), std::ceil(qMin(size.height(), bound.height())));
}

} // namespace

ProgressView::ProgressView(bool notice) : m_notice(notice)
{
    setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.7f));
    setCornerRadius(8);
}

ProgressView::~ProgressView() = default;

void ProgressView::place(platform::View *view, const QSizeF &boxSize)
{
    double offset = 0;
    // A table's subviews scroll with its content, so the offset is added to centre the box in the
    // part now visible. A box 40 high over a table 480 high, scrolled by 100, lands at 100 + 220 =
    // 320.
    if (auto *table = qobject_cast<platform::TableView *>(view))
        offset = table->contentOffset().y();
    const QRectF frame = view->frame();
    setFrame(QRectF(std::floor(float((frame.width() - boxSize.width()) / 2)),
                    std::floor(float(offset + (frame.height() - boxSize.height()) / 2)), boxSize.width(), boxSize.height()));
}

ProgressView *ProgressView::makeProgress(platform::View *view, const QString &text, int tag)
{
    // Only a null text gets the default; an empty one stays empty.
    const QString shown = text.isNull() ? platform::localized(QStringLiteral("Loading...")) : text;
    const QFont font = NamedFonts::labelSmallFont();
    const QSizeF textSize = measure(shown, font, QSizeF(250, 16));
    auto *box = new ProgressView(false);
    // The 70 covers the 50 points before the label and 20 after the text. A text 80 wide gives a
    // box of 150, with the label from 50 to its right edge.
    box->place(view, QSizeF(textSize.width() + 70, 40));
    box->setTag(tag);
    box->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    box->addSubview(new Spinner(QRectF(20, 10, 20, 20)));
    box->m_label = new platform::Label(shown);
    box->m_label->setFont(font);
    box->m_label->setTextColor(Qt::white);
    box->m_label->setNumberOfLines(1);
    box->m_label->setFrame(QRectF(50, 0, textSize.width() + 20, 40));
    box->addSubview(box->m_label);
    return box;
}

ProgressView *ProgressView::makeNotice(platform::View *view, const QString &text, int removeAfterSeconds)
{
    const QFont font = NamedFonts::labelFont();
    const QSizeF textSize = measure(text, font, QSizeF(250, 300));
    auto *box = new ProgressView(true);
    // Leaves 20 points around the text on each side.
    box->place(view, QSizeF(textSize.width() + 40, textSize.height() + 40));
    box->setTag(defaultTag);
    // Touches are switched off here, before the box is added, so a caller using makeNotice
    // directly must also see that removeFromView runs for the table.
    if (auto *table = qobject_cast<platform::TableView *>(view))
        table->setUserInteractionEnabled(false);
    box->m_label = new platform::Label(text);
    box->m_label->setFont(font);
    box->m_label->setTextColor(Qt::white);
    box->m_label->setNumberOfLines(0);
    box->m_label->setTextAlignment(Qt::AlignCenter);
    box->m_label->setFrame(QRectF(QPointF(20, 20), textSize));
    box->addSubview(box->m_label);
    box->addGestureRecognizer(new platform::TapGestureRecognizer([box](platform::GestureRecognizer *) {
        // Going through the superview, not just removing the box, also turns a table's touches
        // back on.
        removeFromView(box->superview());
    }));
    // The removal does not keep the covered view alive: a view gone by then is left alone.
    QPointer<platform::View> covered(view);
    // On the event clock, so tests move the notice's life on by hand.
    platform::EventClock::singleShot(removeAfterSeconds * 1000, view, [covered] { removeFromView(covered); });
    return box;
}

ProgressView *ProgressView::showInView(platform::View *view, const QString &text, int tag)
{
    // Callers pass the screen's own view and a text of theirs: a programming error.
    if (!view)
        qFatal("sView not nil");
    // The old box must go first; otherwise two would share the tag and a later removal would find
    // just one of them.
    removeFromView(view, tag);
    ProgressView *box = makeProgress(view, text, tag);
    view->addSubview(box);
    return box;
}

void ProgressView::showNoticeInView(platform::View *view, const QString &text, int removeAfterSeconds)
{
    // Callers pass the screen's own view and a text of theirs: a programming error.
    if (!view || text.isNull())
        qFatal("ProgressView: a notice needs a view and a text");
    // Checked before makeNotice, which already blocks the table's touches and starts the timer.
    if (view->viewWithTag(defaultTag))
        return;
    view->addSubview(makeNotice(view, text, removeAfterSeconds));
}

void ProgressView::removeFromView(platform::View *view, int tag)
{
    if (!view)
        return;
    if (platform::View *box = view->viewWithTag(tag)) {
        box->removeFromSuperview();
        // Deletion waits for the event loop because a tap on the notice arrives here from the
        // box's own gesture recogniser. Detaching it above frees the tag at once.
        box->deleteLater();
    }
    // Runs even when no box was found, so a table does not stay blocked after its box has gone
    // another way.
    if (auto *table = qobject_cast<platform::TableView *>(view))
        table->setUserInteractionEnabled(true);
}

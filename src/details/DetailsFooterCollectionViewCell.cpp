/*
 * Lays out a footer cell with two buttons and passes their taps to a delegate. Each button sits in
 * its own container, and hiding a container takes its button out of the row. Layout reads the
 * containers' hidden state on each pass and centres those still shown. Reuse shows both again, so
 * the owner has to hide what it doesn't want after the cell is dequeued.
 */
#include "details/DetailsFooterCollectionViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "ui/theme/NamedFonts.h"
#include <QList>
#include <algorithm>

DetailsFooterCollectionViewCell::DetailsFooterCollectionViewCell(QWidget *parent)
    : BaseCollectionViewCell(parent), m_reportDataButtonContainer(new platform::View(contentView())),
      m_addMissingDataButtonContainer(new platform::View(contentView())),
      m_reportDataButton(new platform::Button(platform::Button::Type::System, m_reportDataButtonContainer)),
      m_addMissingDataButton(new platform::Button(platform::Button::Type::System, m_addMissingDataButtonContainer))
{
    m_reportDataButton->setTitle(platform::localized(QStringLiteral("Report Incorrect Data")));
    m_addMissingDataButton->setTitle(platform::localized(QStringLiteral("Add Missing Data")));
    for (platform::Button *button : {m_reportDataButton, m_addMissingDataButton})
        button->setTitleFont(NamedFonts::tableViewSmallFooterAndHeaderFont());
    m_reportDataButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        // The delegate is looked up at tap time, so one set or replaced after construction gets
        // the tap; with none, nothing happens.
        if (auto *delegate = m_delegate.get())
            delegate->detailsFooterCollectionViewCellDidTapReportDataButton(this, m_reportDataButton);
    });
    m_addMissingDataButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsFooterCollectionViewCellDidTapAddMissingDataButton(this, m_addMissingDataButton);
    });
}

void DetailsFooterCollectionViewCell::prepareForReuse()
{
    BaseCollectionViewCell::prepareForReuse();
    m_reportDataButtonContainer->setHidden(false);
    m_addMissingDataButtonContainer->setHidden(false);
}

void DetailsFooterCollectionViewCell::layoutSubviews()
{
    BaseCollectionViewCell::layoutSubviews();
    // The shown containers share the row, one above the other.
    const QRectF bounds = contentView()->bounds();
    QList<platform::View *> shown;
    for (platform::View *container : {m_reportDataButtonContainer, m_addMissingDataButtonContainer})
        if (!container->isHidden())
            shown.append(container);
    // At height 88 with both shown, min(36, 72 / 2) gives 36 and y starts at 8; with one shown, y
    // starts at 26.
    const double step = shown.isEmpty() ? 0 : std::min(36.0, (bounds.height() - 16) / shown.size());
    double y = (bounds.height() - step * shown.size()) / 2;
    for (platform::View *container : shown) {
        container->setFrame(QRectF(0, y, bounds.width(), step));
        // Relies on the button being the container's first subview.
        container->subviews().constFirst()->setFrame(container->bounds().adjusted(15, 0, -15, 0));
        y += step;
    }
}

/*
 * Runs a multiple-choice list in an embedded chooser and keeps the exclusive value from standing
 * beside others. The chooser reports its selection, contributionChooserViewController corrects it
 * inside the chooser, and the corrected selection is read back into m_choosedItems. That member
 * then decides whether the contribute button is enabled, and fillCollectionItem writes it to the
 * record. The subclasses at the end differ only in the exclusive value they pass.
 */
#include "contribution-ui/ContributionFixedListSelectionViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/View.h"
#include "ui/theme/ThemeKeys.h"

#include <QDebug>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <utility>

ContributionFixedListSelectionViewController::ContributionFixedListSelectionViewController(QString exclusiveValue, QObject *parent)
    : BaseContributionViewController(parent), m_exclusiveValue(std::move(exclusiveValue))
{
}

ContributionFixedListSelectionViewController::~ContributionFixedListSelectionViewController() = default;

void ContributionFixedListSelectionViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    setView(root);
}

void ContributionFixedListSelectionViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    ContributionStoryboard::embedChooser(*this, view());
    applicationThemeDidChange();
    // With no selection reported yet, the button starts disabled.
    updateContributeButtonState();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionFixedListSelectionViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    ContributionChooserViewController *chooser = ContributionScreenParts::offerSelectionValues(segue, this, *contributionMainModel());
    // A segue that yields no chooser must not wipe the one stored before.
    if (chooser)
        m_chooser = chooser;
}

bool ContributionFixedListSelectionViewController::isExclusive(const ContributionSelectRowModelPtr &row) const
{
    // A null row or a value that is not a string does not count as exclusive. The text must match
    // exactly, including case.
    const QVariant value = row ? row->value() : QVariant();
    return value.typeId() == QMetaType::QString && value.toString() == m_exclusiveValue;
}

bool ContributionFixedListSelectionViewController::holdsExclusive(const ContributionSelectRowModels &rows) const
{
    return std::any_of(rows.cbegin(), rows.cend(), [this](const ContributionSelectRowModelPtr &row) { return isExclusive(row); });
}

// Which tick is new follows from comparing with the selection stored by the previous call. Say N
// is exclusive. With A stored and A, N reported, N is new, so the chooser is set to N and row A is
// redrawn. With N stored and N, B reported, B is new, so the chooser is set to B and row N is
// redrawn. A report without N needs no correction.
void ContributionFixedListSelectionViewController::contributionChooserViewController(ContributionChooserViewController *chooser,
                                                                                     const ContributionSelectRowModels &choosedItems)
{
    // Has to be worked out before m_choosedItems is overwritten below. On the first report nothing
    // is stored, which counts as no exclusive value.
    const bool hadExclusive = m_choosedItems && holdsExclusive(*m_choosedItems);
    if (holdsExclusive(choosedItems)) {
        if (hadExclusive) {
            // Another value was ticked while the exclusive one stood alone: it goes.
            ContributionSelectRowModels others;
            ContributionSelectRowModels removed;
            for (const ContributionSelectRowModelPtr &row : choosedItems)
                (isExclusive(row) ? removed : others).append(row);
            // The new selection is set before the reload, so the redrawn row can lose its tick.
            chooser->setChoosedItems(others);
            chooser->reloadRows(removed);
        } else {
            // Found by value, not by position, so the tick can never land on another value.
            const ContributionSelectRowModels items = chooser->items().value_or(ContributionSelectRowModels{});
            const auto exclusive = std::find_if(items.cbegin(), items.cend(),
                                                [this](const ContributionSelectRowModelPtr &row) { return isExclusive(row); });
            // Ends the program: the value was reported as ticked, yet the chooser's own items do
            // not contain it.
            if (exclusive == items.cend())
                qFatal("%s: the exclusive value %s is not in the list", metaObject()->className(), qPrintable(m_exclusiveValue));
            ContributionSelectRowModels others;
            for (const ContributionSelectRowModelPtr &row : choosedItems)
                if (!isExclusive(row))
                    others.append(row);
            chooser->setChoosedItems({*exclusive});
            // When the exclusive value was ticked with nothing else selected, there is no other
            // row to redraw.
            if (!others.isEmpty())
                chooser->reloadRows(others);
        }
    }
    // Read from the chooser, not from the argument, which still holds the selection as it was
    // before the correction.
    m_choosedItems = chooser->choosedItems();
    updateContributeButtonState();
}

void ContributionFixedListSelectionViewController::updateContributeButtonState()
{
    // Covers both cases of no choice: nothing reported so far, and a report with all ticks
    // removed.
    setContributeButtonEnabled(m_choosedItems && !m_choosedItems->isEmpty());
}

void ContributionFixedListSelectionViewController::fillCollectionItem()
{
    // Filling before any report is a programming error and ends the program. A reported but empty
    // selection passes and stores an empty list.
    if (!m_choosedItems) {
        QString description;
        QDebug(&description) << this;
        qFatal("Empty choosed items in fillCollectionItem: %s", qPrintable(description));
    }
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList names;
    for (const ContributionSelectRowModelPtr &row : *m_choosedItems) {
        const QVariant value = row->value();
        // A value "A" is stored as a map with "A" under "name"; values that are not strings are
        // left out.
        if (value.typeId() == QMetaType::QString)
            names.append(QVariantMap{{QStringLiteral("name"), value}});
    }
    collectionItem()->setDataValue(names, keys.first());
}

ContributionSelectionDigitalCopyViewController::ContributionSelectionDigitalCopyViewController(QObject *parent)
    : ContributionFixedListSelectionViewController(QStringLiteral("Not Included"), parent)
{
}

ContributionSelectionHighDynamicRangeViewController::ContributionSelectionHighDynamicRangeViewController(QObject *parent)
    : ContributionFixedListSelectionViewController(QStringLiteral("Not Included"), parent)
{
}

// The text must equal the value in the chooser's list. A spelling that matches none raises no
// error: holdsExclusive then finds nothing, and the value can be ticked together with others.
ContributionSelectionRegionCodeViewController::ContributionSelectionRegionCodeViewController(QObject *parent)
    : ContributionFixedListSelectionViewController(QStringLiteral("NoRegionCode"), parent)
{
}

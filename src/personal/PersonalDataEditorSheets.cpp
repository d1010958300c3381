/*
 * Shows action sheets over the editor screen and turns the tapped entry into a change of a row.
 * The show function presents a sheet and filters its answer; the option sheets map the accepted
 * index back to an option, store it in the row's container and tell the host. Rows and containers
 * are reached only through the host's callbacks, and the one piece of changing state is the
 * pointer to the current sheet.
 */
#include "personal/PersonalDataEditorSheets.h"

#include "platform/foundation/Localization.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QRectF>

using FieldCase = PersonalDataFieldType::Case;

namespace {

// Sets the chosen option on the row's container; false when it holds options of another kind.
template <typename T>
bool chooseOption(const PersonalDataEditorFieldOptionContainerPtr &row, T option, const QString &title)
{
    const auto container = typedOptionContainer<T>(row);
    if (!container)
        return false;
    // The three calls belong together, because the container derives neither the edited flag nor
    // the title from the option.
    container->setOption(option);
    container->setIsEdited(true);
    container->setDisplayTitle(title);
    return true;
}

} // namespace

FVActionSheetViewController *PersonalDataEditorSheets::currentActionSheet() const
{
    // Null before the first sheet, after an answer, and once the sheet has been destroyed.
    return m_currentActionSheet;
}

void PersonalDataEditorSheets::show(const QString &title, const QStringList &entries, std::function<void(int chosen)> chosen)
{
    QPointer<platform::ViewController> self(m_host.screen);
    const qsizetype count = entries.size();
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        title, platform::localized(QStringLiteral("Cancel")), QString(), entries, m_host.screen, m_host.screen->view(), QRectF(),
        FVActionSheetMode::FVActionSheetModeDefault, platform::PopoverPresentation::ArrowDown,
        FVActionSheetStyle::FVActionSheetStyleSheet, [this, self, count, chosen](qint64 index) {
            // Must precede any use of a member: the lambda holds a bare this, and the screen's
            // guarded pointer stands in for it. That requires this object to live as long as the
            // screen.
            if (!self)
                return;
            QPointer<FVActionSheetViewController> sheet = m_currentActionSheet;
            // Cleared before chosen runs, so a second answer finds no sheet, and a new sheet
            // opened from within chosen stays the current one.
            m_currentActionSheet = nullptr;
            // With three entries only 0 to 2 can pass, so callers may index their option list
            // without checking.
            if (!sheet || index == FVActionSheetViewController::NSNotFound || index == sheet->cancelButtonIndex()
                || index == sheet->destructiveButtonIndex() || index < 0 || index >= count)
                return;
            chosen(int(index));
        });
}

void PersonalDataEditorSheets::showCollectionNumberOptionActionSheet()
{
    // One list gives both the titles and the answer, so their order cannot drift apart: index 2 is
    // the next number. The lambda keeps a copy because it runs after this function has returned.
    const QList<CollectionNumberOption> options{CollectionNumberOption::CollectionNumberOptionDoNotAssign,
                                                CollectionNumberOption::CollectionNumberOptionNotSpecified,
                                                CollectionNumberOption::CollectionNumberOptionNextNumber};
    QStringList titles;
    for (CollectionNumberOption option : options)
        titles.append(collectionNumberOptionTitle(qint64(option)));
    show(PersonalDataFieldType(FieldCase::collectionNumber).title(), titles,
         [this, options](int chosen) { collectionNumberOptionSelected(options.at(chosen)); });
}

void PersonalDataEditorSheets::showDateOptionActionSheet(const PersonalDataEditorRowModelPtr &row)
{
    const QList<DateOption> options{DateOption::DateOptionSelectedDate, DateOption::DateOptionCurrentDate};
    QStringList titles;
    for (DateOption option : options)
        titles.append(dateOptionTitle(qint64(option)));
    // Capturing the shared pointer keeps the row alive until the answer, even if the table has
    // dropped it by then.
    show(row->personalDataFieldType().longTitle(), titles,
         [this, row, options](int chosen) { dateOptionSelected(options.at(chosen), row); });
}

void PersonalDataEditorSheets::collectionNumberOptionSelected(CollectionNumberOption option)
{
    // The row is looked up when the answer arrives, not when the sheet opens; if the field has no
    // row by then, the answer is dropped.
    const platform::IndexPath path = m_host.firstRowOf(FieldCase::collectionNumber);
    if (!path.isValid())
        return;
    if (!chooseOption(m_host.optionContainer(m_host.row(path)), option, collectionNumberOptionTitle(qint64(option))))
        return;
    m_host.optionChanged();
}

void PersonalDataEditorSheets::dateOptionSelected(DateOption option, const PersonalDataEditorRowModelPtr &row)
{
    // A row without a date option container is left unchanged, and the host is not told.
    if (!chooseOption(m_host.optionContainer(row), option, dateOptionTitle(qint64(option))))
        return;
    m_host.optionChanged();
    // Only a selected date needs a further choice; the current date is complete at this point. The
    // chooser opens after the redraw.
    if (option == DateOption::DateOptionSelectedDate)
        m_host.showDateChooser(row);
}

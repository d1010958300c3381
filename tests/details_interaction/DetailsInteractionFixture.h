/*
 * Lets tests tap through the details screen and read what each tap asked for. openRecording swaps
 * a subclass into the controller registry and opens the screen through the usual path, so the
 * actions it overrides end as text lines in opened instead of running. The remaining helpers find
 * a section or row by its type, bring a cell on screen and answer an action sheet. Those that
 * touch the screen settle it before they return, so a test can check the outcome straight away.
 */
#pragma once

#include "ScreenHarness.h"
#include "details_ui/DetailsScreenFixture.h"

#include "ui/cells/DetailsCollectionViewCell.h"
#include "details/DetailsContentConfigurator.h"
#include "model/DetailsRow.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QStringList>

namespace filvano::test {

// The details screen with its actions recorded instead of run: what a tap opened and with which
// arguments.
class RecordingDetails : public FVCollectionItemDetailsViewController {
public:
    // One line per action in the order they came: a word for the action, then the arguments worth
    // checking. Rectangles are left out because they depend on the layout.
    QStringList opened;

    void startPlaybackWithTag(int tag) override { record(QStringLiteral("play %1").arg(tag)); }
    void presentRatingViewFromRect(const QRectF &) override { record(QStringLiteral("rating")); }
    void handleCoverTapAction() override { record(QStringLiteral("cover")); }
    void addMissingData() override { record(QStringLiteral("addMissingData")); }
    void reportIncorrectData() override { record(QStringLiteral("report")); }
    void openTruncatedText(const QString &text, const QRectF &) override { record(QStringLiteral("text ") + text); }
    void openIMDB(const QString &id) override { record(QStringLiteral("imdb ") + id); }
    void changeGroup(const QRectF &) override { record(QStringLiteral("group")); }
    void changeStringValue(const QString &, const QString &title, const QString &, const QString &key, bool numeric, bool multiline,
                           const QRectF &) override
    {
        // The flags are written as 1 or 0. A numeric, single-line edit of the collection number
        // reads "string Collection Number _collection_num 1 0". The current value is not recorded.
        record(QStringLiteral("string %1 %2 %3 %4").arg(title, key).arg(numeric).arg(multiline));
    }
    void changePurchaseData(const QRectF &) override { record(QStringLiteral("purchase")); }

private:
    void record(const QString &what) { opened.append(what); }
};

class DetailsInteractionTest : public DetailsScreenTest {
protected:
    // The details screen of the registry, made as a recording one.
    RecordingDetails *openRecording(const CollectionItemPtr &item, ScreenHarness::Device device = ScreenHarness::Device::Phone)
    {
        // This has to come before open, which gets the screen from the registry under this
        // identifier.
        platform::Registry::shared().registerController(FVCollectionItemDetailsViewController::storyboardIdentifier,
                                                        [] { return new RecordingDetails; }, QStringLiteral("Main"));
        // The cast gives null when the registry made a screen of another class, so a test should
        // check the pointer before use.
        auto *details = dynamic_cast<RecordingDetails *>(open(item, device));
        // The screen exists by now, so what is registered here cannot change its class.
        registerDetailsScreens();
        return details;
    }

    // The provider has no index for a section that is not shown; that becomes -1, which matches no
    // position.
    static int sectionOf(FVCollectionItemDetailsViewController *details, DetailsSectionType type)
    {
        const auto index = details->detailsContentProvider().sectionIndex(type);
        return index ? *index : -1;
    }

    // Position of a general field's row in a section; -1 when not shown.
    static int rowOf(FVCollectionItemDetailsViewController *details, int section, GeneralDataFieldType::Base field)
    {
        // The section is used without a check, so the index must be that of an existing section
        // and not the -1 of sectionOf.
        const auto &rows = details->detailsContentProvider().detailsSection(section)->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->generalDataFieldType() && rows.at(i)->generalDataFieldType()->base() == field)
                return i;
        return -1;
    }

    // The live cell of an item, scrolled into view first.
    platform::CollectionViewCell *showCell(FVCollectionItemDetailsViewController *details, const platform::IndexPath &path,
                                           ScreenHarness &screen)
    {
        // The scroll is not animated and the screen settles before the lookup, because a cell
        // exists only once the layout has placed its item on screen.
        details->collectionView()->scrollToItemAtIndexPath(path, platform::CollectionView::ScrollPosition::CenteredVertically, false);
        screen.settle();
        return details->collectionView()->cellForItemAtIndexPath(path);
    }

    // Picks the titled row of the action sheet on screen.
    static bool chooseInSheet(FVActionSheetViewController *sheet, const QString &title)
    {
        if (!sheet)
            return false;
        // Titles are compared up to index 63 and the first match wins. False means there was no
        // sheet or no such title, so a test can assert on the result.
        for (qint64 i = 0; i < 64; ++i)
            if (sheet->buttonTitleAtIndex(i) == title) {
                sheet->dismissWithClickedButtonIndex(i, false);
                // The sheet slides away on the clock; its choice applies when it has gone.
                platform::EventSimulator::drainMainQueue();
                ControlledClock::settle();
                platform::EventSimulator::drainMainQueue();
                return true;
            }
        return false;
    }

    static QVariantList rawFields(const QList<GeneralDataFieldType> &fields)
    {
        QVariantList list;
        for (const GeneralDataFieldType &field : fields)
            list.append(field.rawValue());
        return list;
    }
};

} // namespace filvano::test

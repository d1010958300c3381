#pragma once

#include "ScreenHarness.h"

#include "platform/views/Button.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace filvano::test {

// Answering a screen's action sheets and alerts as a person does.

// The entries of the sheet, the destructive one marked "!"; none without a sheet.
inline QStringList sheetEntries(FVActionSheetViewController *sheet)
{
    QStringList entries;
    for (qint64 index = 0; sheet && index < sheet->numberOfRowsInSection(nullptr, 0); ++index)
        entries << (index == sheet->destructiveButtonIndex() ? "!" : "") + sheet->buttonTitleAtIndex(index);
    return entries;
}

// Chooses the entry of that title (the cancel button when none has it) and settles.
inline void chooseSheetEntry(ScreenHarness &screen, FVActionSheetViewController *sheet, const QString &title)
{
    ASSERT_TRUE(sheet) << title.toStdString();
    qint64 chosen = sheet->cancelButtonIndex();
    for (qint64 index = 0; index < sheet->numberOfRowsInSection(nullptr, 0); ++index)
        if (sheet->buttonTitleAtIndex(index) == title)
            chosen = index;
    sheet->dismissWithClickedButtonIndex(chosen, false);
    screen.settle();
}

// Taps the button of that title in the overlay on top and settles; false when it has none.
inline bool tapAlertButton(ScreenHarness &screen, const QString &title)
{
    platform::View *overlay = screen.window().topOverlay();
    for (platform::Button *button : overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>())
        if (button->currentTitle() == title) {
            screen.tap(button);
            screen.settle();
            return true;
        }
    return false;
}

} // namespace filvano::test

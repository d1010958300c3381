#pragma once

#include <QFont>

// The fixed fonts of the interface, all the system font; a few are larger on the tablet.
// The device is checked on every call.
class NamedFonts {
public:
    static QFont tableViewSmallTitleFont();
    static QFont tableViewTitleFont();
    static QFont tableViewTitleBoldFont();
    static QFont tableViewSmallDetailFont();
    static QFont tableViewDetailFont();
    static QFont tableViewSmallFooterAndHeaderFont();
    static QFont tableViewFooterAndHeaderFont();
    static QFont tableViewBigFooterAndHeaderFont();
    static QFont textFieldFont();
    static QFont labelSmallFont();
    static QFont labelFont();
    static QFont noticeLabelFont();
    static QFont noticeViewFont();
    static QFont detailsTitleFont();
    static QFont detailsDetailsFont();
    static QFont loginTextFieldFont();
    static QFont loginButtonFont();
    static QFont loginDescriptionFont();
    static QFont passcodeCheckerDigitFont();
    static QFont wallLabelFont();
    static QFont wallHeaderLabelFont();
    static QFont addToCollectionSegmentedControlFont();
};

#pragma once

#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// The title service's fixed text forms of dates and booleans, a few device facts and barcode
// validation. The date texts are made and read by hand in the US English forms
// "M/d/yyyy h:mm:ss a" and "MM-dd-yyyy", whatever the machine's locale. Service forms are in
// GMT, local forms in the machine's time zone. An invalid QDateTime means "no date".
class Toolbox {
public:
    static inline const QString barcodeErrorDomain = QStringLiteral("VAL");
    enum BarcodeError : qint64 {
        BarcodeNotANumber = 1,
        BarcodeWrongUPC = 2,
        BarcodeWrongEAN13 = 3,
        BarcodeWrongLength = 5,
    };

    static QDateTime dateWithServiceString(const QString &text);
    static QDateTime dateWithServiceShortString(const QString &text);
    static QDateTime dateLocalWithServiceString(const QString &text);
    static QDateTime dateLocalWithServiceStringShort(const QString &text);
    static QString serviceStringWithDate(const QDateTime &date);
    static QString serviceShortStringWithDate(const QDateTime &date);
    static QString localStringWithDate(const QDateTime &date);
    static QString localShortStringWithDate(const QDateTime &date);

    // True when the text is "true" in any mix of case; false otherwise and for a null text.
    static bool boolFromServiceString(const QString &text);
    static QVariant boolNumFromServiceString(const QString &text); // a bool QVariant
    static QString serviceStringWithBool(bool value);               // "True" / "False"
    static QString serviceStringWithBoolNum(const QVariant &value); // invalid reads as false

    static bool isIPad();
    static bool isIPhone4Model();
    static bool isIPhone5Model();
    static bool isIPhone6ModelOrHigher();
    static bool isiPad2Model();
    static QString devicePlatform();
    static qint64 systemVersionAsInteger();
    static qint64 systemVersionAsInteger(const QString &version);

    // The currency codes of the resource "Currencies"; a missing resource stops the program.
    static QStringList currenciesList();
    static void addSkipBackupAttributeToItemAtPath(const QString &path);

    // A null text is valid. Otherwise not all digits: error 1; 12 digits: UPC-A check, else
    // error 2; 13 digits: EAN-13 check, else error 3; any other length: error 5.
    static bool validateBarcode(const QString &text, platform::Error *error);
    static bool validateBarcodeString(const QString &text, platform::Error *error);
    static platform::Result<bool> validateBarcodeStringSwift(const QString &text);
    static platform::Result<bool> validateBarcodeText(const QString &text);

    // Shows or hides the network activity indicator, always on the main thread.
    static void setNetworkActivityIndicatorVisibleInMainThread(bool visible);
    static bool isNetworkActivityIndicatorVisible();
    // The view layer's indicator; called on the main thread with each new state.
    static void setNetworkActivityIndicatorHandler(std::function<void(bool)> handler);
};

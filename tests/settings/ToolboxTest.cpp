/*
 * Pins the Toolbox helpers: date texts in both directions, boolean texts, barcode checks with
 * their error codes, device classes, currencies and the network indicator. The date tests build
 * instants in UTC or local time, compare the exact text and read it back. The device and indicator
 * tests change process-wide state through overrides and handlers, and since no fixture cleans up
 * after them they restore it at their end.
 */
#include "TestEnvironment.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "settings/Toolbox.h"

#include <QSizeF>
#include <thread>

namespace {

// The single-digit day and month show where padding is applied, and hour 17 forces the 12-hour
// conversion to 5 PM.
const QDateTime sample(QDate(2021, 3, 4), QTime(17, 5, 9), Qt::UTC);

TEST(ToolboxDates, ServiceFormsAreFixedUSEnglishInGMT)
{
    const QLocale saved;
    // A German default would change the order and separators of a locale-dependent format, so it
    // shows that the service forms ignore the default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Toolbox::serviceStringWithDate(sample), QStringLiteral("3/4/2021 5:05:09 PM"));
    EXPECT_EQ(Toolbox::serviceShortStringWithDate(sample), QStringLiteral("03-04-2021"));
    EXPECT_EQ(Toolbox::dateWithServiceString(QStringLiteral("3/4/2021 5:05:09 PM")), sample);
    // The short form carries no time, so it reads back as midnight UTC and not as the sample
    // itself.
    EXPECT_EQ(Toolbox::dateWithServiceShortString(QStringLiteral("03-04-2021")), QDateTime(sample.date(), QTime(0, 0), Qt::UTC));
    QLocale::setDefault(saved);
}

TEST(ToolboxDates, HoursAroundNoonAndMidnight)
{
    // Hour 0 is written as 12 AM, 12 as 12 PM and 23 as 11 PM. Reading has to undo this: 12 AM
    // becomes 0, and 12 PM stays 12 instead of becoming 24.
    const struct {
        QTime time;
        const char *text;
    } cases[] = {
        {QTime(0, 0, 0), "1/2/2020 12:00:00 AM"},
        {QTime(0, 30, 5), "1/2/2020 12:30:05 AM"},
        {QTime(12, 0, 0), "1/2/2020 12:00:00 PM"},
        {QTime(23, 59, 59), "1/2/2020 11:59:59 PM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime date(QDate(2020, 1, 2), c.time, Qt::UTC);
        EXPECT_EQ(Toolbox::serviceStringWithDate(date), QString::fromLatin1(c.text));
        EXPECT_EQ(Toolbox::dateWithServiceString(QString::fromLatin1(c.text)), date);
    }
    // Reading accepts the AM/PM marker in lower case, although writing produces capitals.
    EXPECT_EQ(Toolbox::dateWithServiceString(QStringLiteral("1/2/2020 12:00:00 pm")), QDateTime(QDate(2020, 1, 2), QTime(12, 0), Qt::UTC));
}

TEST(ToolboxDates, LocalFormsRoundTripInTheMachineZone)
{
    // Built in local time and compared with local results, so the test holds in whatever zone the
    // machine uses.
    const QDateTime local(QDate(2021, 7, 14), QTime(9, 8, 7), Qt::LocalTime);
    EXPECT_EQ(Toolbox::localStringWithDate(local), QStringLiteral("7/14/2021 9:08:07 AM"));
    EXPECT_EQ(Toolbox::localShortStringWithDate(local), QStringLiteral("07-14-2021"));
    EXPECT_EQ(Toolbox::dateLocalWithServiceString(QStringLiteral("7/14/2021 9:08:07 AM")), local);
    EXPECT_EQ(Toolbox::dateLocalWithServiceStringShort(QStringLiteral("07-14-2021")),
              QDateTime(QDate(2021, 7, 14), QTime(0, 0), Qt::LocalTime));
}

TEST(ToolboxDates, NoDateTextsAndUnreadableTextsReadAsNone)
{
    using Reader = QDateTime (*)(const QString &);
    // The first texts of each row are placeholder dates that mean no date. The rest cannot be
    // read: month 13, hour 13 together with PM, a missing AM/PM marker, or February 30. Both kinds
    // must give an invalid QDateTime.
    const struct {
        const char *reader;
        Reader read;
        QStringList none;
    } cases[] = {
        {"service", &Toolbox::dateWithServiceString,
         {"1/1/1753 12:00:00 AM", "1/1/9999 12:00:00 AM", "1/1/0001 12:00:00 AM", "", "yesterday", "13/1/2020 1:00:00 AM",
          "1/1/2020 13:00:00 PM", "1/1/2020 1:00:00"}},
        {"local", &Toolbox::dateLocalWithServiceString,
         {"1/1/1753 12:00:00 AM", "1/1/9999 12:00:00 AM", "1/1/0001 12:00:00 AM", ""}},
        {"service short", &Toolbox::dateWithServiceShortString, {"1-1-1753", "1-1-9999", "1/1/0001", "", "02-30-2021"}},
        {"local short", &Toolbox::dateLocalWithServiceStringShort, {"1-1-1753", "1-1-9999", ""}},
    };
    for (const auto &c : cases) {
        for (const QString &text : c.none) {
            SCOPED_TRACE(std::string(c.reader) + ": " + text.toStdString());
            EXPECT_FALSE(c.read(text).isValid());
        }
    }
    EXPECT_FALSE(Toolbox::dateWithServiceString(QString()).isValid());
    // Only the listed texts are no-date texts; year 1 itself is a date.
    EXPECT_TRUE(Toolbox::dateWithServiceShortString(QStringLiteral("1-1-0001")).isValid());
    // An invalid date is written as an empty text, the counterpart of reading an empty text as no
    // date.
    EXPECT_EQ(Toolbox::serviceStringWithDate(QDateTime()), QString());
    EXPECT_EQ(Toolbox::localShortStringWithDate(QDateTime()), QString());
}

TEST(ToolboxDates, ConcurrentFormattingIsConsistent)
{
    std::vector<std::thread> threads;
    // The threads just count, hence the atomic; the assertion waits until all of them are joined.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread works on its own day, t days after the sample, and moves on by one
                // second per step. Formatter state shared between threads would mix these values
                // and break the round trip.
                const QDateTime date = sample.addSecs(qint64(t) * 86400 + i);
                if (Toolbox::dateWithServiceString(Toolbox::serviceStringWithDate(date)) != date)
                    ++mismatches;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(ToolboxBooleans, ServiceBooleanTexts)
{
    for (const char *yes : {"TRUE", "true", "True", "tRuE"})
        EXPECT_TRUE(Toolbox::boolFromServiceString(QString::fromLatin1(yes))) << yes;
    // The word true is the one accepted text, in any case. 1 and yes are refused, and a leading
    // space is not trimmed.
    for (const char *no : {"1", "yes", "YES", "false", "", " true"})
        EXPECT_FALSE(Toolbox::boolFromServiceString(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(Toolbox::boolFromServiceString(QString()));
    EXPECT_EQ(Toolbox::serviceStringWithBool(true), QStringLiteral("True"));
    EXPECT_EQ(Toolbox::serviceStringWithBool(false), QStringLiteral("False"));
    // A variant without a value is written as False.
    EXPECT_EQ(Toolbox::serviceStringWithBoolNum(QVariant()), QStringLiteral("False"));
    EXPECT_EQ(Toolbox::serviceStringWithBoolNum(QVariant(true)), QStringLiteral("True"));
}

TEST(ToolboxBarcodes, CheckDigitsAndErrorCodesInOrder)
{
    // Checks run in the order characters, length, check digit. 12a is both too short and has a
    // letter, and gives 1. A wrong length gives 5. With a valid length, a wrong check digit gives
    // 2 for 12 digits and 3 for 13. For 4006381333931 the odd places give 20 and the even ones 23
    // x 3 = 69, so 89 needs a final 1.
    const struct {
        const char *code;
        qint64 error; // 0: valid
    } cases[] = {
        {"036000291452", 0},  // UPC-A
        {"036000291453", 2},
        {"000000000000", 0},
        {"4006381333931", 0}, // EAN-13
        {"4006381333932", 3},
        {"9780306406157", 0},
        {"12345", 5},
        {"12345678901234", 5},
        {"03600A291452", 1},  // a letter wins over the length
        {"12a", 1},
        {"", 1},
        {"-36000291452", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Created anew for each case, so that isNull() on a valid code is not affected by the
        // failure of an earlier one.
        platform::Error error;
        const bool valid = Toolbox::validateBarcode(QString::fromLatin1(c.code), &error);
        EXPECT_EQ(valid, c.error == 0);
        if (c.error) {
            EXPECT_TRUE(error.is(QStringLiteral("VAL"), c.error)) << error.toString().toStdString();
            const auto swift = Toolbox::validateBarcodeStringSwift(QString::fromLatin1(c.code));
            EXPECT_FALSE(swift.ok());
        } else {
            EXPECT_TRUE(error.isNull());
            EXPECT_TRUE(Toolbox::validateBarcodeText(QString::fromLatin1(c.code)).ok());
        }
    }
    // One error object serves several calls here, and each failing call replaces the description
    // left by the one before.
    platform::Error error;
    Toolbox::validateBarcode(QStringLiteral("036000291453"), &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Wrong UPC barcode"));
    Toolbox::validateBarcode(QStringLiteral("1"), &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Barcode must be 12-13 digits length"));
    // A null QString passes, whereas the empty but non-null text in the table gives code 1.
    // Treating isNull() and isEmpty() as the same would change one of these results.
    EXPECT_TRUE(Toolbox::validateBarcode(QString(), &error));
}

TEST(ToolboxDevice, ScreenModelsAndVersion)
{
    // On a tablet the phone model checks must answer false, whatever the size of the screen.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    EXPECT_TRUE(Toolbox::isIPad());
    EXPECT_FALSE(Toolbox::isIPhone6ModelOrHigher());
    EXPECT_FALSE(Toolbox::isIPhone4Model());
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    platform::Device::setScale(3.0); // 844 points x 3
    EXPECT_TRUE(Toolbox::isIPhone6ModelOrHigher());
    EXPECT_FALSE(Toolbox::isIPhone5Model());
    // Scale and idiom are process-wide, so they are put back for the tests that follow.
    platform::Device::setScale(1.0);
    platform::Device::resetIdiom();

    // The number is major x 10000 + minor x 100 + patch: 14.3.1 gives 140000 + 300 + 1. A missing
    // patch counts as 0, and a fourth part is ignored.
    EXPECT_EQ(Toolbox::systemVersionAsInteger(QStringLiteral("14.3")), 140300);
    EXPECT_EQ(Toolbox::systemVersionAsInteger(QStringLiteral("14.3.1")), 140301);
    EXPECT_EQ(Toolbox::systemVersionAsInteger(QStringLiteral("6.1.0.9")), 60100);
    EXPECT_FALSE(Toolbox::devicePlatform().isEmpty());
}

TEST(ToolboxDevice, PhoneScreenProfilesAnswerAsThosePhones)
{
    using Screen = platform::Device::PhoneScreen;
    // A screen profile with the size it must report and the answers expected from the three model
    // checks; exactly one flag is true in each case.
    struct Case {
        Screen screen;
        QSizeF points;
        bool fourInch, threeAndHalfInch, newer;
    };
    const Case cases[] = {
        {Screen::FourInch, QSizeF(320, 568), true, false, false},
        {Screen::ThreeAndHalfInch, QSizeF(320, 480), false, true, false},
        {Screen::Default, QSizeF(390, 844), false, false, true},
    };
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.screen));
        platform::Device::setScale(3.0); // a profile brings its own scale
        platform::Device::setPhoneScreen(c.screen);
        EXPECT_EQ(platform::Device::screenSize(), c.points);
        // Reading 2 after 3 was set shows that choosing a profile replaces the scale, so a test
        // wanting another scale has to set it after the profile.
        EXPECT_EQ(platform::Device::scale(), 2.0);
        EXPECT_EQ(Toolbox::isIPhone5Model(), c.fourInch);
        EXPECT_EQ(Toolbox::isIPhone4Model(), c.threeAndHalfInch);
        EXPECT_EQ(Toolbox::isIPhone6ModelOrHigher(), c.newer);
    }
    // The tablet keeps its own screen whatever phone profile is set.
    platform::Device::setPhoneScreen(Screen::FourInch);
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    EXPECT_EQ(platform::Device::screenSize(), QSizeF(1024, 1366));
    EXPECT_FALSE(Toolbox::isIPhone5Model());
    // Undoes the four-inch profile chosen above, which would otherwise stay in force for later
    // phone tests.
    platform::Device::setPhoneScreen(Screen::Default);
    platform::Device::resetIdiom();
}

TEST(ToolboxResources, CurrenciesAreCodes)
{
    const QStringList currencies = Toolbox::currenciesList();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(currencies.isEmpty());
    EXPECT_TRUE(currencies.contains(QStringLiteral("USD")));
    for (const QString &code : currencies)
        EXPECT_EQ(code.size(), 3) << code.toStdString();
}

TEST(ToolboxIndicator, SwitchesOnTheMainThread)
{
    QList<bool> seenOnMain;
    // The handler holds a reference to the local list, so it is removed at the end of the test,
    // before the list is destroyed.
    Toolbox::setNetworkActivityIndicatorHandler([&](bool) { seenOnMain << platform::DispatchQueue::isMainThread(); });
    std::thread([] { Toolbox::setNetworkActivityIndicatorVisibleInMainThread(true); }).join();
    // Joining the thread ends the request but not the switch, which still waits in the main queue.
    // Draining runs it, and stops early once the handler has been called.
    platform::DispatchQueue::drainMain(std::chrono::seconds(2), [&] { return !seenOnMain.isEmpty(); });
    EXPECT_TRUE(Toolbox::isNetworkActivityIndicatorVisible());
    // Called on the main thread, the switch takes effect before the call returns, so the next line
    // needs no draining.
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(false);
    EXPECT_FALSE(Toolbox::isNetworkActivityIndicatorVisible());
    // Two entries mean one handler call per switch, and both true means that the request from the
    // other thread was moved to the main thread.
    EXPECT_EQ(seenOnMain, (QList<bool>{true, true}));
    Toolbox::setNetworkActivityIndicatorHandler({});
}

} // namespace

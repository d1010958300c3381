/*
 * Translates the numeric codes in the server's replies into localized texts, bullet colours and a
 * progress flag. The three status functions share one lookup, statusEntry(), which picks a table
 * by list type and searches it by code, so text, colour and progress for a status come from the
 * same row. The other functions map their codes directly with a switch. Codes without an entry get
 * a neutral answer instead of an error.
 */
#include "homeserver/WHSData.h"

#include "platform/foundation/Localization.h"

#include <QList>

namespace WHSData {

namespace {

// One status row. The text is a lookup key that is translated on each request, not when the static
// tables are built.
struct StatusEntry {
    int code;
    const char *text;
    int bullet;
    bool progress;
};

// Disc copies, movie (0) and music (1): a running music copy shows yellow, a movie copy grey.
const QList<StatusEntry> &statusTable(int type)
{
    static const QList<StatusEntry> movie{
        {-2, "Cancelled by user", BulletRed, false}, {-1, "Failed", BulletRed, false},
        {0, "Done", BulletGreen, false},            {1, "Copying", BulletGray, true},
        {2, "Partly done", BulletYellow, false},    {3, "Waiting", BulletYellow, false},
        {4, "Waiting", BulletYellow, true},         {5, "Converting", BulletYellow, true},
    };
    static const QList<StatusEntry> music{
        {-2, "Cancelled by user", BulletRed, false}, {-1, "Failed", BulletRed, false},
        {0, "Done", BulletGreen, false},            {1, "Copying", BulletYellow, true},
        {2, "Partly done", BulletYellow, false},    {3, "Waiting", BulletYellow, false},
        {4, "Waiting", BulletYellow, true},         {5, "Converting", BulletYellow, true},
    };
    // Conversions number their states differently from disc copies: 2 is "Done" here but "Partly
    // done" there, and 3 is "Cancelled" instead of "Waiting". A code means nothing without its
    // list type.
    static const QList<StatusEntry> conversions{
        {-1, "Failed", BulletRed, false}, {0, "Waiting", BulletGray, false}, {1, "Running", BulletGray, true},
        {2, "Done", BulletGreen, false},  {3, "Cancelled", BulletGray, false}, {4, "Copying", BulletGray, true},
    };
    // Serves MonitoredFolders and unknown types, for which every status is then unknown.
    static const QList<StatusEntry> none;
    switch (type) {
    case MovieDiscCopies:
        return movie;
    case MusicDiscCopies:
        return music;
    case VideoConversions:
        return conversions;
    default:
        return none;
    }
}

const StatusEntry *statusEntry(const QString &status, int type)
{
    // Text that is not a number converts to 0, so an empty status reads as "Done" for a disc copy
    // and "Waiting" for a conversion.
    const int code = status.toInt();
    // The returned pointer stays valid because the tables are static and const.
    for (const StatusEntry &entry : statusTable(type))
        if (entry.code == code)
            return &entry;
    return nullptr;
}

QString dataText(const char *key)
{
    return platform::localized(QString::fromLatin1(key));
}

} // namespace

QString whsStatusStringForType(const QString &status, int type)
{
    const StatusEntry *entry = statusEntry(status, type);
    // An unknown status shows "?", with no bullet and no progress from the two functions below.
    return entry ? dataText(entry->text) : QStringLiteral("?");
}

int whsStatusBulletForType(const QString &status, int type)
{
    const StatusEntry *entry = statusEntry(status, type);
    return entry ? entry->bullet : BulletNone;
}

bool whsStatusShowProgressForType(const QString &status, int type)
{
    const StatusEntry *entry = statusEntry(status, type);
    return entry && entry->progress;
}

QString whsIdentificationTypeString(const QString &code)
{
    switch (code.toInt()) {
    // Shares the text of -1; text that is not a number also lands here as 0.
    case -1:
    case 0:
        return dataText("Not identified");
    case 1:
        return dataText("Identified by Disc ID");
    case 2:
        return dataText("Identified by Online ID");
    case 3:
        return dataText("Identified by folder name");
    case 4:
        return dataText("Identified by data in folder");
    case 5:
        return dataText("Identified without data");
    case 6:
        return dataText("Identified by IMDB ID");
    default:
        return QStringLiteral("?");
    }
}

int whsIdentificationBullet(const QString &code)
{
    switch (code.toInt()) {
    case -1:
    case 0:
        return BulletRed;
    case 1:
    case 2:
    case 4:
    case 6:
        return BulletGreen;
    case 5:
        return BulletYellow;
    // Code 3, identified by folder name, has a text above but no colour of its own, so it turns
    // grey like an unknown code.
    default:
        return BulletGray;
    }
}

QString whsAddedTypeString(const QString &code)
{
    // Codes start at 1, so an empty or unreadable attribute, read as 0, gives "?".
    switch (code.toInt()) {
    case 1:
        return dataText("Created new title");
    case 2:
        return dataText("Added to existing title");
    default:
        return QStringLiteral("?");
    }
}

QString whsSourceTypeString(const QString &code)
{
    switch (code.toInt()) {
    case 1:
        return dataText("VIDEO_TS Folder");
    case 2:
        return dataText("ISO File");
    case 3:
        return dataText("Blu-ray BMDV");
    default:
        return QStringLiteral("?");
    }
}

QString whsETA(const QString &seconds)
{
    const qint64 left = seconds.toLongLong();
    // Also covers text that is not a number, which converts to 0.
    if (left == 0)
        return {};
    // Seconds are padded to two digits: 125 gives 125 / 60 = 2 and 125 % 60 = 5, hence "2:05".
    // Minutes do not roll over into hours, so 3600 gives "60:00".
    return QStringLiteral("%1:%2 %3")
        .arg(left / 60)
        .arg(left % 60, 2, 10, QLatin1Char('0'))
        .arg(dataText("remaining"));
}

QString bulletImageName(int bullet)
{
    switch (bullet) {
    case BulletGray:
        return QStringLiteral("BulletGray");
    case BulletGreen:
        return QStringLiteral("BulletGreen");
    case BulletRed:
        return QStringLiteral("BulletRed");
    case BulletYellow:
        return QStringLiteral("BulletYellow");
    default:
        return {};
    }
}

} // namespace WHSData

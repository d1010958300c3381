#pragma once

#include <QString>

// What the home server's numeric job attributes mean for this client: status texts, bullet
// colours and whether a status has progress, by list type. Each reads its text argument as an
// integer, so attribute texts of a reply go in as they are.
namespace WHSData {

// The browser's list types ("whs-type").
enum ListType : int { MovieDiscCopies = 0, MusicDiscCopies = 1, MonitoredFolders = 2, VideoConversions = 3 };
// Bullet colours, as MultilineCell numbers them.
enum Bullet : int { BulletNone = 0, BulletGray = 1, BulletGreen = 2, BulletRed = 3, BulletYellow = 4 };

QString whsStatusStringForType(const QString &status, int type);
int whsStatusBulletForType(const QString &status, int type);
bool whsStatusShowProgressForType(const QString &status, int type);
QString whsIdentificationTypeString(const QString &code);
int whsIdentificationBullet(const QString &code);
QString whsAddedTypeString(const QString &code);
QString whsSourceTypeString(const QString &code);
// "2:05 remaining"; empty for 0.
QString whsETA(const QString &seconds);
// The image name of a bullet colour; empty for none.
QString bulletImageName(int bullet);

} // namespace WHSData

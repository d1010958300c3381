#pragma once

#include <QString>

// Login types as the settings store keeps them.
enum FVLoginType : qint64 {
    FVLoginTypeNone = 0,
    FVLoginTypeAccount = 1,
    FVLoginTypeFacebook = 2,
    FVLoginTypeAnonymous = 3,
    FVLoginTypeAppleSignIn = 4,
};

// One login attempt, carried from step to step; never stored as such.
struct LoginManagerModel {
    qint64 loginType = FVLoginTypeNone;
    QString username;
    QString password;
    QString facebookGender;
    QString facebookName;
    qint64 itemsCount = 0;
    QString usernameBasedUsername;
    qint64 usernameBasedDiscTitlesCount = 0;
    qint64 usernameBasedMoviesCount = 0;
    qint64 usernameBasedTVSeriesCount = 0;
};

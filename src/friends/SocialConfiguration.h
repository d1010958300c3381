#pragma once

#include <QString>
#include <QUrl>

// Deployment values of social posting: the download pages a post links to, the picture of a
// title without cover, the Facebook application id and the two networks' endpoints. Read from
// the resource "SocialConfiguration.plist"; each value can be replaced by an environment
// variable (tests point the endpoints at loopback fakes). The repository holds no keys: an
// empty Facebook application id or Twitter consumer key leaves that network unavailable.
// Safe on any thread.
class SocialConfiguration {
public:
    enum class Value {
        PhoneDownloadPage,
        TabletDownloadPage,
        DefaultPicture,
        FacebookAppId,
        FacebookAuthorizeURL,
        FacebookTokenURL,
        FacebookFeedDialogURL,
        FacebookRedirectURL,
        TwitterRequestTokenURL,
        TwitterAuthorizeURL,
        TwitterAccessTokenURL,
        TwitterUploadURL,
        TwitterStatusURL,
    };

    static QString value(Value value);
    static QUrl url(Value value) { return QUrl(SocialConfiguration::value(value)); }
    // The download page for the device the program runs on.
    static QString downloadPage();
    // The environment variable that replaces a value.
    static const char *variable(Value value);

    // Tests: replaces one value until reset(); reset() reads resource and environment anew.
    static void setValue(Value value, const QString &text);
    static void reset();
};

/*
 * Resolves each deployment value once and keeps the results in one process-wide hash, where a
 * non-empty environment variable wins over the resource. A single table ties each enum value to
 * its resource key and its variable. The first access after the start or after a reset loads the
 * whole table. The public functions that touch the hash take the mutex, and the helpers below them
 * rely on it being held.
 */
#include "friends/SocialConfiguration.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>
#include <optional>

namespace {

struct Entry {
    SocialConfiguration::Value value;
    const char *key;
    const char *variable;
};

constexpr Entry entries[] = {
    {SocialConfiguration::Value::PhoneDownloadPage, "PhoneDownloadPageURL", "FILVANO_PHONE_DOWNLOAD_PAGE_URL"},
    {SocialConfiguration::Value::TabletDownloadPage, "TabletDownloadPageURL", "FILVANO_TABLET_DOWNLOAD_PAGE_URL"},
    {SocialConfiguration::Value::DefaultPicture, "DefaultPictureURL", "FILVANO_SOCIAL_DEFAULT_PICTURE_URL"},
    {SocialConfiguration::Value::FacebookAppId, "FacebookAppId", "FILVANO_FACEBOOK_APP_ID"},
    {SocialConfiguration::Value::FacebookAuthorizeURL, "FacebookAuthorizeURL", "FILVANO_FACEBOOK_AUTHORIZE_URL"},
    {SocialConfiguration::Value::FacebookTokenURL, "FacebookTokenURL", "FILVANO_FACEBOOK_TOKEN_URL"},
    {SocialConfiguration::Value::FacebookFeedDialogURL, "FacebookFeedDialogURL", "FILVANO_FACEBOOK_FEED_DIALOG_URL"},
    {SocialConfiguration::Value::FacebookRedirectURL, "FacebookRedirectURL", "FILVANO_FACEBOOK_REDIRECT_URL"},
    {SocialConfiguration::Value::TwitterRequestTokenURL, "TwitterRequestTokenURL", "FILVANO_TWITTER_REQUEST_TOKEN_URL"},
    {SocialConfiguration::Value::TwitterAuthorizeURL, "TwitterAuthorizeURL", "FILVANO_TWITTER_AUTHORIZE_URL"},
    {SocialConfiguration::Value::TwitterAccessTokenURL, "TwitterAccessTokenURL", "FILVANO_TWITTER_ACCESS_TOKEN_URL"},
    {SocialConfiguration::Value::TwitterUploadURL, "TwitterUploadURL", "FILVANO_TWITTER_UPLOAD_URL"},
    {SocialConfiguration::Value::TwitterStatusURL, "TwitterStatusURL", "FILVANO_TWITTER_STATUS_URL"},
};

// A value without a row falls back to the first entry, so the returned reference is valid in every
// case.
const Entry &entryOf(SocialConfiguration::Value value)
{
    for (const Entry &entry : entries)
        if (entry.value == value)
            return entry;
    return entries[0];
}

QMutex &configurationMutex()
{
    static QMutex mutex;
    return mutex;
}

// The optional tells "not loaded yet" from a loaded hash, even one whose values are all empty
// strings.
std::optional<QHash<int, QString>> &cachedValues()
{
    static std::optional<QHash<int, QString>> values;
    return values;
}

// An unreadable resource is logged and leaves the map empty, so each value then comes from its
// variable or ends as an empty string.
QHash<int, QString> load()
{
    QVariantMap resource;
    const auto read = platform::PropertyList::readResource(QStringLiteral("SocialConfiguration"));
    if (read.ok())
        resource = read.value().toMap();
    else
        platform::logLine(QStringLiteral("SocialConfiguration.plist not readable: ") + read.error().toString());
    QHash<int, QString> values;
    for (const Entry &entry : entries) {
        // qgetenv gives an empty array for an unset variable and for one set to nothing, so an
        // empty variable cannot blank a value of the resource.
        const QByteArray fromEnvironment = qgetenv(entry.variable);
        values.insert(int(entry.value), fromEnvironment.isEmpty()
                                            ? resource.value(QString::fromLatin1(entry.key)).toString()
                                            : QString::fromUtf8(fromEnvironment));
    }
    return values;
}

// Call with configurationMutex() held. The reference points into the cache and dies with the next
// reset().
QHash<int, QString> &values()
{
    if (!cachedValues())
        cachedValues() = load();
    return *cachedValues();
}

} // namespace

QString SocialConfiguration::value(Value value)
{
    QMutexLocker lock(&configurationMutex());
    return values().value(int(value));
}

QString SocialConfiguration::downloadPage()
{
    // Takes no lock here, because value() locks the same non-recursive mutex.
    return value(platform::Device::isPad() ? Value::TabletDownloadPage : Value::PhoneDownloadPage);
}

const char *SocialConfiguration::variable(Value value)
{
    return entryOf(value).variable;
}

void SocialConfiguration::setValue(Value value, const QString &text)
{
    QMutexLocker lock(&configurationMutex());
    // values() loads first if needed, so replacing one value keeps the others as resource and
    // environment gave them.
    values().insert(int(value), text);
}

void SocialConfiguration::reset()
{
    QMutexLocker lock(&configurationMutex());
    cachedValues().reset();
}

#pragma once

#include "ui/services/AnalyticsHelper.h"

#include <QMap>
#include <QPair>
#include <QStringList>

namespace filvano::test {

// Keeps what the analytics client was given: sessions as "<key> <crash reporting> <log level>".
class RecordingAnalyticsClient : public AnalyticsClient {
public:
    void startSession(const QString &key, bool crashReporting, int logLevel) override
    {
        sessions << QStringLiteral("%1 %2 %3").arg(key).arg(crashReporting).arg(logLevel);
    }
    void logEvent(const QString &name, const QVariantMap &parameters) override { events.append({name, parameters}); }
    void setUserProperty(const QString &name, const QString &value) override { properties.insert(name, value); }

    QStringList sessions;
    QList<QPair<QString, QVariantMap>> events;
    QMap<QString, QString> properties;
};

} // namespace filvano::test

// Precompiled header: the Qt and standard headers nearly every file includes.
#pragma once
#ifdef __cplusplus
#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#endif

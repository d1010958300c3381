/*
 * Wraps a service text in a type of its own that compares and hashes by that text, so it can be a
 * QHash key.
 */
#pragma once

#include <QHashFunctions>
#include <QString>

// A typed text value of the service.
struct ServiceConstant {
    QString rawValue;

    static ServiceConstant notIncluded() { return {QStringLiteral("Not Included")}; }

    bool operator==(const ServiceConstant &other) const = default;
};

inline size_t qHash(const ServiceConstant &constant, size_t seed = 0)
{
    return qHash(constant.rawValue, seed);
}

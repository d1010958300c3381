#pragma once

#include <QString>

class QObject;

// A screen that leads on to other screens by named transitions.
class SeguePerforming {
public:
    virtual ~SeguePerforming() = default;
    virtual void performSegueWithIdentifier(const QString &identifier, QObject *sender) = 0;
};

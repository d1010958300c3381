/*
 * Lets a test check the order of life-cycle calls across several controllers, by having them all
 * append to one list.
 */
#pragma once

#include "platform/views/ViewController.h"

#include <QStringList>

// A screen that writes its life-cycle calls into a shared log as "name.call".
class RecordingController : public platform::ViewController {
public:
    RecordingController(const QString &name, QStringList *log) : m_name(name), m_log(log) { setTitle(name); }

    int loads = 0;
    // Counted but not logged, so the number of layout passes cannot upset a test that compares the
    // whole log.
    int layouts = 0;

protected:
    void viewDidLoad() override { ++loads; record(QStringLiteral("load")); }
    void viewWillAppear(bool) override { record(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { record(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { record(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { record(QStringLiteral("didDisappear")); }
    void viewDidLayoutSubviews() override { ++layouts; }

private:
    void record(const QString &call) { m_log->append(m_name + QLatin1Char('.') + call); }

    QString m_name;
    // Not owned and not checked for null: the list must outlive the controller.
    QStringList *m_log;
};

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

// Guards a synchronisation against emptying the catalogue because of one odd list: removing
// every title the device holds, or more than half of more than 20, needs the user's yes first.
// Until then the run removes nothing and keeps its stamp unstored, so the next run compares
// again. A yes is remembered for exactly those titles and the run that follows removes them.
class RemovalConfirmation {
public:
    static bool needsConfirmation(qsizetype removals, qsizetype held);
    // "The title service lists N fewer titles than this device holds. Remove them here too?"
    static QString question(qsizetype removals);

    // Whether the user already agreed to remove exactly these titles (keys naming kind and id);
    // an agreement is used once.
    bool takeApproval(const QStringList &keys);
    // The user asked for the removals of the next run (clearing the account): no question.
    void approveNextRun();
    // Asks on the main thread; a yes remembers the keys and runs `onYes` there. Unanswered
    // (headless, or no prompt hook) the titles stay.
    void ask(const QStringList &keys, std::function<void()> onYes);
    // Tells on the main thread that the service now lists these titles under another kind, so
    // they were removed here and added again as that kind.
    static void tellChangedKind(const QStringList &ids);

private:
    // Shared with the question still waiting on the main queue, which may outlive its asker.
    struct Approved {
        std::mutex mutex;
        QSet<QString> keys;
        bool nextRun = false;
    };
    std::shared_ptr<Approved> m_approved = std::make_shared<Approved>();
};

// What the monitor needs of publishing, with which it shares the accounts' browsers.
#pragma once

#include <QStringList>

namespace vantelo::violation {

class PublishingSide {
public:
    virtual ~PublishingSide() = default;

    // The account names of the jobs, one entry for each job.
    virtual QStringList running_accounts() const = 0;
    virtual QStringList queued_accounts() const = 0;
    // No job runs, and no browser of one is still closing.
    virtual bool browsers_free() const = 0;
    virtual int max_concurrent_accounts() const = 0;

    // While held, no job starts and the running ones end their turn.
    virtual void set_held(bool held) = 0;
};

}  // namespace vantelo::violation

#include "base/background_job.h"

#include <atomic>
#include <set>
#include <thread>

namespace vantelo {

struct BackgroundJob::State {
    // A child of the receiver. Reports are posted to it, so they vanish with the receiver.
    struct Mailbox : QObject {
        Mailbox(QObject* receiver, std::shared_ptr<State> owner) : QObject(receiver), state(std::move(owner)) {}
        ~Mailbox() override {
            const std::lock_guard lock(state->mutex);
            state->mailbox = nullptr;
            state->running = false;
        }
        std::shared_ptr<State> state;
    };

    struct Registry {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<State*> working;
    };

    // Never destroyed: a job that missed the shutdown's wait may end while the program exits.
    static Registry& registry() {
        static Registry& instance = *new Registry;
        return instance;
    }

    void begin() {
        const std::lock_guard lock(registry().mutex);
        registry().working.insert(this);
    }

    void end() {
        returned.set();
        const std::lock_guard lock(registry().mutex);
        registry().working.erase(this);
        registry().changed.notify_all();
    }

    StopToken stop;
    LocalEvent returned;
    std::atomic<bool> running = true;
    std::mutex mutex;
    QObject* mailbox = nullptr;
};

BackgroundJob BackgroundJob::launch(QObject* receiver, std::function<Report(const BackgroundJob&)> run, Failed failed) {
    BackgroundJob job;
    job.state_ = std::make_shared<State>();
    job.state_->mailbox = new State::Mailbox(receiver, job.state_);
    job.state_->begin();

    std::thread([job, run = std::move(run), failed = std::move(failed)]() mutable {
        Report outcome;
        try {
            outcome = run(job);
        } catch (...) {
            outcome = [error = std::current_exception(), failed = std::move(failed)] {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& caught) {
                    failed(caught);
                }
            };
        }
        run = nullptr;  // what the work owned is released before anyone hears that it is done
        job.post([state = job.state_, outcome = std::move(outcome)] {
            state->running = false;
            state->mailbox->deleteLater();
            outcome();
        });
        job.state_->end();
    }).detach();
    return job;
}

const StopToken& BackgroundJob::stop() const {
    return state_->stop;
}

namespace {

// Qt's event queue already delivers a report after its post, but under a lock that race detectors cannot see. Taking
// this one on both sides shows them that the report was whole before the receiver's thread read it.
std::mutex& handover() {
    static std::mutex& instance = *new std::mutex;
    return instance;
}

}  // namespace

void BackgroundJob::post(std::function<void()> report) const {
    const std::lock_guard lock(state_->mutex);
    if (!state_->mailbox) return;
    const std::lock_guard handing(handover());
    auto deliver = [report = std::move(report)] {
        { const std::lock_guard taking(handover()); }
        report();
    };
    QMetaObject::invokeMethod(state_->mailbox, std::move(deliver), Qt::QueuedConnection);
}

bool BackgroundJob::running() const {
    return state_ && state_->running;
}

void BackgroundJob::cancel() const {
    if (state_) state_->stop.request_stop();
}

bool BackgroundJob::wait(Seconds limit) const {
    return !state_ || state_->returned.wait(limit);
}

void BackgroundJob::cancel_all() {
    const std::lock_guard lock(State::registry().mutex);
    for (const State* state : State::registry().working) state->stop.request_stop();
}

bool BackgroundJob::wait_for_all(Seconds limit) {
    auto& registry = State::registry();
    std::unique_lock lock(registry.mutex);
    return registry.changed.wait_for(lock, limit, [&] { return registry.working.empty(); });
}

}  // namespace vantelo

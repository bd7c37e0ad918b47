// Faults at random moments of real runs: processes killed or frozen, a dead proxy, a full disk, held locks, a slow or
// failing site, power cuts, a clock that is off, a lost record store, a configuration that cannot be written, a
// workbook edited by another program and a site that goes away. Every account reaches the centre through one of two
// proxies, under a host name, since Chromium sends no loopback address to a proxy; the proxies' requests arrive from an
// address of their own. After each, what the runs left must still hold together, and at the end no video may have
// become a post twice, in any number of starts. VANTELO_FAULT_SEED repeats a run; the seed is printed. VANTELO_FAULTS
// sets the number of faults. VANTELO_LEDGER_FILE also writes the centre's ledger there, one JSON line for each event,
// with a line "operator_started" at each start of the window and a line "fault" for each fault.
#include <SQLiteCpp/Database.h>
#include <sys/mount.h>
#include <QDir>
#include <QFileInfo>
#include <random>

#include "base/text.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "store/config/json_store.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/app/publishing_audit.h"
#include "support/bench.h"
#include "support/checks.h"
#include "support/publishing/real_proxy.h"
#include "support/store/task_workbook.h"

namespace vantelo::bench {
namespace {

constexpr int ACCOUNTS = 6;
constexpr int ROWS = 100;
constexpr int DEFAULT_FAULTS = 100;
// Of the tasks by their number: two reach a small limit early in a run, two a larger one later, and two have none, so
// that something still publishes once the others have stopped for the day.
constexpr int DAILY_LIMITS[ACCOUNTS] = {6, 6, 20, 20, 0, 0};
int daily_limit(int task_number) {
    return DAILY_LIMITS[task_number - 1];
}
// Power cuts and restarts take the longest.
constexpr Seconds WALL_LIMIT_PER_FAULT = 20s;
// What is left of a full disk: enough for nothing.
constexpr qint64 DISK_BYTES = 64 << 20;

enum class Fault {
    KillBrowser,
    StopBrowser,
    KillWorker,
    StopWorker,
    KillWindow,
    StopWindow,
    DeadProxy,
    FullDisk,
    LockedWorkbook,
    LockedDatabase,
    SlowSite,
    FailingSite,
    PowerCut,
    ClockSkew,
    RecordsLost,
    ConfigReadOnly,
    WorkbookEdited,
    SiteDown,
};
constexpr Fault ALL_FAULTS[] = {Fault::KillBrowser,    Fault::StopBrowser,    Fault::KillWorker,  Fault::StopWorker,
                                Fault::KillWindow,     Fault::StopWindow,     Fault::DeadProxy,   Fault::FullDisk,
                                Fault::LockedWorkbook, Fault::LockedDatabase, Fault::SlowSite,    Fault::FailingSite,
                                Fault::PowerCut,       Fault::ClockSkew,      Fault::RecordsLost, Fault::ConfigReadOnly,
                                Fault::WorkbookEdited, Fault::SiteDown};

// Shifts the clock of the window and everything that it starts, and of nothing else.
const QString FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
const char* const CLOCK_SHIFTS[] = {"-3m", "+3m", "-90s", "+7m", "+1d", "-1d", "+0"};

QString name_of(Fault fault) {
    switch (fault) {
        case Fault::KillBrowser:
            return "kill -9 of a Chromium";
        case Fault::StopBrowser:
            return "SIGSTOP of a Chromium";
        case Fault::KillWorker:
            return "kill -9 of a worker";
        case Fault::StopWorker:
            return "SIGSTOP of a worker";
        case Fault::KillWindow:
            return "kill -9 of the window";
        case Fault::StopWindow:
            return "SIGSTOP of the window";
        case Fault::DeadProxy:
            return "a dead proxy";
        case Fault::FullDisk:
            return "a full disk";
        case Fault::LockedWorkbook:
            return "a locked workbook";
        case Fault::LockedDatabase:
            return "a locked database";
        case Fault::SlowSite:
            return "a slow site";
        case Fault::FailingSite:
            return "a failing site";
        case Fault::PowerCut:
            return "power_cut (window, workers and browsers killed at once)";
        case Fault::ClockSkew:
            return "clock_skew (minutes either way, or a day, on the program only)";
        case Fault::RecordsLost:
            return "records_lost (the record store emptied or cut between starts)";
        case Fault::ConfigReadOnly:
            return "config_read_only (the configuration cannot be written across a start)";
        case Fault::WorkbookEdited:
            return "workbook_edited (a row inserted and a caption changed by another program)";
        case Fault::SiteDown:
            return "site_down (the stand-in stopped and started again)";
    }
    return {};
}

int fault_count() {
    const int given = qEnvironmentVariableIntValue("VANTELO_FAULTS");
    return given > 0 ? given : DEFAULT_FAULTS;
}

std::uint32_t seed() {
    const QString given = qEnvironmentVariable("VANTELO_FAULT_SEED");
    return given.isEmpty() ? std::random_device()() : given.toUInt();
}

// The data folder on a small disk of its own, which a filler file can make full.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : folder_(folder) {
        platform::rename_without_replacing(folder, saved_.path("assets"));
        platform::make_directories(folder);
        const QByteArray options = "size=" + QByteArray::number(DISK_BYTES);
        if (::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, options.constData()) != 0)
            throw RuntimeError("cannot mount a small disk; run as root");
        platform::run_process({.program = "cp", .arguments = {"-R", saved_.path("assets") + "/.", folder}}, 60s);
    }
    ~SmallDisk() { ::umount2(folder_.toUtf8().constData(), MNT_DETACH); }

    void fill() {
        QFile filler(join_path(folder_, "filler"));
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        for (int small = 0; small < 4096 && filler.write(block.left(1024)) > 0 && filler.flush(); ++small) {
        }
    }
    void empty() { QFile::remove(join_path(folder_, "filler")); }

private:
    QString folder_;
    test::TempDir saved_;
};

class FaultRun {
public:
    explicit FaultRun(std::uint32_t seed) : random_(seed) {
        installation_.set_endpoint("creator_base_url",
                                   fmt("http://{}:{}", test::PROXIED_HOST, installation_.centre.port()));
        {
            // Closed before the tasks are added: a document held open would save over what they write.
            JsonStore store(installation_.paths().config_file());
            for (const auto& proxy : proxies_) {
                store.upsert_proxy(tested(proxy->endpoint(), installation_));
                store.add_group(proxy->endpoint().name);
                store.set_group_proxies({proxy->endpoint().name}, proxy->endpoint().proxy_id);
            }
            for (int number = 1; number <= ACCOUNTS; ++number) {
                const QString account = fmt("账号{}", number);
                behind_proxy(installation_.add_account(account), proxies_[number % 2]->endpoint(), store);
                accounts_ << account;
            }
        }
        for (int number = 1; number <= ACCOUNTS; ++number) {
            const QString account = accounts_[number - 1];
            QStringList owners;
            for (int row = 0; row < ROWS; ++row) owners << account;
            tasks_ << installation_.add_task(fmt("任务{}", number), owners,
                                             {.daily_count = daily_limit(number), .interval = "2-4"});
        }
        disk_.emplace(installation_.path("assets"));
        audit_.emplace(installation_, tasks_);
        for (int number = 1; number <= ACCOUNTS; ++number) {
            if (daily_limit(number) > 0) audit_->limit_daily_posts(accounts_[number - 1], daily_limit(number));
        }
        installation_.centre.on_event([this](const Json& event) {
            if (event["event"] != "publish_click") return;
            const std::lock_guard lock(mutex_);
            clicked_during_[to_text(event["form"]["media"][0]["name"])].push_back(last_fault_);
        });
    }

    void run(int faults) {
        const Deadline limit(faults * WALL_LIMIT_PER_FAULT);
        start_window();
        for (int number = 1; number <= faults && !limit.expired(); ++number) {
            pause(500, 2000);
            if (nothing_publishes()) restart_window("when every job had ended");
            const Fault fault = pick();
            std::fprintf(stderr, "%5.0f s, fault %d: %s\n", limit.elapsed() / 1s, number,
                         qUtf8Printable(name_of(fault)));
            const QString when = fmt("after fault {} ({})", number, name_of(fault));
            {
                const std::lock_guard lock(mutex_);
                last_fault_ = when;
            }
            installation_.centre.record("fault", {}, {{"number", number}, {"fault", name_of(fault)}});
            inject(fault, when);
            ++injected_[fault];
            pause(1000, 2000);
            note(when, audit_->check());
            note_direct_requests(when);
        }
        window_.kill();
        note("at the end", audit_->check_nothing_runs());
        note_direct_requests("at the end");
    }

    void report_results() const {
        keep_installation_if_asked(installation_.path());
        int total = 0;
        for (const auto& [fault, count] : injected_) {
            report("faults: " + name_of(fault), count, "faults");
            total += count;
        }
        report("faults: injected in all", total, "faults");
        report("faults: publish clicks seen", audit_->clicks(), "clicks");
        for (const QString& finding : findings_) std::printf("  %s\n", qUtf8Printable(finding));
        report_at_most("faults: broken invariants", findings_.size(), 0, "faults");
        const std::lock_guard lock(mutex_);
        const auto clicked = [&](const QString& video) { return clicked_during_.at(video).join("; "); };
        for (const QString& twice : audit_->posted_twice()) {
            std::printf("  %s, clicked %s\n", qUtf8Printable(twice),
                        qUtf8Printable(clicked(twice.section(" (", 0, 0))));
        }
        report_at_most("faults: videos that became a post twice", audit_->posted_twice().size(), 0, "videos");
        for (const QString& post : audit_->unrecorded_posts()) {
            std::printf("  %s, clicked %s\n", qUtf8Printable(post), qUtf8Printable(clicked(post.section(": ", 1))));
        }
        report("faults: clicks left without any record", audit_->unrecorded_posts().size(), "clicks");
        report_at_most("faults: posts left without any record", audit_->unrecorded_accepted_posts().size(), 0, "posts");
        // A window killed between a worker's record and its own save of the progress leaves these. Whether one was
        // posted again is among the broken invariants above.
        const QStringList uncounted = audit_->uncounted_successes();
        for (const QString& row : uncounted) std::printf("  %s\n", qUtf8Printable(row));
        report("faults: successes that the progress does not count", uncounted.size(), "rows");
    }

private:
    // With the password protected for the installation's kind: a Windows program cannot read Linux's protection.
    static ProxyEndpoint tested(ProxyEndpoint proxy, const test::Installation& installation) {
        proxy.password_secret = installation.protect_secret(test::PROXY_PASSWORD);
        proxy.status = PROXY_STATUS_OK;
        proxy.last_ip = test::PROXY_EXIT_IP;
        proxy.last_checked = system_clock().epoch();
        return proxy;
    }

    void behind_proxy(Account account, const ProxyEndpoint& proxy, JsonStore& store) {
        Json cookies = installation_.centre.cookies(account.name);
        for (Json& cookie : cookies) cookie["domain"] = test::PROXIED_HOST;
        account.cookie_secret = installation_.protect_cookies(cookies);
        account.group = proxy.name;
        account.groups = QStringList{proxy.name};
        account.proxy_id = proxy.proxy_id;
        store.upsert_account(account);
    }

    void pause(int lowest_ms, int highest_ms) {
        system_clock().sleep(std::uniform_int_distribution(lowest_ms, highest_ms)(random_) * 1ms);
    }
    template <typename List>
    auto any_of(const List& items) {
        return items[std::uniform_int_distribution<size_t>(0, std::size(items) - 1)(random_)];
    }

    void start_window(bool until_a_browser_runs = true) {
        QMap<QString, QString> environment;
        if (!clock_shift_.isEmpty()) {
            environment["LD_PRELOAD"] = FAKETIME_LIBRARY;
            environment["FAKETIME"] = clock_shift_;
            // Waits and deadlines stay true; only the dates move.
            environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
        }
        window_ = installation_.start_publishing_window({}, environment);
        // For this start only: the operator sets the clock right before the next.
        clock_shift_.clear();
        installation_.centre.record("operator_started", {});
        audit_->operator_started();
        // Until some browser has started: the faults are meant for running jobs.
        if (until_a_browser_runs) test::eventually([&] { return !installation_.processes().browsers.empty(); }, 120s);
    }

    // Ending the window ends every worker and Chromium; then the operator starts everything again.
    void restart_window(const QString& when) {
        std::fprintf(stderr, "restart %s\n", qUtf8Printable(when));
        window_.kill();
        note(when, audit_->check_nothing_runs());
        start_window();
    }

    bool nothing_publishes() {
        return !test::eventually([&] { return !installation_.processes().browsers.empty(); }, 10s);
    }

    Fault pick() {
        for (;;) {
            const Fault fault = any_of(ALL_FAULTS);
            const test::Installation::Processes processes = installation_.processes();
            if ((fault == Fault::KillBrowser || fault == Fault::StopBrowser) && processes.browsers.empty()) continue;
            if ((fault == Fault::KillWorker || fault == Fault::StopWorker) && processes.workers.empty()) continue;
            if (fault == Fault::ClockSkew && !QFileInfo::exists(FAKETIME_LIBRARY)) continue;
            return fault;
        }
    }

    void inject(Fault fault, const QString& when) {
        const test::Installation::Processes processes = installation_.processes();
        switch (fault) {
            case Fault::KillBrowser:
                return void(platform::kill_process(any_of(processes.browsers)));
            case Fault::StopBrowser:
                return freeze(any_of(processes.browsers));
            case Fault::KillWorker:
                return void(platform::kill_process(any_of(processes.workers)));
            case Fault::StopWorker:
                return freeze(any_of(processes.workers));
            case Fault::KillWindow:
                return restart_window(when);
            case Fault::StopWindow:
                return freeze(window_.id());
            case Fault::DeadProxy:
                return kill_proxy(*proxies_[std::uniform_int_distribution(0, 1)(random_)], when);
            case Fault::FullDisk:
                disk_->fill();
                pause(2000, 6000);
                return disk_->empty();
            case Fault::LockedWorkbook: {
                platform::FileLock lock(any_of(tasks_) + ".lock");
                lock.try_lock();
                return pause(2000, 8000);
            }
            case Fault::LockedDatabase: {
                SQLite::Database database(data_records_path(installation_.path()).toStdString(), SQLite::OPEN_READWRITE,
                                          10'000);
                database.exec("BEGIN EXCLUSIVE");
                pause(2000, 8000);
                return void(database.exec("ROLLBACK"));
            }
            case Fault::SlowSite:
                return change_site(any_of(accounts_), true);
            case Fault::FailingSite:
                return change_site(any_of(accounts_), false);
            case Fault::PowerCut:
                return cut_power(when, [] {});
            case Fault::ClockSkew:
                return cut_power(when, [this] { clock_shift_ = any_of(CLOCK_SHIFTS); });
            case Fault::RecordsLost:
                return cut_power(when, [this] { lose_records(); });
            case Fault::ConfigReadOnly:
                return make_config_unwritable(when);
            case Fault::WorkbookEdited:
                return edit_workbook(any_of(tasks_), when);
            case Fault::SiteDown:
                installation_.centre.go_down();
                pause(3000, 20000);
                return installation_.centre.come_back();
        }
    }

    // Everything at once, as when the machine loses its power; `meanwhile` happens before the operator starts again.
    void cut_power(const QString& when, const std::function<void()>& meanwhile, bool until_a_browser_runs = true) {
        window_.kill();
        // A worker killed a moment after it started a Chromium leaves that Chromium behind, where a power cut would
        // not: so again, until nothing of the installation is left.
        test::eventually(
            [&] {
                const test::Installation::Processes processes = installation_.processes();
                for (const platform::ProcessId worker : processes.workers) platform::kill_process(worker);
                for (const platform::ProcessId browser : processes.browser_trees) platform::kill_process(browser);
                return processes.workers.empty() && processes.browsers.empty();
            },
            30s);
        note(when, audit_->check_nothing_runs());
        meanwhile();
        start_window(until_a_browser_runs);
    }

    void lose_records() {
        const QString database = data_records_path(installation_.path());
        QFile::remove(database + "-wal");
        QFile::remove(database + "-shm");
        QFile file(database);
        file.resize(std::bernoulli_distribution()(random_) ? 0 : file.size() / 2);
    }

    // A folder where the configuration's temporary file goes makes every save fail, whoever runs the program. The
    // window starts and says so, and says so again when a later save fails; the operator mends it and starts again.
    void make_config_unwritable(const QString& when) {
        const QString blocker = join_path(installation_.path("assets"), "config.tmp");
        cut_power(
            when, [&] { platform::make_directories(blocker); }, false);
        pause(4000, 10000);
        // Like the program's, the test's window outlives an error in a handler.
        if (window_.wait(0s)) std::fprintf(stderr, "%s: the test's window ended\n", qUtf8Printable(when));
        QDir().rmdir(blocker);
        restart_window(when + ", once the configuration could be written again");
    }

    // As an operator does in another program: a row inserted among those already published, with a video of the
    // workbook that is still to come, and a caption rewritten.
    void edit_workbook(const QString& task, const QString& when) {
        const int inserted = std::uniform_int_distribution(2, 12)(random_);
        const int captioned = std::uniform_int_distribution(2, ROWS)(random_);
        try {
            test::run_openpyxl(task, fmt(R"(
book = openpyxl.load_workbook(path)
sheet = book.active
source = [cell.value for cell in sheet[sheet.max_row]]
sheet.insert_rows({})
for column, value in enumerate(source, 1):
    sheet.cell({}, column).value = value
if sheet.cell({}, 2).value:
    sheet.cell({}, 3).value = '改过的文案 {}'
book.save(path))",
                                         inserted, inserted, captioned, captioned, captioned));
        } catch (const Error& error) {
            note(when, {"the workbook could not be edited: " + error.message()});
        }
    }

    void freeze(platform::ProcessId id) {
        platform::suspend_process(id);
        pause(2000, 6000);
        platform::resume_process(id);
    }

    // Dead for a moment, or for long enough that the rows behind it fail; then back on its port.
    void kill_proxy(test::RealProxy& proxy, const QString& when) {
        platform::kill_process(proxy.id());
        if (std::bernoulli_distribution()(random_)) {
            pause(1000, 4000);
        } else {
            pause(15000, 30000);
        }
        if (!test::eventually([&] { return proxy.start(); }, 60s)) note(when, {"the proxy did not start again"});
    }

    void change_site(const QString& account, bool slow) {
        const int choice = std::uniform_int_distribution(0, 2)(random_);
        installation_.centre.change(account, [&](test::CreatorAccount& site) {
            if (slow) {
                site.page["render_ms"] = 1500;
                site.page["upload_ms"] = 8000;
            } else if (choice == 0) {
                site.blocker_before_click = test::SiteBlocker::UploadFailure;
            } else {
                site.blocker_after_click = test::SiteBlocker::NetworkError;
                site.listed_despite_blocker = choice == 2;
            }
        });
        pause(3000, 8000);
        installation_.centre.change(account, [](test::CreatorAccount& site) {
            site.page.erase("render_ms");
            site.page.erase("upload_ms");
            site.blocker_before_click = test::SiteBlocker::None;
            site.blocker_after_click = test::SiteBlocker::None;
            site.listed_despite_blocker = false;
        });
    }

    // The proxies' requests arrive from their own address; any other reached the centre around a proxy.
    void watch_for_direct_requests(test::CreatorCentre& site) {
        site.routes().set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            if (request.remote_addr != test::PROXY_EXIT_IP.toStdString()) ++direct_requests_;
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    void note_direct_requests(const QString& when) {
        if (const int direct = direct_requests_.exchange(0))
            note(when, {fmt("{} requests went around the proxy", direct)});
    }

    void note(const QString& when, const QStringList& found) {
        for (const QString& finding : found) {
            findings_ << when + ": " + finding;
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(when), qUtf8Printable(finding));
        }
    }

    std::mt19937 random_;
    // Outlive the installation, which ends every worker and Chromium.
    const std::array<std::unique_ptr<test::RealProxy>, 2> proxies_{std::make_unique<test::RealProxy>("http"),
                                                                   std::make_unique<test::RealProxy>("socks5")};
    std::atomic<int> direct_requests_ = 0;
    test::Installation installation_{{.ledger_file = qEnvironmentVariable("VANTELO_LEDGER_FILE"),
                                      .extend = [this](test::CreatorCentre& site) { watch_for_direct_requests(site); }},
                                     ACCOUNTS};
    QStringList accounts_;
    QStringList tasks_;
    std::optional<SmallDisk> disk_;
    std::optional<test::PublishingAudit> audit_;
    platform::Process window_;
    std::map<Fault, int> injected_;
    QStringList findings_;
    mutable std::mutex mutex_;
    QString last_fault_ = "before any fault";
    // FAKETIME's offset for the next start of the window only; empty for the true time.
    QString clock_shift_;
    // For each video, the last fault before each of its clicks.
    std::map<QString, QStringList> clicked_during_;
};

}  // namespace

void run_benchmarks() {
    const std::uint32_t chosen = seed();
    const int faults = fault_count();
    std::printf("faults: seed %u (VANTELO_FAULT_SEED=%u repeats it), %d faults\n", chosen, chosen, faults);
    FaultRun run(chosen);
    run.run(faults);
    run.report_results();
}

}  // namespace vantelo::bench

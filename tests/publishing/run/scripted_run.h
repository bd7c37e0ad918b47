// An account run whose browser is a script, on a clock that takes no time: for the run's decisions.
#pragma once

#include <QDateTime>
#include <QSet>
#include <deque>

#include "publishing/run/account_run.h"
#include "store/rules/publish_errors.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/publishing/job_fixture.h"

namespace vantelo::test {

enum class Click { None, Dropped, Listed };
enum class Then { Nothing, Stop, TimeOut, LoseBrowser, LoseLogin, DieBeforeSent, DieAfterSent };

// The worker ends at once, as at a power cut: nothing of the run after this point happens.
struct Died {};

// One call of the page routine.
struct Attempt {
    // Empty: the page reported success.
    QString failure = {};
    Click click = Click::None;
    Then then = Then::Nothing;
    // What the works list showed of a work that the site refused: "{date}|{title}", where the date "{now}" is the
    // attempt's time and "{hour_ago}" an hour before it.
    QString refused_work = {};
};

class ScriptedSession final : public publishing::CreatorSession {
public:
    static inline const QString FORM = "发布视频";
    static inline const QString LOGIN = "扫码登录";

    ScriptedSession(const Clock& clock, publishing::RunSignals run_signals)
        : clock_(clock), signals_(std::move(run_signals)) {}

    // Once they are used up, every attempt succeeds.
    std::deque<Attempt> attempts;
    QString body = FORM;
    QString body_with_cookies = FORM;
    bool rebuild_fails = false;
    // Not empty: the browser does not start, for this reason.
    QString start_failure;
    std::function<void()> on_works_read;

    TaskRows rows_run;
    std::vector<bool> opened_headless;
    int rebuilds = 0;
    bool running = false;

    // The site's clock minus the run's.
    Seconds site_clock_ahead = 0s;
    bool site_dates = true;

    void list_work(const QString& title) {
        const QDateTime on_site = clock_.now().addMSecs(static_cast<qint64>(site_clock_ahead / 1ms));
        newest_work_ = title + '\n' + on_site.toString("yyyy年MM月dd日 HH:mm");
    }

    void open(bool headless) override {
        if (!start_failure.isEmpty()) throw RuntimeError(start_failure);
        opened_headless.push_back(headless);
        running = true;
    }
    bool headless() const override { return opened_headless.back(); }
    void rebuild(const std::function<bool()>& enter_logged_in) override {
        ++rebuilds;
        running = !rebuild_fails;
        enter_logged_in();
    }
    void close() override { running = false; }
    publishing::BrowserProcessDiagnostic diagnostic() const override { return {}; }

    // Navigations that find the site away, as when it refuses connections.
    int site_away_for = 0;

    void navigate(const QString&, const StopToken& stop) override {
        stop.throw_if_stopped();
        if (site_away_for > 0) {
            --site_away_for;
            throw publishing::SiteUnreachable(
                "无法打开抖音创作者中心：服务器拒绝了连接（net::ERR_CONNECTION_REFUSED）");
        }
        read_page();
    }
    publishing::PageText read_page() override {
        if (!running) throw BrowserConnectionLost(creator_page::CONNECTION_LOST_TEXT);
        return {"https://creator.test/creator-micro/content/upload", body};
    }
    publishing::WorksPage read_works(Seconds) override {
        if (on_works_read) on_works_read();
        return {read_page(), body, newest_work_};
    }
    QString title() override { return "创作者中心"; }
    std::optional<double> site_epoch() override {
        if (!site_dates) return std::nullopt;
        return clock_.epoch() + site_clock_ahead.count();
    }
    Json cookies() override { return Json::array({{{"value", rows_run.size()}, {"name", "session"}}}); }
    void set_cookies(const Json&) override { body = body_with_cookies; }

    void bind_row(const publishing::CurrentRow& row, publishing::ClickRecorders recorders) override {
        digest_ = row.digest;
        recorders_ = std::move(recorders);
    }
    creator_page::RoutineResult run_routine(const publishing::CurrentRow& row) override {
        rows_run.push_back(row.task);
        Attempt attempt{.click = Click::Listed};
        if (!attempts.empty()) {
            attempt = attempts.front();
            attempts.pop_front();
        }
        if (attempt.click != Click::None) {
            try {
                recorders_.before();
            } catch (const creator_page::StepFailure& failure) {
                return {creator_page::RoutineResult::Status::Failed, failure.message()};
            }
            clicked_.insert(digest_);
            if (attempt.then == Then::DieBeforeSent) throw Died();
            recorders_.sent();
            if (attempt.then == Then::DieAfterSent) throw Died();
        }
        if (attempt.click == Click::Listed) list_work(row.media_name());
        if (attempt.then == Then::Stop) signals_.stop();
        if (attempt.then == Then::LoseBrowser) running = false;
        if (attempt.then == Then::LoseLogin) body = LOGIN;
        if (attempt.then == Then::TimeOut) throw publishing::RoutineTimedOut("执行超时");
        if (attempt.failure.isEmpty()) return {};
        const auto date = [&](double epoch) {
            return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(epoch)).toString("yyyy-MM-dd HH:mm");
        };
        const QString refused = QString(attempt.refused_work)
                                    .replace("{now}", date(clock_.epoch()))
                                    .replace("{hour_ago}", date(clock_.epoch() - 3600));
        return {creator_page::RoutineResult::Status::Failed, attempt.failure, refused};
    }
    SubmissionEvidence capture_submission_evidence(const publishing::CurrentRow&) override {
        if (!running) return {.browser_error = creator_page::CONNECTION_LOST_TEXT};
        return {analyze_creator_submission_page(read_page().url, body)};
    }
    bool current_media_publish_clicked() const override { return clicked_.contains(digest_); }
    QString current_publish_stage() const override { return "封面设置"; }

private:
    const Clock& clock_;
    publishing::RunSignals signals_;
    QString newest_work_;
    QString digest_;
    publishing::ClickRecorders recorders_;
    QSet<QString> clicked_;
};

struct ScriptedRun : JobFixture {
    TestClock clock;
    publishing::RunSignals run_signals;
    ScriptedSession session{clock, run_signals};
    Endpoints endpoints;

    publishing::RunResult run() {
        publishing::WorkerProgressStore store(job, [this](const auto& event) { receive(event); });
        return publishing::run_account({job, endpoints, store, records, session, run_signals, clock, system_random()});
    }

    // The numbers of the rows that reached the page routine, once for each attempt.
    std::vector<int> attempted() const {
        std::vector<int> numbers;
        for (const TaskRow& row : session.rows_run) numbers.push_back(row.index + 1);
        return numbers;
    }
};

}  // namespace vantelo::test

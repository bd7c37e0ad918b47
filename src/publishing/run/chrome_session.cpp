#include "publishing/run/chrome_session.h"

#include "publishing/run/media_digests.h"
#include "store/data_root.h"
#include "store/rules/failure_report.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

creator_page::AdapterOptions adapter_options(const AccountJob& job, const Endpoints& endpoints,
                                             const creator_page::LogLine& log, const StopToken& stop) {
    const QString assets = data_assets_dir(job.app_dir);
    // The steps' lines name the account, as every line of a row does.
    const auto named = [log, prefix = fmt("【{}】", job.account.name)](const QString& line) {
        log(line.startsWith(prefix) ? line : prefix + line);
    };
    return {.log = named,
            .run_log_path = join_path(assets, "运行日志.txt"),
            .stop = stop,
            .cover_evidence_dir = join_path(assets, creator_page::COVER_FAILURE_EVIDENCE_DIRNAME),
            .endpoints = endpoints};
}

// Makes a browser call under `stop` in place of the run's, and gives its failures the kinds that the run knows.
template <typename Call>
auto on_page(const browser::Page& page, Call call, const StopToken& stop = {}) {
    try {
        const auto scope = browser::PacerScope::stop(page.pacer(), stop);
        return call();
    } catch (const browser::DisconnectedError& error) {
        throw BrowserConnectionLost(error.message());
    } catch (const browser::StopRequested&) {
        throw StoppedError();
    }
}

}  // namespace

ChromeSession::ChromeSession(const AccountJob& job, const Endpoints& endpoints, const creator_page::LogLine& log,
                             Clock& clock, const StopToken& stop)
    : job_(job),
      clock_(clock),
      launcher_(endpoints, fixed_proxy(job.proxy), log, clock, stop),
      adapter_(adapter_options(job, endpoints, log, stop)) {}

void ChromeSession::open(bool headless) {
    close();
    headless_ = headless;
    session_ = launcher_.open(job_.account, headless);
    running_ = true;
}

void ChromeSession::rebuild(const std::function<bool()>& enter_logged_in) {
    const BrowserSession lost = session_.value();
    running_ = true;
    launcher_.rebuild_publish_browser(lost, job_.account, headless_, [&](const BrowserSession& fresh) {
        session_ = fresh;
        return enter_logged_in();
    });
}

void ChromeSession::close() {
    if (!std::exchange(running_, false)) return;
    // Chrome saves its cookies only when it is asked to quit.
    session_->browser.quit();
    close_profile_chrome(job_.account.profile_dir);
}

void ChromeSession::navigate(const QString& url, const StopToken& stop) {
    const browser::Navigation navigation = on_page(
        page(), [&] { return page().navigate(url); }, stop);
    if (!navigation.ok()) {
        const QString message =
            fmt("无法打开抖音创作者中心：{}（{}）", network_error_phrase(navigation.error), navigation.error);
        if (navigation.error.contains("ERR_")) throw SiteUnreachable(message);
        throw RuntimeError(message);
    }
}

PageText ChromeSession::read_page() {
    // In one call, so that both belong to the same document.
    static const browser::Script READ("() => ({url: location.href, body: document.body?.innerText})");
    return page_text(on_page(page(), [&] { return page().run(READ); }));
}

WorksPage ChromeSession::read_works(Seconds settle) {
    static const auto FIRST_WORK = browser::Script::load("publishing/run/scripts/first_work.js");
    const auto milliseconds = std::chrono::round<std::chrono::milliseconds>(settle).count();
    const Json answer = on_page(page(), [&] { return page().run(FIRST_WORK, milliseconds); });
    const auto field = [&](const char* key) { return to_text(member(answer, key)); };
    return {page_text(answer), field("body"), field("card"), field("link"), field("image")};
}

PageText ChromeSession::page_text(const Json& answer) const {
    return {to_text(member(answer, "url")), adapter_.own_text().removed_from(to_text(member(answer, "body")))};
}

QString ChromeSession::title() {
    return on_page(page(), [&] { return page().title(); });
}

std::optional<double> ChromeSession::site_epoch() {
    static const auto SITE_DATE = browser::Script::load("publishing/run/scripts/site_date.js");
    const double asked = clock_.epoch();
    const QString date = to_text(on_page(page(), [&] { return page().run(SITE_DATE); }));
    const QDateTime stamp = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!stamp.isValid()) return std::nullopt;
    // The stamp is whole seconds, taken while the answer was on its way.
    return static_cast<double>(stamp.toSecsSinceEpoch()) + 0.5 + (clock_.epoch() - asked) / 2;
}

Json ChromeSession::cookies() {
    return on_page(page(), [&] { return page().cookies(); });
}

void ChromeSession::set_cookies(const Json& cookies) {
    on_page(page(), [&] { return page().set_cookies(cookies); });
}

void ChromeSession::bind_row(const CurrentRow& row, ClickRecorders recorders) {
    adapter_.configure_for_row(row.task, job_.task_settings);
    adapter_.set_current_media_identity(row.media(), row.digest);
    adapter_.set_click_recorder(std::move(recorders.before));
    adapter_.set_click_sent_recorder(std::move(recorders.sent));
    adapter_.set_cover_evidence_context(job_.account.name, row.number(), row.media_name());
}

creator_page::RoutineResult ChromeSession::run_routine(const CurrentRow& row) {
    try {
        return is_image_post(row.media()) ? creator_page::runImgTask(adapter_, row.task, page())
                                          : creator_page::runVideoTask(adapter_, row.task, page());
    } catch (const browser::DeadlineExceeded& error) {
        throw RoutineTimedOut(error_message(error));
    }
}

SubmissionEvidence ChromeSession::capture_submission_evidence(const CurrentRow& row) {
    return adapter_.capture_submission_evidence(page(), row.media());
}

}  // namespace vantelo::publishing

#include "violation/page/data_centre.h"

#include "base/text.h"
#include "violation/statistics/operation_metrics.h"

namespace vantelo::violation {
namespace {

constexpr const char* DATA_CENTER_PATH = "/creator-micro/data-center/operation";

struct Period {
    QString type;
    // The first is the one shown in the log.
    QStringList labels;
};
const Period PERIODS[] = {{"yesterday", {"昨天"}}, {"7d", {"近7天", "近7日"}}, {"30d", {"近30天", "近30日"}}};

// This page rebuilds itself under running scripts, which then fail in any way.
bool is_transient_context_error(const Error& error) {
    return is_transient_page_error(error) || dynamic_cast<const browser::ScriptError*>(&error) ||
           contains_any(error.message(), {"context was destroyed", "Cannot find context"});
}

class DataCentre {
public:
    DataCentre(const browser::Page& page, const Visit& visit) : page_(page), visit_(visit) {}

    void open() const {
        visit_.stop.throw_if_stopped();
        int attempts = 0;
        retrying([&] { return ++attempts == 3; }, 0.6s,
                 [&] { return page_.navigate(visit_.creator_base_url + DATA_CENTER_PATH, {.limit = 25s}).ok(); });
        if (visit_.poll(30s, 0.5s, [&] {
                return contains_any(body_text(), {"数据总览", "作品数据", "播放量", "投稿量"});
            }))
            return;
        visit_.stop.throw_if_stopped();
        throw RuntimeError("抖音数据中心页面未完成加载");
    }

    Json read(const Period& period, const QString& account_uid) const {
        if (!is_truthy(run("period_click", period))) throw RuntimeError("周期按钮缺失：" + period.labels.join('/'));
        return wait_period_metrics(period, account_uid);
    }

private:
    Json retrying(const std::function<bool()>& is_last, Seconds interval, const std::function<Json()>& step) const {
        while (true) {
            try {
                return step();
            } catch (const Error& error) {
                if (!is_transient_context_error(error) || is_last() || visit_.stopped()) throw;
            }
            visit_.pause(interval);
        }
    }

    Json with_context_retry(const std::function<Json()>& step) const {
        return retrying([deadline = Deadline(visit_.clock, 8s)] { return deadline.expired(); }, 0.35s, step);
    }

    QString body_text() const {
        return to_text(with_context_retry([&] { return page_.body_text(); }));
    }

    Json run(const char* script, const Period& period) const {
        return with_context_retry([&] { return page_.run(page_script(script), period.labels); });
    }

    // The figures of the period before may still show for a moment after the click.
    Json wait_period_metrics(const Period& period, const QString& account_uid) const {
        const Deadline settling(visit_.clock, 1.4s);
        QString problem = "指标仍为空";
        Json record;
        const auto note = [&](const QString& text) {
            problem = text;
            return false;
        };
        const bool settled = visit_.poll(20s, 0.35s, [&] {
            const QString text = body_text();
            if (!contains_any(remove_whitespace(text), period.labels)) return note("周期按钮未呈现");
            const Json selected = run("period_selected", period);
            if (selected == false) return note("周期尚未选中");
            try {
                const Json previous =
                    std::exchange(record, parse_operation_page(text, period.type, account_uid, visit_.clock.now()));
                return !previous.is_null() && metrics_signature(previous) == metrics_signature(record) &&
                       (selected == true || settling.expired());
            } catch (const MetricsParseError& error) {
                return note(error.message());
            }
        });
        if (settled) return record;
        visit_.stop.throw_if_stopped();
        throw TimeoutError("指标加载超时：" + problem);
    }

    const browser::Page& page_;
    const Visit& visit_;
};

}  // namespace

int collect_operation_metrics(const browser::Page& page, const Visit& visit, const QString& account_uid,
                              const MetricsReports& reports) {
    const DataCentre centre(page, visit);
    centre.open();
    QStringList failures;
    for (const Period& period : PERIODS) {
        try {
            reports.read(period.labels[0], centre.read(period, account_uid));
        } catch (const Error& error) {
            visit.stop.throw_if_stopped();
            failures.append(period.labels[0] + "：" + error_sentence(error));
            reports.failed(period.labels[0], error);
        }
    }
    if (failures.size() == std::ssize(PERIODS)) throw RuntimeError(failures.join("；"));
    return static_cast<int>(std::ssize(PERIODS)) - failures.size();
}

}  // namespace vantelo::violation

#include "support/app/publishing_audit.h"

#include <SQLiteCpp/Database.h>
#include <QDir>
#include <QFileInfo>

#include "base/text.h"
#include "platform/files.h"
#include "store/data_root.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

QString video_of(const Json& click) {
    return to_text(click["form"]["media"][0]["name"]);
}

QString video_of(const PublishRecord& record) {
    return QFileInfo(record.media_path).fileName();
}

QString names(const std::vector<platform::ProcessId>& ids) {
    QStringList texts;
    for (const platform::ProcessId id : ids) texts << QString::number(id);
    return texts.join(", ");
}

}  // namespace

PublishingAudit::PublishingAudit(const Installation& installation, QStringList tasks)
    : installation_(installation), tasks_(std::move(tasks)) {}

void PublishingAudit::operator_started() {
    session_start_ = installation_.centre.events("publish_click").size();
    for (const PublishRecord& record :
         PublishRecordStore(data_records_path(installation_.path())).list_records({.limit = 1'000'000})) {
        if (record.status == RECORD_STATUS_SUCCESS) succeeded_.insert(video_of(record));
    }
}

int PublishingAudit::clicks() const {
    return static_cast<int>(installation_.centre.events("publish_click").size());
}

QStringList PublishingAudit::check() {
    QStringList faults;
    try {
        const PublishRecordStore store(data_records_path(installation_.path()));
        if (store.recovery_backup()) faults << "publish_records.db was damaged and set aside";
        check_ledger(store.list_records({.limit = 1'000'000}), faults);
    } catch (const Error& error) {
        faults << "publish_records.db does not open: " + QString(error.what());
    }
    for (const QString& file : QDir(data_assets_dir(installation_.path())).entryList({"*.db"}, QDir::Files)) {
        try {
            SQLite::Database database(join_path(data_assets_dir(installation_.path()), file).toStdString(),
                                      SQLite::OPEN_READONLY, 10'000);
            const std::string verdict = database.execAndGet("PRAGMA quick_check").getString();
            if (verdict != "ok") faults << fmt("{} fails its check: {}", file, QString::fromStdString(verdict));
        } catch (const std::exception& error) {
            faults << fmt("{} does not open: {}", file, QString(error.what()));
        }
    }
    check_progress(faults);
    return faults;
}

void PublishingAudit::check_ledger(const std::vector<PublishRecord>& records, QStringList& faults) {
    const std::vector<Json> clicks = installation_.centre.events("publish_click");
    std::set<QString> listed;
    std::map<QString, int> session_clicks;
    std::map<QString, int> posts;
    for (size_t index = 0; index < clicks.size(); ++index) {
        const QString video = video_of(clicks[index]);
        if (clicks[index]["listed"] == true) {
            listed.insert(video);
            if (++posts[video] == 2 && reported_.insert("posted twice " + video).second)
                faults << fmt("{} became a post twice", video);
        }
        if (index < session_start_) continue;
        if (++session_clicks[video] == 2 && reported_.insert("twice " + video).second)
            faults << fmt("{} was clicked twice in one start", video);
        if (succeeded_.contains(video) && reported_.insert("again " + video).second)
            faults << fmt("{} was clicked again after its success had been recorded", video);
    }
    check_daily_limits(clicks, faults);
    std::set<qint64> success_ids;
    for (const PublishRecord& record : records) {
        if (record.status != RECORD_STATUS_SUCCESS) continue;
        success_ids.insert(record.id);
        if (!listed.contains(video_of(record)) && reported_.insert("unposted " + video_of(record)).second)
            faults << fmt("{} is recorded as 成功 but the centre has no such post", video_of(record));
    }
    for (const qint64 id : success_ids_) {
        if (!success_ids.contains(id)) faults << fmt("the success record {} has gone", id);
    }
    success_ids_ = std::move(success_ids);
}

void PublishingAudit::check_daily_limits(const std::vector<Json>& clicks, QStringList& faults) {
    std::map<std::pair<QString, QDate>, int> posts;
    for (const Json& click : clicks) {
        const QString account = to_text(click["account"]);
        const auto limit = daily_limits_.find(account);
        if (click["listed"] != true || limit == daily_limits_.end()) continue;
        const QDate day = QDateTime::fromSecsSinceEpoch(click["at"].get<qint64>()).date();
        const int count = ++posts[{account, day}];
        if (count > limit->second && reported_.insert(fmt("over {} {}", account, day.toString(Qt::ISODate))).second) {
            faults << fmt("{} made more than its daily limit of {} posts on {}", account, limit->second,
                          day.toString(Qt::ISODate));
        }
    }
}

void PublishingAudit::check_progress(QStringList& faults) {
    const QString config = data_config_path(installation_.path());
    try {
        parse_json(platform::read_file(config));
    } catch (const Error& error) {
        faults << "config.json does not parse: " + QString(error.what());
        return;
    }
    const TempDir copy;
    platform::copy_file(config, copy.path("config.json"));
    const JsonStore store(copy.path("config.json"));
    for (const QString& task : tasks_) {
        const QString name = QFileInfo(task).fileName();
        const std::set<int> completed = store.task_progress_snapshot(name).completed;
        if (!std::ranges::includes(completed, completed_[name])) faults << fmt("progress of {} was lost", name);
        completed_[name].insert(completed.begin(), completed.end());
        try {
            TaskService::read_task(task);
        } catch (const Error& error) {
            faults << fmt("{} does not open: {}", name, QString(error.what()));
        }
    }
}

QStringList PublishingAudit::check_nothing_runs() {
    QStringList faults;
    if (!eventually([&] { return installation_.workers().empty() && installation_.browsers().empty(); }, 60s)) {
        faults << fmt("left running: workers {}; browsers {}", names(installation_.workers()),
                      names(installation_.browsers()));
    }
    faults << check();
    std::set<QString> recorded;
    for (const PublishRecord& record :
         PublishRecordStore(data_records_path(installation_.path())).list_records({.limit = 1'000'000})) {
        recorded.insert(video_of(record));
    }
    for (const Json& click : installation_.centre.events("publish_click")) {
        const QString post = fmt("{}: {}", to_text(click["account"]), video_of(click));
        if (recorded.contains(video_of(click)) || unrecorded_.contains(post)) continue;
        unrecorded_ << post;
        if (click["listed"] != true) continue;
        unrecorded_accepted_ << post;
        faults << fmt("the post of {} has no record", post);
    }
    return faults;
}

QStringList PublishingAudit::uncounted_successes() const {
    const TempDir copy;
    platform::copy_file(data_config_path(installation_.path()), copy.path("config.json"));
    const JsonStore store(copy.path("config.json"));
    QStringList uncounted;
    for (const PublishRecord& record :
         PublishRecordStore(data_records_path(installation_.path())).list_records({.limit = 1'000'000})) {
        const QString task = QFileInfo(record.task_path).fileName();
        if (record.status == RECORD_STATUS_SUCCESS &&
            !store.task_progress_snapshot(task).completed.contains(record.row_index))
            uncounted << fmt("{}: {}", task, record.row_index);
    }
    return uncounted;
}

QStringList PublishingAudit::posted_twice() const {
    std::map<QString, int> posts;
    for (const Json& click : installation_.centre.events("publish_click")) {
        if (click["listed"] == true) ++posts[video_of(click)];
    }
    QStringList twice;
    for (const auto& [video, count] : posts) {
        if (count > 1) twice << fmt("{} ({} posts)", video, count);
    }
    return twice;
}

QStringList PublishingAudit::unrecorded_posts() const {
    return unrecorded_;
}

}  // namespace vantelo::test

#include "publishing/run/row_preparer.h"

#include "platform/files.h"
#include "publishing/run/cloud_media.h"
#include "store/data_root.h"
#include "store/rules/media.h"
#include "store/rules/publish_errors.h"
#include "store/rules/row_preparation.h"

namespace vantelo::publishing {
namespace {

constexpr int VIDEOS_HASHED_AHEAD = 3;
const QString CITY_CODES_FILE = "china_city_codes.json";

QStringList city_code_files(const QString& app_dir) {
    return {join_path(data_assets_dir(app_dir), CITY_CODES_FILE),
            join_path(app_dir, "resources/assets", CITY_CODES_FILE)};
}

QString timing_note(const TaskRow& task) {
    const QString time = task.text(TaskColumn::PublishTime);
    const bool at_once = time.isEmpty() || time == PUBLISH_MODE_MONITORED || time == PUBLISH_MODE_NOW;
    return at_once ? QString() : fmt("；抖音后台定时 {}", time);
}

bool has_video_suffix(const QString& media) {
    return VIDEO_EXTENSIONS.contains(file_suffix(media).toLower());
}

}  // namespace

RowPreparer::RowPreparer(const RunContext& run, RunLedger& ledger, const TaskRows& pending)
    : run_(run),
      ledger_(ledger),
      city_codes_(city_code_files(run.job.app_dir)),
      digests_(run.stop),
      videos_(run.endpoints.ffmpeg_path),
      videos_ahead_(run.stop,
                    [this](const QString& path, const StopToken& stop) { return videos_.problem(path, stop); }) {
    for (const TaskRow& task : pending) {
        unhashed_media_.append(task.media());
        if (has_video_suffix(task.media())) upcoming_videos_.append(task.media());
    }
    for (int count = 0; count < VIDEOS_HASHED_AHEAD; ++count) prefetch_next();
    if (!upcoming_videos_.isEmpty()) videos_ahead_.check_ahead(upcoming_videos_.first());
}

std::optional<RowOutcome> RowPreparer::prepare(CurrentRow& row) {
    complete_cells(row);
    if (const auto file = resolve_cloud_media(run_, row)) {
        row.task.set(TaskColumn::Media, *file);
        row.cloud_media = true;
    }
    refuse_unusable_media(row.media());
    if (const auto earlier = find_earlier_post(row)) {
        if (auto work = find_earlier_click(row, *earlier)) return *work;
        skip_duplicate(row, *earlier);
        return NextStep::NextRow;
    }
    bind(row);
    return std::nullopt;
}

// Before a page is opened for it: such a video fails its own row and says nothing about the page. Image posts have
// their own checks when their images are hashed and uploaded.
void RowPreparer::refuse_unusable_media(const QString& media) {
    if (!has_video_suffix(media)) return;
    const QString reason = videos_ahead_.problem(media);
    // The next video is looked into while this row is on its page.
    const qsizetype next = upcoming_videos_.indexOf(media) + 1;
    if (next > 0 && next < upcoming_videos_.size()) videos_ahead_.check_ahead(upcoming_videos_[next]);
    if (!reason.isEmpty()) throw UnusableMedia(fmt("素材文件不可用：{}：{}", reason, media));
}

void RowPreparer::complete_cells(CurrentRow& row) {
    auto [task, dropped_mount_type] = normalize_publish_row(row.task);
    attach_poi_metadata(task);
    if (!dropped_mount_type.isEmpty()) {
        run_.log("第 {} 条选择了“{}”但没有填写挂载值，本条将按不挂载发布", row.number(), dropped_mount_type);
    }
    for (const TaskColumn cover : {TaskColumn::HorizontalCover, TaskColumn::VerticalCover}) {
        task.set(cover, resolve_cover_image(task.text(cover), row.id()));
    }
    row.task = std::move(task);
}

void RowPreparer::attach_poi_metadata(TaskRow& task) {
    static const auto ONE_LOCATION =
        regex(R"(^POI\(\{([^{}]+)\}\{[^{}]+\}\)$)", QRegularExpression::CaseInsensitiveOption);
    const auto match = ONE_LOCATION.match(task.text(TaskColumn::MountValue));
    const auto saved = match.hasMatch() ? run_.store.poi_by_id(match.captured(1)) : std::nullopt;
    if (!saved) return;
    task.poi_city = trim(saved->city);
    task.poi_city_code = city_codes_.city_code(saved->city);
    task.poi_address = trim(saved->address);
}

std::optional<PublishRecord> RowPreparer::find_earlier_post(CurrentRow& row) {
    // A video whose click had no known outcome may be on the account as much as an image set.
    if (is_video_file(row.media())) {
        row.digest = digests_.cached_media_sha256(row.media());
        prefetch_next();
        return run_.records.protected_hash_record(run_.account_name(), row.digest);
    }
    // A missing video is left for the page routine to report.
    if (!is_image_post(row.media())) return std::nullopt;
    row.digest = digests_.image_set_sha256(row.media());
    if (row.digest.isEmpty()) throw ValueError(fmt("图片素材不存在或格式不受支持：{}", row.media()));
    return run_.records.protected_hash_record(run_.account_name(), row.digest);
}

// The works list can still settle a click that this row made in an earlier run, by the rules that confirm a post
// right after its click: the newest work that is not pinned, listed no earlier than the click, with the row's title.
std::optional<WorksSnapshot> RowPreparer::find_earlier_click(CurrentRow& row, const PublishRecord& earlier) {
    const bool own_click = earlier.status == RECORD_STATUS_UNCONFIRMED && earlier.row_index == row.id() &&
                           platform::path_key(earlier.task_path) == platform::path_key(run_.job.task_path);
    const QDateTime clicked = QDateTime::fromString(earlier.created_at, "yyyy-MM-dd HH:mm:ss");
    if (!own_click || !clicked.isValid()) return std::nullopt;
    run_.log("第 {} 条在 {} 点击发布后没有读到结果，正在核对作品列表", row.number(), earlier.created_at);
    row.attempt_started_at = static_cast<double>(clicked.toSecsSinceEpoch());
    const WorksList works(run_, ledger_.result().last_confirmed_marker, run_.stop);
    auto work = works.find_once(row, SHORT_WORKS_CHECK);
    if (work) {
        row.settled_earlier_click = true;
        ledger_.adopt_record(row, earlier);
        run_.log("第 {} 条上次点击发布的作品已在作品列表中：{}；记为发布成功，不再重复发布", row.number(), work->label);
    }
    return work;
}

void RowPreparer::skip_duplicate(const CurrentRow& row, const PublishRecord& earlier) {
    const QString kind = is_image_post(row.media()) ? "图文" : "视频";
    const QString why = earlier.status == RECORD_STATUS_UNCONFIRMED ? "上一次已点击发布但结果仍待确认；禁止再次提交，"
                                                                    : fmt("该账号已成功发布过内容完全相同的{}；", kind);
    const FailureReport report{
        fmt("重复{}拦截", kind), fmt("{}历史记录时间 {}", why, first_non_empty({earlier.created_at, "未知"})),
        fmt("本行已跳过并继续下一条。待确认记录应先在抖音作品中人工核对；如确需再次发布，请使用内容不同的新{}素材。",
            kind)};
    ledger_.write_off(row, RECORD_STATUS_SKIPPED, report);
    // Only an image set's digest is this machine's own; a video's is the file's.
    const QString note = is_image_post(row.media()) ? "；图片集合哈希仅保存在本机" : QString();
    run_.log("第 {} 条命中{}（历史状态：{}），已跳过并继续下一条{}", row.number(), report.stage, earlier.status, note);
}

void RowPreparer::bind(CurrentRow& row) {
    // On disk before the click, so that a worker, window or Chromium that ends after it leaves the row "待确认".
    const auto record_click = [this, &row] {
        try {
            ledger_.record_click(row);
        } catch (const std::exception& error) {
            row.unrecorded_click = storage_problem(error);
            throw creator_page::StepFailure(fmt("{}；为避免重复作品，没有点击发布", row.unrecorded_click));
        }
    };
    run_.session.bind_row(row, {record_click, [this, &row] { ledger_.note_click_sent(row); }});
    row.bound = true;
    run_.log("{}{} 条：{}{}", LOG_PREPARING_ROW, row.number(), row.media_name(), timing_note(row.task));
    ledger_.set_state(row, RowState::Publishing);
}

void RowPreparer::prefetch_next() {
    while (!unhashed_media_.isEmpty()) {
        if (const QString path = unhashed_media_.takeFirst(); is_video_file(path))
            return digests_.prefetch_media_hash(path);
    }
}

}  // namespace vantelo::publishing

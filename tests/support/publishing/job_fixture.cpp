#include "support/publishing/job_fixture.h"
#include "support/videos.h"

#include "base/text.h"
#include "store/data_root.h"

namespace vantelo::test {

JobFixture::JobFixture() : records(data_records_path(folder.path())) {
    job.app_dir = folder.path();
    job.account.name = ACCOUNT;
    job.account.profile_dir = folder.path("账号文件夹/小店");
    // A run gets its rows from the job, and only asks whether the workbook is still there.
    job.task_path = folder.write("任务表格目录/春季.xlsx", "");
    job.task_settings.interval = "0";
    // Where add_row puts its videos, as the wizard stores the material folder of a task.
    job.task_settings.source_folder = folder.path();
}

TaskRow& JobFixture::add_row(const QString& media) {
    TaskRow& row = job.task_rows.emplace_back();
    row.index = job.total++;
    const QString name = fmt("视频{}", row.index + 1);
    row.set(TaskColumn::Account, ACCOUNT);
    row.set(TaskColumn::Media, media.isEmpty() ? folder.write(name + ".mp4", small_video(name.toUtf8())) : media);
    row.set(TaskColumn::Caption, name + "的文案");
    return row;
}

void JobFixture::add_rows(int count) {
    while (count-- > 0) add_row();
}

void JobFixture::receive(const publishing::WorkerEvent& event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(event);
}

QString JobFixture::log() const {
    QString text;
    for (const auto& line : events<publishing::LogEvent>()) text += line.message + '\n';
    return text;
}

QStringList JobFixture::recorded() const {
    QStringList lines;
    for (const PublishRecord& record : records.list_records())
        lines.prepend(fmt("{}:{}", record.row_index + 1, record.status));
    return lines;
}

std::vector<int> JobFixture::click_records() const {
    std::vector<int> rows;
    for (const PublishRecord& record : records.list_records()) {
        if (!record.click.isEmpty()) rows.insert(rows.begin(), record.row_index + 1);
    }
    return rows;
}

}  // namespace vantelo::test

#include "support/creator_page/publishing_fixture.h"

#include <QImage>

#include "base/path.h"
#include "store/rules/media.h"

namespace vantelo::test {

PublishingFixture::PublishingFixture(double speed)
    : clock(speed),

      page(browser::Browser::attach(chromium.websocket_url(), {.timeouts = {.load = 60s, .script = 60s},
                                                               .pacer = std::make_shared<browser::Pacer>(clock)})
               .latest_tab()),
      adapter({.log =
                   [this](const QString& line) {
                       log.append(line);
                       on_log(line);
                   },
               .run_log_path = files.write("运行日志.txt", {}),
               .stop = stop,
               .cover_evidence_dir = files.path(creator_page::COVER_FAILURE_EVIDENCE_DIRNAME),
               .endpoints = {.creator_base_url = centre.url()}}) {
    centre.add_account({.nickname = ACCOUNT});
    page.set_cookies(centre.cookies(ACCOUNT));
}

TaskRow PublishingFixture::video_row(const QString& name) const {
    TaskRow row;
    row.set(TaskColumn::Media, files.write(name, random_hex_id().toUtf8()));
    row.set(TaskColumn::PublishTime, PUBLISH_MODE_NOW);
    return row;
}

TaskRow PublishingFixture::image_row(const QStringList& names) const {
    const QString folder = "图文 " + random_hex_id();
    for (const QString& name : names) picture(join_path(folder, name));
    TaskRow row;
    row.set(TaskColumn::Media, files.path(folder));
    row.set(TaskColumn::PublishTime, PUBLISH_MODE_NOW);
    return row;
}

QString PublishingFixture::picture(const QString& name) const {
    const QString path = files.write(name, {});
    QImage image(90, 120, QImage::Format_RGB32);
    image.fill(qHash(path));
    image.save(path, "PNG");
    return path;
}

void PublishingFixture::mount_place(TaskRow& row) {
    row.set(TaskColumn::MountType, "位置");
    row.set(TaskColumn::MountValue, "POI({9004}{老街面馆})");
    row.poi_city = "杭州市";
    row.poi_city_code = "330100";
    row.poi_address = "西湖区文三路8号";
}

TaskRow PublishingFixture::every_field_row(const QString& name, const QString& cover) {
    TaskRow row = video_row(name);
    row.set(TaskColumn::Caption, "周末[微笑]打卡 @张三");
    row.set(TaskColumn::Topic, "美食 探店");
    row.set(TaskColumn::VerticalCover, picture(cover));
    mount_place(row);
    row.set(TaskColumn::PublishTime, "2027-03-01 10:01");
    row.set(TaskColumn::Music, "夏天");
    row.set(TaskColumn::StarTask, "任务8801");
    settings.collection_enabled = true;
    settings.collection_name = "探店合集";
    settings.declaration = "内容由AI生成";
    return row;
}

void PublishingFixture::set_page_switches(const Json& switches) {
    Json page = switches.is_object() ? switches : Json::object();
    page["dialect"] = dialect_.toStdString();
    centre.change(ACCOUNT, [&](CreatorAccount& account) { account.page = page; });
}

void PublishingFixture::set_dialect(const QString& dialect) {
    dialect_ = dialect;
    const Json switches = centre.account(ACCOUNT).page;
    set_page_switches(switches);
}

creator_page::RoutineResult PublishingFixture::publish(const TaskRow& row) {
    adapter.configure_for_row(row, settings);
    adapter.set_current_media_identity(row.media());
    adapter.set_cover_evidence_context(ACCOUNT, row.index + 1, file_name(row.media()));
    const bool images = QFileInfo(row.media()).isDir() || has_image_suffix(row.media());
    return images ? runImgTask(adapter, row, page) : runVideoTask(adapter, row, page);
}

Json PublishingFixture::published_form() const {
    const auto events = centre.events("publish_click");
    return events.empty() ? Json() : events.back()["form"];
}

}  // namespace vantelo::test

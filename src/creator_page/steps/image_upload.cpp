#include "creator_page/steps/image_upload.h"

#include <QDir>
#include "base/path.h"
#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/page_state.h"
#include "creator_page/steps/retry.h"
#include "store/rules/media.h"

namespace vantelo::creator_page {
namespace {

const auto UPLOAD_ENTRY = Locator::text("点击上传 或直接将图片文件拖入此区域");

QString absolute(const QString& media) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(trim(media)));
}

Json probe_readiness(const StepContext& step) {
    static const auto PROBE = page_script("scripts/image_readiness.js");
    try {
        return step.page.run(PROBE);
    } catch (const browser::BrowserError& error) {
        return {{"error", error.message()}};
    }
}

}  // namespace

QStringList image_upload_paths(const QString& media) {
    // An empty cell would stand for the working folder, and publish whatever images lie there.
    if (trim(media).isEmpty()) return {};
    const QFileInfo source(absolute(media));
    const QFileInfoList files =
        source.isDir() ? QDir(source.filePath()).entryInfoList(QDir::Files | QDir::Hidden) : QFileInfoList{source};
    QStringList images;
    for (const QFileInfo& file : files) {
        if (file.isFile() && has_image_suffix(file.filePath())) images.append(file.filePath());
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const QString& a, const QString& b) { return text_less(a.toLower(), b.toLower()); });
    return images;
}

qint64 total_size(const QStringList& paths) {
    qint64 total = 0;
    for (const QString& path : paths) total += QFileInfo(path).size();
    return total;
}

QStringList checked_images(const StepContext& step, const QString& media) {
    const QStringList images = image_upload_paths(media);
    if (images.isEmpty()) throw StepFailure("图片素材不存在或格式不受支持：" + absolute(media));
    const qint64 size = total_size(images);
    if (size == 0) {
        throw StepFailure(fmt("图片素材为空：已识别 {} 张图片，但文件总大小为 0：{}", images.size(), absolute(media)));
    }
    step.log(fmt("图片素材校验通过：{} 张，文件总大小 {} MB", images.size(), megabytes(size)));
    return images;
}

void upload_images(const StepContext& step, const QStringList& images) {
    ActionError error;
    step.poll(25s, 0.4s, [&] {
        error = try_logged(step, [&] { live_control(step.page, UPLOAD_ENTRY).choose_files(images); });
        return !error;
    });
    if (!error) return;
    throw StepFailure("素材上传未开始：25 秒内没有找到可用的图文上传入口；" +
                      first_non_empty({*error, "页面没有响应"}));
}

void wait_image_upload_ready(const StepContext& step, int expected_count) {
    step.set_stage("图文上传确认");
    Json probe;
    int ready_in_a_row = 0;
    const bool ready = step.poll(90s, 0.4s, [&] {
        detect_publish_blocker(read_page(step));
        probe = probe_readiness(step);
        const bool ready_now = is_truthy(member(probe, "enabled")) && !is_truthy(member(probe, "progress"));
        ready_in_a_row = ready_now ? ready_in_a_row + 1 : 0;
        return ready_in_a_row == 2;
    });
    if (!ready)
        throw StepFailure("素材上传状态无法确认：图文上传后 90 秒内发布按钮未稳定可用；页面状态：" + to_text(probe));
    step.log(fmt("图文上传处理已确认完成（{} 张）；发布按钮已稳定可用", std::max(expected_count, 1)));
}

}  // namespace vantelo::creator_page

#include "creator_page/steps/cover_evidence.h"

#include <QFileInfo>
#include "base/path.h"
#include "base/text.h"
#include "creator_page/elements.h"
#include "platform/files.h"

namespace vantelo::creator_page {
namespace {

QString file_stem_for(const CoverEvidence::Context& context, double epoch) {
    static const auto UNSAFE = regex(R"([^A-Za-z0-9\x{4E00}-\x{9FFF}_-]+)");
    const auto microseconds = static_cast<qint64>(epoch * 1e6);
    return fmt("{}_{}_{}_第{}行", QDateTime::fromSecsSinceEpoch(microseconds / 1'000'000).toString("yyyyMMdd_HHmmss"),
               QString::number(microseconds % 1'000'000).rightJustified(6, '0'),
               first_chars(first_non_empty({context.account, "账号"}).replace(UNSAFE, "_"), 40), context.row);
}

// The texts come from the page, and a preview token can be very long.
Json shortened(const Json& cover_state) {
    Json state = cover_state;
    for (Json& value : state) {
        if (value.is_string()) value = first_chars(to_text(value), 1000);
    }
    return state;
}

bool save_screenshot(const browser::Page& page, const QString& path) {
    try {
        page.save_screenshot(path);
        return QFileInfo::exists(path);
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

void CoverEvidence::capture_cover_failure_evidence(const StepContext& step, const QString& reason,
                                                   const Json& cover_state) const {
    if (folder.isEmpty()) return;
    const QString stem = join_path(folder, file_stem_for(context.value_or(Context{}), step.clock().epoch()));
    QString address;
    succeeds([&] { address = step.page.url().section('?', 0, 0); });
    try {
        platform::make_directories(folder);
        const bool pictured = save_screenshot(step.page, stem + ".png");
        const Json summary = {
            {"captured_at", step.clock().now().toString("yyyy-MM-ddTHH:mm:ss")},
            {"reason", reason},
            {"context", context ? Json{{"account", context->account}, {"row", context->row}, {"media", context->media}}
                                : Json::object()},
            {"page_url", address},
            {"cover_state", shortened(cover_state)},
            {"screenshot", pictured ? file_name(stem + ".png") : QString()}};
        platform::write_file_atomically(stem + ".json", dump_json(summary, 2));
    } catch (const IoError&) {
        return;
    }
    step.log("封面失败证据已保存：" + stem + ".json");
}

}  // namespace vantelo::creator_page

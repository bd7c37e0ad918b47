#include "violation/page/evidence.h"

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::violation {

QString evidence_folder_name(const QString& account_name) {
    static const auto FORBIDDEN = regex(R"([<>:"/\\|?*\x00-\x1f\x7f]|[. ](?=[. ]*$))");
    static const auto DEVICE =
        regex(R"(^(CON|PRN|AUX|NUL|COM\d|LPT\d) *(\.|$))", QRegularExpression::CaseInsensitiveOption);
    const QString name = QString(account_name).replace(FORBIDDEN, "_");
    return name.isEmpty() || name.contains(DEVICE) ? '_' + name : name;
}

QString save_evidence(const ManagePage& list, const QString& data_root, const ViolationRecord& record) {
    const QDateTime now = list.visit().clock.now();
    const QString folder = join_path(data_root, "assets/违规监控证据", now.toString("yyyy-MM-dd"),
                                     evidence_folder_name(list.visit().account.name));
    platform::make_directories(folder);
    const QString path =
        join_path(folder, now.toString("HHmmss_") + evidence_folder_name(record.work_key.left(10)) + ".png");
    try {
        list.page().save_screenshot(path);
        return path;
    } catch (const Error& error) {
        list.visit().log("留证截图失败，不影响记录保存：" + error.message());
        return {};
    }
}

}  // namespace vantelo::violation

#include "store/rules/work_marker.h"

#include "base/text.h"

namespace vantelo {
namespace {

constexpr int SCANNED_LINES = 80;
constexpr int BADGE_LINES_BEFORE = 5;
constexpr int BADGE_LINES_AFTER = 11;
constexpr int TITLE_LINES_BEFORE = 7;

const auto COUNT = regex(R"(共\s*\d+\s*个作品)");
const auto DATE = regex(R"((20\d{2})[年./-](\d{1,2})[月./-](\d{1,2})日?(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?)");
const QStringList PINNED_BADGES = {"置顶", "已置顶", "取消置顶"};
const QStringList CONTROL_TEXTS = QStringList{"审核中",   "已发布",   "未通过",   "作品管理", "作品置顶",
                                              "全部作品", "删除作品", "查看详情", "编辑作品", "设置权限"} +
                                  PINNED_BADGES;

// The lines below the list's count line.
QStringList list_lines(const QString& body) {
    QStringList lines;
    for (const QString& line : split_lines(body)) lines.append(collapse_whitespace(line));
    lines.removeAll({});
    const auto count = std::ranges::find_if(lines, [](const QString& line) { return line.contains(COUNT); });
    if (count != lines.end()) lines.erase(lines.begin(), count + 1);
    return lines;
}

bool is_pinned(const QStringList& lines, int date_line) {
    for (int index = date_line - BADGE_LINES_BEFORE; index <= date_line + BADGE_LINES_AFTER; ++index) {
        if (PINNED_BADGES.contains(lines.value(index))) return true;
    }
    return false;
}

QString title_above(const QStringList& lines, int date_line) {
    for (int index = date_line - 1; index >= std::max(0, date_line - TITLE_LINES_BEFORE); --index) {
        const QString& line = lines[index];
        const auto is_wholly = [&](const QRegularExpression& form) { return form.match(line).captured() == line; };
        if (!CONTROL_TEXTS.contains(line) && !is_wholly(COUNT) && !is_wholly(DATE)) return line;
    }
    return {};
}

}  // namespace

QString creator_latest_work_marker(const QString& body) {
    const QStringList lines = list_lines(body);
    for (int index = 0; index < std::min(lines.size(), SCANNED_LINES); ++index) {
        const QString date = DATE.match(lines[index]).captured();
        if (date.isEmpty() || is_pinned(lines, index)) continue;
        const QString title = title_above(lines, index);
        return title.isEmpty() ? date : date + '|' + title;
    }
    return {};
}

QString listed_title(const QString& label) {
    return label.section('|', 1);
}

std::optional<QDateTime> creator_marker_datetime(const QString& marker) {
    const auto match = DATE.match(marker);
    const auto part = [&](int group) { return nfkc(match.captured(group)).toInt(); };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

bool creator_snapshot_is_recent(const WorksSnapshot& snapshot, double submitted_after, const QString& previous_marker) {
    const QString& marker = snapshot.marker;
    if (marker.isEmpty() || marker == EMPTY_WORKS_MARKER || marker == previous_marker) return false;
    const auto published = creator_marker_datetime(first_non_empty({snapshot.label, marker}));
    // The list shows whole minutes, and the platform's clock may be a little behind ours.
    const QDateTime submitted = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(submitted_after));
    return published && *published >= submitted.addSecs(-submitted.time().second() - 60);
}

}  // namespace vantelo

#include "publishing/run/attempt_verdict.h"

#include "base/text.h"
#include "store/rules/failure_report.h"

namespace vantelo::publishing {
namespace {

const QStringList LOCATION_MARKERS = {"POI_QUERY_TIMEOUT",
                                      "POI_NO_EXACT_MATCH",
                                      "POI_COMMIT_UNCONFIRMED",
                                      "POI_COMPONENT_NOT_READY",
                                      "无法切换到目标 POI 所在城市",
                                      "POI ID 校验",
                                      "目标 POI ID",
                                      "位置输入框",
                                      "位置搜索结果",
                                      "位置候选"};
const QStringList UPLOAD_MARKERS = {"视频上传未成功",       "素材上传未开始", "素材上传失败", "素材上传状态无法确认",
                                    "视频仍在上传或处理中", "视频预览",       "点击上传",     "视频上传停滞"};
const QString GROUPBUY_MARKER = "团购挂载失败";

// Trouble with the browser or the account, whichever step met it.
std::optional<AttemptKind> session_trouble(const QString& detail, const SubmissionEvidence& evidence) {
    const PageKind page = evidence.page.kind;
    if (browser_connection_lost(detail) || browser_connection_lost(evidence.browser_error))
        return AttemptKind::ConnectionLost;
    if (detail.contains("平台投稿上限") || page == PageKind::PlatformDailyLimit) return AttemptKind::PlatformDailyLimit;
    if (detail.contains("账号掉线") || page == PageKind::LoginRequired) return AttemptKind::LoginLost;
    if (contains_any(detail, {"抖音安全验证", "短信验证"}) || page == PageKind::SecurityVerification)
        return AttemptKind::SecurityVerification;
    return std::nullopt;
}

AttemptKind failed_step(const QString& detail, PageKind page, bool clicked) {
    const bool left_the_form = page == PageKind::ManagePage;
    const bool upload = !left_the_form && contains_any(detail, UPLOAD_MARKERS);
    const bool exception = !left_the_form && detail.startsWith("发布自动化异常");
    if (contains_any(detail, LOCATION_MARKERS) || detail.contains(GROUPBUY_MARKER) || (exception && !upload)) {
        return AttemptKind::Anchor;
    }
    // After the click, no text proves that the platform did not take the post.
    if (clicked) return AttemptKind::Unclear;
    if (upload) return AttemptKind::Upload;
    if (detail.contains("封面设置失败")) return AttemptKind::Cover;
    return is_copywriting_pre_submit_failure(detail) ? AttemptKind::Copywriting : AttemptKind::Unclear;
}

bool cured_by_fresh_page(const AttemptVerdict& verdict) {
    if (verdict.kind == AttemptKind::Anchor) {
        return contains_any(verdict.detail, LOCATION_MARKERS) && retryable_pre_submit_failure(verdict.detail);
    }
    if (verdict.mention || verdict.detail.contains("封面设置失败")) return false;
    return verdict.kind == AttemptKind::Upload || verdict.kind == AttemptKind::Copywriting;
}

}  // namespace

AttemptVerdict classify_attempt(const creator_page::RoutineResult& result, const SubmissionEvidence& evidence,
                                bool clicked, bool refusal_is_rows) {
    const QString detail = first_non_empty({trim(result.detail), "发布流程未完成"});
    if (result.published()) return {.kind = AttemptKind::Submitted, .detail = detail};

    const bool refused = clicked && refusal_is_rows && !result.refused_work.isEmpty();
    AttemptVerdict verdict{
        .kind = session_trouble(detail, evidence)
                    .value_or(refused ? AttemptKind::Refused : failed_step(detail, evidence.page.kind, clicked)),
        .detail = detail,
        .groupbuy = detail.contains(GROUPBUY_MARKER),
        .mention = detail.contains("文案@好友匹配失败"),
        .cover_hold = cover_failure_requires_account_hold(detail)};
    verdict.retryable = !clicked && cured_by_fresh_page(verdict);
    return verdict;
}

}  // namespace vantelo::publishing

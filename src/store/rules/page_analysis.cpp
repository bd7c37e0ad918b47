#include "store/rules/page_analysis.h"

#include "base/text.h"

namespace vantelo {

const QStringList LOGIN_PAGE_MARKERS = {"扫码登录", "验证码登录", "密码登录", "登录后免费"};
const QStringList PLATFORM_DAILY_LIMIT_MARKERS = {"今天投稿次数已达到上限", "今日投稿次数已达到上限",
                                                  "今天发布次数已达到上限", "今日发布次数已达到上限",
                                                  "投稿次数已达上限",       "发布次数已达上限"};

namespace {

constexpr int EXCERPT_LENGTH = 600;

// The first list with a marker on the page decides.
const std::pair<PageKind, QStringList> TEXT_RULES[] = {
    {PageKind::PlatformDailyLimit, PLATFORM_DAILY_LIMIT_MARKERS},
    {PageKind::SecurityVerification,
     {"短信验证", "手机验证", "安全验证", "验证码", "扫码验证", "请完成验证", "验证后发布", "身份验证"}},
    {PageKind::NetworkError, {"网络请求错误", "网络异常", "网络连接失败", "页面加载失败", "无法访问此网站"}},
    {PageKind::UploadFailure, {"上传失败", "视频上传失败", "上传出错", "文件损坏", "格式不支持"}},
    {PageKind::PublishValidation, {"请完善信息", "内容不符合", "发布失败", "提交失败", "操作频繁", "暂时无法发布"}},
    {PageKind::UploadPending, {"正在上传", "上传中", "视频处理中", "正在处理视频", "转码中"}},
};

PageAnalysis classify(const QString& url, const QString& body) {
    if (creator_login_required(url, body)) return {PageKind::LoginRequired, "账号登录已失效"};
    for (const auto& [kind, markers] : TEXT_RULES) {
        if (const QString marker = first_contained(body, markers); !marker.isEmpty()) return {kind, marker};
    }
    const QString address = url.toLower();
    if (address.contains("/content/manage")) return {PageKind::ManagePage, "已进入作品管理页"};
    if (contains_any(address, {"/content/upload", "/content/post/video"}))
        return {PageKind::UploadPage, "仍停留在发布页"};
    return {};
}

}  // namespace

QString page_kind_name(PageKind kind) {
    constexpr const char* NAMES[] = {
        "login_required",     "platform_daily_limit", "security_verification", "network_error", "upload_failure",
        "publish_validation", "upload_pending",       "manage_page",           "upload_page",   "unknown"};
    return NAMES[static_cast<int>(kind)];
}

bool creator_login_required(const QString& url, const QString& body) {
    return url.toLower().contains("/login") || contains_any(body, LOGIN_PAGE_MARKERS);
}

PageAnalysis analyze_creator_submission_page(const QString& url, const QString& body) {
    PageAnalysis analysis = classify(url, body);
    analysis.url = url;
    analysis.body_excerpt = first_chars(collapse_whitespace(body), EXCERPT_LENGTH);
    return analysis;
}

}  // namespace vantelo

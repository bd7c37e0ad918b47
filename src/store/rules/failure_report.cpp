#include "store/rules/failure_report.h"

#include "base/text.h"

namespace vantelo {
namespace {

struct StageRule {
    // English markers are written in lower case.
    QStringList markers;
    const char* stage;
    const char* advice;
};

// The first rule with a marker in the failure text decides.
const StageRule STAGE_RULES[] = {
    {{"封面设置失败", "ai推荐封面"},
     "封面设置",
     "本条作品尚未点击发布，素材和失败行均已保留。请确认自定义封面图片存在且可打开；若使用默认或AI推荐封面，请在可视模式检查抖音封面窗口是否已完成生成，然后重发本条。"},
    {{"调试端口", "没有启动完成", "无法建立浏览器控制会话"},
     "启动账号浏览器",
     "账号浏览器没有启动，本次没有提交任何作品，未发布的行保持待发布。端口被占用时，重新开始任务会自动换用空闲端口；电脑繁忙时请稍后重新开始任务。"},
    {{"functiontimedout", "timed out", "执行超时", "操作超时"},
     "发布步骤超时",
     "本条任务已安全停止，没有影响其他任务。请切换可视模式检查发布页是否停在上传处理、安全验证或弹窗；处理页面提示后单独重发本条。"},
    {{"云端素材", "cloud material"},
     "云端素材下载",
     "请检查网络和云端剪辑任务是否仍存在，然后继续任务重试；已下载成功的缓存不会重复下载。"},
    {{"短信验证", "手机验证", "安全验证", "验证码", "扫码验证"},
     "抖音安全验证",
     "请切换可视模式，人工完成短信、扫码或验证码后再继续任务。"},
    {{"发布提交失败", "发布结果核验失败", "发布页校验", "提交没有生效"},
     "发布页校验",
     "系统没有重复点击发布。请先在创作者中心确认该作品是否已进入审核；确认没有作品后，再根据发布页提示重发该行。"},
    {{"位置输入框", "地理位置", "位置搜索结果", "普通地址候选"},
     "位置挂载",
     "请点击任务列表“编辑”，确认位置值可在发布页搜索；不需要权限选项时，将位置模式和位置范围设为“无”。若仍无候选，请缩短地点关键词后重试。"},
    {{"上传", "container-drag", "upload"},
     "素材上传",
     "请确认视频路径存在、文件可正常播放，并检查发布页是否已完整加载。"},
    {{"掉线", "登录"}, "账号登录", "请在账号中心进入创作者中心重新扫码登录，然后执行运行前检测。"},
    {{"无法打开抖音创作者中心", "net::err_"},
     "打开创作者中心",
     "请检查本机网络和该账号的代理是否可用，确认在浏览器中能打开抖音创作者中心后，再重新开始任务。"},
    {{"连接已断开", "浏览器", "网络异常", "websocket"},
     "浏览器连接",
     "请关闭该账号的浏览器窗口，在账号中心重新进入创作者中心后再试。"},
    {{"核验", "作品数"}, "发布结果核验", "请进入创作者中心确认作品是否进入审核；确认未发布后再重新开始任务。"},
};

const char* copywriting_advice(const QString& reason) {
    if (reason.contains("文案@好友匹配失败")) {
        return "本条尚未提交，也不会检查作品列表或自动重试。请核对任务表中的完整抖音号；确认无误后重新开始该失败行。";
    }
    return "本条尚未提交。请在可视模式确认作品描述编辑框已正常加载，并检查文案或话题是否包含发布页不接受的字符后重发本条。";
}

// The report without its notes on the local media.
FailureReport explain_submission(const PageAnalysis& page, const QString& latest) {
    const QString marker = first_non_empty({page.marker, PageAnalysis().marker});
    switch (page.kind) {
        case PageKind::LoginRequired:
            return {"账号登录", "提交阶段检测到账号登录失效。",
                    "请在账号中心重新登录该账号，完成运行前检测后继续任务。"};
        case PageKind::SecurityVerification:
            return {"抖音安全验证", fmt("提交阶段出现“{}”，自动发布已停止。", marker),
                    "请切换可视模式，人工完成短信/扫码/验证码后再继续任务。"};
        case PageKind::NetworkError:
            return {"浏览器网络访问", fmt("提交阶段页面提示“{}”。", marker),
                    "请检查该账号代理和创作者中心访问状态，再继续任务。"};
        case PageKind::UploadFailure:
        case PageKind::UploadPending:
            return {"素材上传", fmt("发布页显示“{}”，没有确认上传处理完成。", marker),
                    "请切换可视模式检查视频上传状态，确认发布按钮可用后重试。"};
        case PageKind::PublishValidation:
            return {"发布页校验", fmt("抖音发布页提示“{}”，提交没有生效。", marker),
                    "请切换可视模式查看并修正抖音页面提示后重试。"};
        case PageKind::ManagePage:
            return {
                "平台提交未落库",
                fmt("程序已点击发布并进入作品管理页，但连续两次复核仍未出现本次新作品，当前最新作品为“{}”。未检测到账号掉线、短信验证或浏览器连接错误。",
                    latest),
                "抖音可能未接受本次提交，或上传处理/平台风控没有返回明确提示。请先确认作品确实不在“审核中/未通过”，再用可视模式重试该行；"};
        default:
            return {"发布提交未生效",
                    fmt("发布动作后{}，连续两次复核没有发现新作品；当前最新作品为“{}”。", marker, latest),
                    "请切换可视模式重试并观察发布按钮后的页面提示。"};
    }
}

}  // namespace

QString network_error_phrase(const QString& code) {
    static const std::pair<const char*, const char*> PHRASES[] = {
        {"ERR_CONNECTION_REFUSED", "服务器拒绝了连接"},
        {"ERR_NAME_NOT_RESOLVED", "网址无法解析，可能没有联网或网络设置有误"},
        {"ERR_INTERNET_DISCONNECTED", "电脑没有连接网络"},
        {"ERR_NETWORK_CHANGED", "网络连接中途发生了变化"},
        {"ERR_CONNECTION_TIMED_OUT", "连接超时"},
        {"ERR_TIMED_OUT", "连接超时"},
        {"ERR_CONNECTION_RESET", "连接被中断"},
        {"ERR_CONNECTION_CLOSED", "连接被关闭"},
        {"ERR_ADDRESS_UNREACHABLE", "服务器地址无法到达"},
        {"ERR_PROXY_CONNECTION_FAILED", "无法连接到该账号的代理"},
        {"ERR_TUNNEL_CONNECTION_FAILED", "代理没有建立到网站的连接"},
        {"ERR_PROXY_AUTH_UNSUPPORTED", "代理的登录方式不受支持"},
        {"ERR_SSL_PROTOCOL_ERROR", "安全连接建立失败"},
        {"ERR_CERT_AUTHORITY_INVALID", "网站证书不受信任"},
        {"ERR_EMPTY_RESPONSE", "服务器没有返回内容"},
        {"ERR_ABORTED", "页面加载被中止"},
    };
    for (const auto& [name, phrase] : PHRASES) {
        if (code.contains(name)) return phrase;
    }
    return "网络错误";
}

bool browser_connection_lost(const QString& detail) {
    return contains_any(detail.toLower(),
                        {"与页面的连接已断开", "浏览器连接异常", "页面连接已断开", "connection disconnected",
                         "connection closed", "websocket is closed", "websocket connection is closed", "target closed",
                         "target page, context or browser has been closed", "page has been closed", "tab closed",
                         "browser has disconnected"});
}

bool retryable_pre_submit_failure(const QString& detail) {
    return contains_any(detail, {"没有位置搜索结果", "未返回候选", "候选列表中没有", "位置搜索框已经消失",
                                 "POI_QUERY_TIMEOUT", "POI_COMPONENT_NOT_READY"});
}

bool cover_failure_requires_account_hold(const QString& detail) {
    return detail.contains("封面设置失败") && detail.contains("已保留当前任务并暂停账号");
}

bool is_copywriting_pre_submit_failure(const QString& detail) {
    return contains_any(
        detail, {"文案话题填写失败", "文案@好友匹配失败", "图文文案填写失败", "图文话题填写失败", "发布前复核未通过"});
}

FailureReport explain_publish_failure(const QString& detail, const QString& mount_type) {
    const QString reason = first_non_empty({trim(detail), "发布流程没有返回成功结果"});
    if (is_copywriting_pre_submit_failure(reason)) return {"填写文案和话题", reason, copywriting_advice(reason)};
    if (cover_failure_requires_account_hold(reason)) {
        return {
            "封面设置", reason,
            "封面编辑器持续处于遮罩、骨架屏或不可操作状态。本条尚未点击发布，任务行与素材均已保留，账号后续行已暂停；请检查保存的封面失败证据，网络恢复后继续当前任务，不要重新上传整批视频。"};
    }
    const QString lowered = reason.toLower();
    for (const StageRule& rule : STAGE_RULES) {
        if (contains_any(lowered, rule.markers)) return {rule.stage, reason, rule.advice};
    }
    const QString mount = trim(mount_type);
    return {mount.isEmpty() ? QString("发布页面操作") : mount + "挂载", reason,
            "请切换为可视模式重试一次，并根据发布页提示修正任务表对应字段。"};
}

FailureReport build_submission_failure_report(const SubmissionEvidence& evidence, const QString& current_label,
                                              const QString& media_path) {
    const QString cache_note =
        evidence.local_exists && evidence.local_size > 0
            ? fmt("本地缓存完整（{} MB）", fixed(static_cast<double>(evidence.local_size) / 1048576, 1))
            : "本地缓存文件缺失或为空";
    FailureReport report = explain_submission(evidence.page, first_non_empty({current_label, "无法识别"}));
    report.reason = cache_note + "；" + report.reason;
    report.advice += evidence.local_exists ? fmt("失败视频缓存已保留：{}。", media_path) : "请重新同步云端素材后再试。";
    return report;
}

}  // namespace vantelo

#include "violation/statistics/bootstrap.h"

#include "base/text.h"
#include "violation/statistics/outbox.h"

namespace vantelo::violation {
namespace {

constexpr const char* USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/92.0.4515.159 Safari/537.36";

}  // namespace

StatisticsSyncConfig bootstrap_statistics_sync(const net::HttpClient& http, const BootstrapRequest& request) {
    const QString client_id = trim(request.client_installation_id);
    if (client_id.isEmpty()) throw ValueError("统计安装标识为空");
    if (!is_secure_address(request.service_url)) throw ValueError("统计服务地址必须使用 HTTPS。");

    const net::HttpResponse response = http.send({.method = "POST",
                                                  .url = request.service_url + "/api/v2/client/bootstrap",
                                                  .headers = {{"User-Agent", USER_AGENT}},
                                                  .json = Json{{"username", trim(request.username)},
                                                               {"password", request.password},
                                                               {"machineCode", trim(request.machine_code)},
                                                               {"client_installation_id", client_id},
                                                               {"client_version", trim(request.client_version)},
                                                               {"rotate", request.rotate}},
                                                  .connect_limit = 20s,
                                                  .idle_limit = 20s,
                                                  .follow_redirect = [](const QString&) { return false; },
                                                  .stop = request.stop});
    const Json reply = parse_json(response.body);
    const auto text = [&](const char* key) { return trim(to_text(member(reply, key))); };
    if (!response.ok() || !is_truthy(member(reply, "ok"))) {
        throw RuntimeError(first_non_empty({text("code"), "BOOTSTRAP_FAILED"}) + ": " +
                           first_non_empty({text("message"), "统计客户端绑定失败"}));
    }

    const StatisticsSyncConfig binding{.source_member_id = trim(request.expected_user_id),
                                       .base_url = trim_right(text("base_url"), "/"),
                                       .installation_id = text("installation_id"),
                                       .member_binding_id = text("member_binding_id"),
                                       .data_identity_id = text("data_identity_id"),
                                       .token = text("token"),
                                       .token_expires_at = text("token_expires_at"),
                                       .token_version = to_int(member(reply, "token_version")),
                                       .client_installation_id = client_id};
    if (QStringList{binding.base_url, binding.installation_id, binding.member_binding_id, binding.token}.contains(
            QString())) {
        throw RuntimeError("统计客户端绑定响应缺少必要字段");
    }
    if (text("client_installation_id") != client_id) throw RuntimeError("统计服务返回的本机安装标识不一致");
    if (!binding.source_member_id.isEmpty() && binding.data_identity_id.isEmpty())
        throw RuntimeError("统计服务没有返回当前会员的数据身份");
    return binding;
}

}  // namespace vantelo::violation

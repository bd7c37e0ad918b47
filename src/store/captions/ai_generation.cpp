#include "store/captions/ai_generation.h"

#include "base/text.h"
#include "store/captions/ai_providers.h"
#include "store/captions/ai_reply.h"

namespace vantelo {
namespace {

constexpr int BATCH_SIZE = 10;

struct Batch {
    int start_number;
    int count;
    QStringList video_names;
};

const AiProviderPreset& checked_preset(const AiConnection& connection) {
    const AiProviderPreset* preset = find_ai_provider(connection.provider);
    if (!preset) throw ValueError("请选择受支持的 AI 平台。");
    if (trim(connection.api_key).isEmpty()) throw ValueError("尚未配置 API Key，请先到系统设置保存 AI 接口。");
    if (trim(connection.model).isEmpty()) throw ValueError("尚未选择 AI 模型，请先到系统设置完成配置。");
    return *preset;
}

QString chat_endpoint(const QString& api_base) {
    const QString base = trim_right(trim(api_base), "/");
    if (base.isEmpty()) throw ValueError("AI 接口地址不能为空。");
    return base.endsWith("/chat/completions") ? base : base + "/chat/completions";
}

QString user_prompt(const AiCaptionRequest& request, const Batch& batch) {
    const auto typed = [](const QString& text, const char* fallback) {
        return first_non_empty({trim(text), fallback});
    };
    QStringList lines = {
        fmt("你是短视频运营文案助手。请为以下内容生成 {} 条彼此不同的中文短视频文案。", batch.count),
        "主题/产品：" + typed(request.theme, "今日分享"),
        "目标人群：" + typed(request.audience, "普通用户"),
        "语气：" + typed(request.tone, "自然真诚"),
        fmt("每条文案不超过 {} 个汉字；每条提供 {} 个话题。", request.length, request.topic_count),
        "话题内容不要带“#”或“＃”，每个话题作为数组中的独立元素返回。",
        "必须包含：" + typed(request.required_words, "无"),
        "禁止使用：" + typed(request.forbidden_words, "无"),
        "补充要求：" + typed(request.custom_prompt, "无"),
        fmt("本批编号从 {} 开始。", batch.start_number),
    };
    if (!batch.video_names.isEmpty()) {
        QStringList quoted;
        for (const QString& name : batch.video_names) quoted.append(dump_json(name));
        lines << "请严格按下面的视频文件名逐条生成，每个文件名只出现一次，返回的 video 必须与原文件名完全一致："
              << '[' + quoted.join(", ") + ']';
    }
    lines << "不要解释，不要使用 Markdown，只返回严格 JSON："
          << (batch.video_names.isEmpty()
                  ? R"({"items":[{"caption":"文案","topics":["话题1","话题2"]}]})"
                  : R"({"items":[{"video":"原始视频文件名","caption":"文案","topics":["话题1","话题2"]}]})");
    return lines.join('\n');
}

Json chat_body(const QString& model, const AiCaptionRequest& request, const Batch& batch) {
    const Json system = {{"role", "system"}, {"content", "只输出可解析的 JSON，文案真实自然，避免夸大和违规承诺。"}};
    const Json user = {{"role", "user"}, {"content", user_prompt(request, batch)}};
    return {{"model", model},
            {"messages", Json::array({system, user})},
            {"temperature", 0.8},
            {"max_tokens", std::clamp(batch.count * (request.length + 80), 1200, 8192)}};
}

Json ask(const net::HttpClient& http, const net::HttpRequest& request, const QString& label) {
    net::HttpResponse response;
    try {
        response = http.send(request);
    } catch (const net::HttpError& error) {
        throw RuntimeError(fmt("无法连接 {}：{}", label, error.message()));
    }
    auto reply = try_parse_json(response.body);
    if (!reply) throw RuntimeError(fmt("{} 返回了无法识别的响应（HTTP {}）。", label, response.status));
    if (response.status >= 400) {
        throw RuntimeError(
            fmt("{} 调用失败（HTTP {}）：{}", label, response.status,
                first_non_empty({ai_error_message(*reply), "请检查 API Key、模型名称、余额和接口地址。"})));
    }
    return std::move(*reply);
}

}  // namespace

AiCaptionRequest normalized(AiCaptionRequest request) {
    QStringList names;
    for (const QString& name : request.video_names) {
        if (!trim(name).isEmpty()) names.append(media_file_name(name));
    }
    request.count = std::clamp(names.isEmpty() ? request.count : names.size(), 1, 500);
    request.video_names = names.mid(0, request.count);
    request.length = std::clamp(request.length, 20, 500);
    request.topic_count = std::clamp(request.topic_count, 1, 10);
    request.timeout = std::max<Seconds>(request.timeout, 15s);
    return request;
}

CaptionPool generate_ai_copywriting(const net::HttpClient& http, const AiConnection& connection,
                                    const AiCaptionRequest& raw_request) {
    const AiProviderPreset& preset = checked_preset(connection);
    const AiCaptionRequest request = normalized(raw_request);
    const QString model = trim(connection.model);
    net::HttpRequest call{.method = "POST",
                          .url = chat_endpoint(first_non_empty({connection.api_base, preset.api_base})),
                          .headers = {{"Authorization", "Bearer " + trim(connection.api_key)}},
                          .connect_limit = request.timeout,
                          .idle_limit = request.timeout,
                          .stop = request.stop};

    CaptionPool pool;
    for (int done = 0; done < request.count; done = static_cast<int>(pool.size())) {
        const Batch batch{done + 1, std::min(BATCH_SIZE, request.count - done),
                          request.video_names.mid(done, BATCH_SIZE)};
        call.json = chat_body(model, request, batch);
        CaptionPool items = read_ai_reply(ask(http, call, preset.label), request, fmt("AI-{}/{}", preset.label, model));
        if (std::ssize(items) < batch.count) {
            throw RuntimeError(fmt("AI 本次只返回 {} 条有效文案，预期 {} 条，请重试。", items.size(), batch.count));
        }
        items.resize(batch.count);
        if (!batch.video_names.isEmpty()) bind_to_videos(items, batch.video_names);
        pool.insert(pool.end(), items.begin(), items.end());
        if (request.progress_callback) request.progress_callback(done + batch.count, request.count);
    }
    return pool;
}

}  // namespace vantelo

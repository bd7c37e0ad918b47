#include "store/captions/ai_reply.h"

#include "base/text.h"

namespace vantelo {
namespace {

const auto WORD_SEPARATORS = regex(R"([,，、\s]+)");
const auto TOPIC_SEPARATORS = regex(R"([#＃,，、;；\s]+)");
const auto CODE_FENCE = regex(R"(^```(?:json)?\s*|\s*```$)", QRegularExpression::CaseInsensitiveOption);

QString reply_content(const Json& reply) {
    const Json& choices = as_array(member(reply, "choices"));
    const Json& content = member(member(choices.empty() ? choices : choices[0], "message"), "content");
    if (content.is_null()) throw RuntimeError(first_non_empty({ai_error_message(reply), "AI 接口没有返回文案内容。"}));
    if (!content.is_array()) return trim(to_text(content));
    QString text;
    for (const Json& part : content) text += trim(to_text(part.is_object() ? member(part, "text") : part));
    return text;
}

Json parse_content(QString content) {
    if (content.startsWith("```")) content.remove(CODE_FENCE);
    if (auto whole = try_parse_json(content.toUtf8())) return std::move(*whole);

    const int begin = content.indexOf('{');
    const int end = content.lastIndexOf('}');
    if (begin < 0 || end < begin) throw RuntimeError("AI 返回内容不是有效 JSON，请更换模型或重试。");
    if (auto inner = try_parse_json(content.mid(begin, end - begin + 1).toUtf8())) return std::move(*inner);
    throw RuntimeError("AI 返回的文案格式无法识别，请重试。");
}

QStringList topics_of(const Json& entry) {
    for (const char* key : {"topics", "topic", "话题"}) {
        if (!entry.contains(key)) continue;
        const Json& value = member(entry, key);
        return (value.is_array() ? to_texts(value).join(' ') : to_text(value)).split(TOPIC_SEPARATORS);
    }
    return {};
}

QString with_required_words(const QString& caption, const QString& required_words) {
    QStringList missing;
    for (const QString& word : required_words.split(WORD_SEPARATORS, Qt::SkipEmptyParts)) {
        if (!caption.contains(word)) missing.append(word);
    }
    return missing.isEmpty() ? caption : trim(trim_right(caption, "。 ") + "。" + missing.join(' '));
}

QString cut_to(const QString& caption, int length) {
    return text_length(caption) <= length ? caption : trim_right(first_chars(caption, length - 1), "，。 ") + "。";
}

CopywritingItem read_item(const Json& entry, const AiCaptionRequest& request, const QString& source) {
    QString caption = first_text(entry, {"caption", "文案"});
    QStringList topics = topics_of(entry);
    for (const QString& word : request.forbidden_words.split(WORD_SEPARATORS, Qt::SkipEmptyParts)) {
        caption.remove(word);
        for (QString& topic : topics) topic.remove(word);
    }
    topics.removeAll({});
    return {.caption = trim(cut_to(with_required_words(caption, request.required_words), request.length)),
            .topic = topics.mid(0, request.topic_count).join(' '),
            .account = first_text(entry, {"account", "指定账号"}),
            .video = first_text(entry, {"video", "视频", "文件名", "指定视频"}),
            .source = source};
}

}  // namespace

QString ai_error_message(const Json& reply) {
    return trim(to_text(member(member(reply, "error"), "message")));
}

CaptionPool read_ai_reply(const Json& reply, const AiCaptionRequest& request, const QString& source) {
    const Json content = parse_content(reply_content(reply));
    if (!content.is_structured()) throw RuntimeError("AI 返回数据格式错误。");
    CaptionPool items;
    for (const Json& entry : as_array(content.is_array() ? content : member(content, "items"))) {
        if (!entry.is_object()) continue;
        if (CopywritingItem item = read_item(entry, request, source); item.usable()) items.push_back(std::move(item));
    }
    return items;
}

void bind_to_videos(CaptionPool& items, const QStringList& names) {
    QHash<QString, QString> by_folded_name;
    for (const QString& name : names) by_folded_name.insert(fold_case(name), name);

    // Returned names are taken first, so that an unnamed item cannot take the video of a later one.
    QStringList free = names;
    for (CopywritingItem& item : items) {
        item.video = by_folded_name.value(fold_case(media_file_name(item.video)));
        free.removeOne(item.video);
    }
    for (CopywritingItem& item : items) {
        if (item.video.isEmpty()) item.video = free.isEmpty() ? names.first() : free.takeFirst();
    }
}

}  // namespace vantelo

#include "creator_page/steps/caption.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/live_editor.h"
#include "creator_page/steps/mention_picker.h"
#include "creator_page/steps/mention_text.h"
#include "creator_page/steps/retry.h"

namespace vantelo::creator_page {
namespace {

const auto EDITOR = Locator::class_prefix("zone-container editor-kit-container editor editor-comp-publish");
const Locator VIDEO_EDITORS[] = {EDITOR, Locator::class_contains("editor-comp-publish"),
                                 Locator::attribute("contenteditable", "true")};

std::optional<Element> find_video_editor(const StepContext& step) {
    for (const Locator& locator : VIDEO_EDITORS) {
        const auto editors = visible_matches(step.page, locator, 0.5s);
        if (!editors.empty()) return editors.front();
    }
    return std::nullopt;
}

void log_confirmed(const StepContext& step, const std::vector<PostRecord::Mention>& mentions) {
    QStringList names;
    for (const PostRecord::Mention& mention : mentions) names << mention.name;
    if (!names.isEmpty()) step.log("已选择抖音@好友候选：" + names.join("、"));
}

void input_caption_with_friend_mentions(const StepContext& step, const LiveEditor& editor, const QString& caption) {
    const QStringList names = caption_mentions(caption);
    const QString copy = names.isEmpty() ? caption : plain_copy(caption);
    if (!copy.isEmpty()) editor.type(copy);
    if (names.isEmpty()) return;

    step.log("检测到文案@好友：已先填写普通文案，正在文案末尾逐个单独输入抖音号并等待精确候选");
    std::vector<PostRecord::Mention> confirmed;
    for (int index = 0; index < names.size(); ++index) {
        if (index > 0 || !copy.isEmpty()) editor.now().type("\n");
        if (auto mention = add_friend_mention(step, editor, names[index])) {
            confirmed.push_back(*mention);
            continue;
        }
        log_confirmed(step, confirmed);
        step.log("以下@好友未找到精确候选，本条不会继续发布：" + names[index]);
        throw StepFailure(
            fmt("文案@好友匹配失败：{}；未找到抖音昵称或抖音号完全一致的候选，为避免发布成普通文字或误选其他账号，"
                "本条不会提交。建议改用 @抖音号 后重试",
                names[index]));
    }
    log_confirmed(step, confirmed);
    step.post->mentions = confirmed;
}

void type_video_copywriting(const StepContext& step, const LiveEditor& editor, const QString& caption,
                            const QStringList& topics) {
    editor.clear();
    step.post->mentions.clear();
    input_caption_with_friend_mentions(step, editor, caption);
    if (!caption.isEmpty() && !topics.isEmpty()) editor.now().type("\n");
    for (const QString& topic : topics) editor.type_topic(topic);
}

QStringList topic_words(const QString& topics) {
    QStringList words;
    for (const QString& topic : split_topics(topics)) {
        // A topic written with its own "#" would otherwise be posted as "##".
        if (!bare_topic(topic).isEmpty()) words << bare_topic(topic);
    }
    return words;
}

}  // namespace

void fill_video_copywriting(const StepContext& step, const QString& caption, const QString& topics) {
    const QStringList words = topic_words(topics);
    if (caption.isEmpty() && words.isEmpty()) return;
    step.set_stage("填写文案和话题");
    QString last_error;
    const bool filled = step.poll(15s, 0.5s, [&] {
        try {
            if (!find_video_editor(step)) return false;
            type_video_copywriting(step, LiveEditor(step, [&] { return find_video_editor(step); }), caption, words);
            return true;
        } catch (const browser::BrowserError& error) {
            last_error = error.message();
            return false;
        }
    });
    if (!filled) throw StepFailure("文案话题填写失败：15 秒内没有可用的作品描述编辑框" + last_error_note(last_error));
    step.log(fmt("文案和话题已填写：文案 {} 字，话题 {} 个", text_length(caption), words.size()));
    step.set_stage("封面设置");
}

void fill_image_copywriting(const StepContext& step, const QString& caption, const QString& topics) {
    // The page may rebuild its editor after each change.
    const LiveEditor editor(step, [&] { return std::optional(live_control(step.page, EDITOR)); });
    if (!caption.isEmpty()) {
        const auto error = try_logged(step, [&] {
            editor.clear();
            editor.type(caption);
        });
        if (error) throw StepFailure("图文文案填写失败：" + *error);
    }
    for (const QString& topic : topic_words(topics)) {
        const auto error = try_logged(step, [&] { editor.type_topic(topic); });
        if (error) throw StepFailure("图文话题填写失败：" + *error);
    }
}

}  // namespace vantelo::creator_page

#include "creator_page/steps/post_readback.h"

#include "base/text.h"
#include "creator_page/anchors/location_component.h"
#include "creator_page/elements.h"
#include "creator_page/steps/cover_probes.h"
#include "creator_page/steps/mention_text.h"

namespace vantelo::creator_page {
namespace {

// The caption editor, in the order in which the caption steps look for it.
const QStringList EDITOR_SELECTORS = {R"([class^="zone-container editor-kit-container editor editor-comp-publish"])",
                                      R"([class*="editor-comp-publish"])", R"([contenteditable="true"])"};
constexpr Seconds LOCATION_LOOK = 0.3s;
constexpr int SHOWN_CHARS = 60;

QString bare(const QString& text) {
    static const auto INVISIBLE = regex("[\\x{200b}-\\x{200d}\\x{feff}]");
    return remove_whitespace(QString(text).remove(INVISIBLE));
}

QString without_topics(const QString& text) {
    static const auto TOPIC = regex(R"([#＃][^\s#＃@]+)");
    return QString(text).remove(TOPIC);
}

QString token_name(const QString& text) {
    return fold_case(trim(trim(text).remove(0, text.startsWith('@') ? 1 : 0)));
}

QString quoted(const QString& text) {
    const QString shown = collapse_whitespace(text);
    return "“" + first_chars(shown, SHOWN_CHARS) + (text_length(shown) > SHOWN_CHARS ? "…”" : "”");
}

QString topic_list(const QStringList& topics) {
    if (topics.isEmpty()) return "无";
    QStringList shown;
    for (const QString& topic : topics) shown << '#' + topic;
    return shown.join(' ');
}

// Each mention of the record takes one token of the page; what is left over is extra.
QStringList mention_differences(const PostRecord& post, std::vector<CaptionReading::Token> tokens) {
    QStringList differences;
    for (const PostRecord::Mention& mention : post.mentions) {
        const auto token = std::ranges::find_if(tokens, [&](const CaptionReading::Token& token) {
            return token_name(token.text) == fold_case(mention.shown);
        });
        if (token == tokens.end()) {
            differences << fmt("@{} 没有作为账号“{}”的标记留在作品描述中", mention.name, mention.shown);
            continue;
        }
        const QString id = fold_case(mention.id);
        if (!id.isEmpty() && !token->ids.isEmpty() && !token->ids.contains(id)) {
            differences << fmt("@{} 的标记指向其他账号（页面为 {}，应为抖音号 {}）", mention.name, token->ids.join('/'),
                               mention.id);
        }
        tokens.erase(token);
    }
    for (const CaptionReading::Token& token : tokens) differences << fmt("作品描述多出账号标记 {}", token.text);
    return differences;
}

CaptionReading read_caption(const StepContext& step) {
    static const auto READ = page_script("scripts/post_readback.js");
    Json read;
    if (!succeeds([&] { read = step.page.run(READ, Json(EDITOR_SELECTORS)); }) || !is_truthy(member(read, "found"))) {
        throw StepFailure(READBACK_FAILURE + "：无法读取作品描述编辑框，本条不会点击发布");
    }
    CaptionReading reading{to_text(member(read, "text")), {}};
    for (const Json& token : member(read, "tokens")) {
        reading.tokens.push_back({to_text(member(token, "text")), to_texts(member(token, "ids"))});
    }
    return reading;
}

QStringList page_differences(const StepContext& step, const PostRecord& post) {
    QStringList differences = caption_differences(post, read_caption(step));
    if (post.location_asked) {
        if (post.location.isEmpty()) {
            differences << "任务要求挂载位置，但页面没有确认任何位置";
        } else if (!wait_for_creator_location_commit(step.page, post.location, LOCATION_LOOK)) {
            differences << fmt("页面没有显示已挂载的位置“{}”", post.location);
        }
    }
    if (post.cover_asked) {
        if (post.cover_fingerprint.isEmpty()) {
            differences << "任务要求自定义封面，但封面没有设置完成";
        } else if (cover_control_state(step.page).fingerprint != post.cover_fingerprint) {
            differences << "封面已不是设置完成时的封面";
        }
    }
    return differences;
}

}  // namespace

void expect_post(const StepContext& step, const TaskRow& row, bool image) {
    PostRecord& post = *step.post;
    post = {.image = image,
            .caption = row.text(TaskColumn::Caption),
            .location_asked = row.text(TaskColumn::MountType) == "位置"};
    for (const QString& topic : split_topics(row.text(TaskColumn::Topic))) {
        if (!bare_topic(topic).isEmpty()) post.topics << bare_topic(topic);
    }
    const bool vertical = !row.text(TaskColumn::VerticalCover).isEmpty();
    const bool horizontal = !row.text(TaskColumn::HorizontalCover).isEmpty();
    // Images take covers only in pairs.
    post.cover_asked = image ? vertical && horizontal : vertical || horizontal;
}

QStringList caption_differences(const PostRecord& post, const CaptionReading& reading) {
    QStringList differences;
    QString text = reading.text;
    if (!post.image) {
        for (const CaptionReading::Token& token : reading.tokens) {
            if (const auto at = text.indexOf(token.text); at >= 0) text.replace(at, token.text.size(), " ");
        }
    }
    const QString copy = post.image ? post.caption : plain_copy(post.caption);
    if (bare(without_topics(text)) != bare(without_topics(copy))) {
        differences << fmt("作品描述的文字与任务不一致（页面为{}，任务为{}）", quoted(trim(without_topics(text))),
                           quoted(trim(without_topics(copy))));
    }
    const QStringList expected = topics_in(copy) + post.topics;
    if (const QStringList shown = topics_in(text); shown != expected) {
        differences << fmt("话题与任务不一致（页面为 {}，任务为 {}）", topic_list(shown), topic_list(expected));
    }
    if (!post.image) {
        if (post.mentions.size() != static_cast<std::size_t>(caption_mentions(post.caption).size())) {
            differences << "文案中的@好友没有全部确认";
        }
        differences << mention_differences(post, reading.tokens);
    }
    return differences;
}

void verify_post_before_click(const StepContext& step) {
    const QStringList differences = page_differences(step, *step.post);
    if (differences.isEmpty()) return step.log("发布前复核通过：作品描述、话题、@好友、位置和封面与任务一致");
    for (const QString& difference : differences) step.log("发布前复核发现不一致：" + difference);
    throw StepFailure(READBACK_FAILURE + "：" + differences.join("；") + "；本条不会点击发布");
}

}  // namespace vantelo::creator_page

#include "creator_page/steps/post_readback.h"

#include "base/text.h"
#include "creator_page/anchors/location_component.h"
#include "creator_page/elements.h"
#include "creator_page/steps/collection.h"
#include "creator_page/steps/cover_probes.h"
#include "creator_page/steps/mention_text.h"
#include "creator_page/steps/post_options.h"

namespace vantelo::creator_page {
namespace {

// The caption editor, in the order in which the caption steps look for it.
const QStringList EDITOR_SELECTORS = {R"([class^="zone-container editor-kit-container editor editor-comp-publish"])",
                                      R"([class*="editor-comp-publish"])", R"([contenteditable="true"])"};
constexpr Seconds LOCATION_LOOK = 0.3s;
// The music sheet, whose entries name every piece.
const QString MUSIC_LIST_SELECTOR = R"([class^="music-collection-container"], [class*=" music-collection-container"])";
constexpr Seconds SETTLING = 2s;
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

bool carries_marks_of(const CaptionReading::Token& token, const PostRecord::Mention& mention) {
    return std::ranges::any_of(token.marks, [&](const QString& mark) {
        return mark == fold_case(mention.id) || mention.marks.contains(mark);
    });
}

// A value of the token that only another row of the list carried, such as that account's user id. Short values, an
// index or a count, may meet by chance.
QString others_mark_on(const CaptionReading::Token& token, const PostRecord::Mention& mention) {
    constexpr int SHORTEST_MARK = 5;
    for (const QString& mark : token.marks) {
        if (text_length(mark) >= SHORTEST_MARK && mention.others_marks.contains(mark)) return mark;
    }
    return {};
}

// Each mention of the record takes one token of the page that shows the clicked candidate's nickname, one tied to
// that candidate by its attributes first; what is left over is extra. A value of unknown meaning on the token, such
// as the site's own user id, says nothing against it; only a value that another candidate of the list carried and
// the clicked one did not shows another account.
QStringList mention_differences(const PostRecord& post, std::vector<CaptionReading::Token> tokens) {
    QStringList differences;
    for (const PostRecord::Mention& mention : post.mentions) {
        const auto named = [&](const CaptionReading::Token& token) {
            return token_name(token.text) == fold_case(mention.shown);
        };
        auto token = std::ranges::find_if(
            tokens, [&](const auto& token) { return named(token) && carries_marks_of(token, mention); });
        if (token == tokens.end()) token = std::ranges::find_if(tokens, named);
        if (token == tokens.end()) {
            differences << fmt("@{} 没有作为账号“{}”的标记留在作品描述中", mention.name, mention.shown);
            continue;
        }
        if (const QString mark = others_mark_on(*token, mention); !mark.isEmpty()) {
            differences << fmt("@{} 的标记带有另一个候选账号的标识“{}”，不是所选的“{}”", mention.name, mark,
                               mention.shown);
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
        reading.tokens.push_back({to_text(member(token, "text")), to_texts(member(token, "marks"))});
    }
    return reading;
}

// A field of the post that the page may change after it was set: what differs on the page now, and how to set it
// again. One without a way to set it again fails at its first difference.
struct ReadBackField {
    QString name;
    std::function<QStringList()> differences;
    std::function<void()> set_again;
};

QStringList location_differences(const StepContext& step, const PostRecord& post) {
    if (post.location.isEmpty()) return {"任务要求挂载位置，但页面没有确认任何位置"};
    if (!wait_for_creator_location_commit(step.page, post.location, LOCATION_LOOK)) {
        return {fmt("页面没有显示已挂载的位置“{}”", post.location)};
    }
    return {};
}

QStringList cover_differences(const StepContext& step, const PostRecord& post) {
    if (post.cover_fingerprint.isEmpty()) return {"任务要求自定义封面，但封面没有设置完成"};
    QStringList differences;
    if (cover_control_state(step.page).fingerprint != post.cover_fingerprint) {
        differences << "封面已不是设置完成时的封面";
    }
    for (const QString& message : cover_failure_messages(step.page)) {
        differences << fmt("封面设置完成后页面提示{}", quoted(message));
    }
    return differences;
}

// A choice from a list (a music piece, a Xingtu task): the page shows the entry that was chosen by its name, outside
// the list it came from.
QStringList choice_differences(const StepContext& step, const QString& field, const QString& chosen,
                               const QString& list_selector) {
    static const auto SHOWN = page_script("scripts/choice_shown.js");
    if (chosen.isEmpty()) return {fmt("任务要求{}，但没有确认选中的{}", field, field)};
    bool shown = false;
    succeeds([&] { shown = is_truthy(step.page.run(SHOWN, chosen, list_selector)); });
    if (!shown) return {fmt("页面没有显示已选择的{}“{}”", field, chosen)};
    return {};
}

QString digits_of(const QString& text) {
    static const auto NOT_DIGIT = regex("\\D");
    return QString(text).remove(NOT_DIGIT);
}

// A post option as the page shows it, held against what the row asks for.
struct ShownOption {
    QString name;
    QString expected;
    // Nothing when the page shows no such control.
    std::function<std::optional<QString>()> shown;
    std::function<bool(const QString&)> agrees;
    // Whether a page without the control may have none at all, so that the step left it alone.
    bool control_optional = false;

    QStringList differences() const {
        const auto now = shown();
        if (!now) {
            if (control_optional) return {};
            return {fmt("页面没有显示{}，无法确认为“{}”", name, expected)};
        }
        if (agrees(*now)) return {};
        return {
            fmt("{}与任务不一致（页面为{}，任务为{}）", name, quoted(first_non_empty({*now, "空"})), quoted(expected))};
    }
};

ReadBackField option_field(ShownOption option, std::function<void()> set_again) {
    const QString name = option.name;
    return {name, [option = std::move(option)] { return option.differences(); }, std::move(set_again)};
}

std::vector<ReadBackField> read_back_fields(const StepContext& step, const PostRecord& post) {
    std::vector<ReadBackField> fields;
    fields.push_back(
        {"作品描述", [&] { return caption_differences(post, read_caption(step)); }, post.set_caption_again});
    if (post.location_asked) {
        fields.push_back({"位置", [&] { return location_differences(step, post); }, post.set_place_again});
    }
    if (post.cover_asked) {
        fields.push_back({"封面", [&] { return cover_differences(step, post); }, post.set_cover_again});
    }
    if (post.music_asked) {
        fields.push_back({"音乐", [&] { return choice_differences(step, "音乐", post.music, MUSIC_LIST_SELECTOR); },
                          post.set_music_again});
    }
    if (post.star_task_asked) {
        fields.push_back({"星图任务", [&] { return choice_differences(step, "星图任务", post.star_task, {}); },
                          post.set_star_task_again});
    }
    if (!post.publish_time.isEmpty()) {
        // The picker may write the time in its own form: the digits tell the same minute.
        fields.push_back(
            option_field({"定时发布时间", post.publish_time, [&] { return shown_publish_time(step); },
                          [&](const QString& shown) { return digits_of(shown) == digits_of(post.publish_time); }},
                         [&] { enter_publish_time(step, post.publish_time); }));
    }
    if (!post.collection.isEmpty()) {
        const auto shown = [&]() -> std::optional<QString> {
            if (auto text = shown_collection(step)) return text;
            // A page without the control shows the chosen collection by its name.
            if (!visible_exact_text(step.page, post.collection, 0.3s).empty()) return post.collection;
            return std::nullopt;
        };
        fields.push_back(option_field(
            {"合集", post.collection, shown,
             [&](const QString& shown) { return text_lines(shown).contains(post.collection); }},
            [&] { apply_task_page_rules(step, {.collection_enabled = true, .collection_name = post.collection}); }));
    }
    fields.push_back(option_field({"自主声明", post.declaration, [&] { return shown_declaration(step); },
                                   [&](const QString& shown) { return text_lines(shown).contains(post.declaration); },
                                   /*control_optional=*/true},
                                  [&] { choose_declaration(step, post.declaration); }));
    return fields;
}

void set_again(const StepContext& step, const ReadBackField& field) {
    step.log(fmt("发布前复核发现{}已被页面改动，正在重新设置一次", field.name));
    try {
        field.set_again();
    } catch (const StoppedError&) {
        throw;
    } catch (const Error& error) {
        step.log_error(fmt("{}重新设置失败：{}", field.name, error.message()));
    }
}

// A page may clear or replace a field after it was set, as when it finishes processing the video: such a field is set
// once more, and then every field is read again. What still differs fails the row.
QStringList post_differences(const StepContext& step, const PostRecord& post) {
    const std::vector<ReadBackField> fields = read_back_fields(step, post);
    QStringList differences;
    std::vector<bool> changed(fields.size(), false);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const QStringList found = fields[index].differences();
        if (found.isEmpty()) continue;
        differences << found;
        changed[index] = static_cast<bool>(fields[index].set_again);
    }
    if (std::ranges::find(changed, true) == changed.end()) return differences;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (changed[index]) set_again(step, fields[index]);
    }
    // A page that changes a field again gets the time to show it.
    step.pause(SETTLING);
    differences.clear();
    for (std::size_t index = 0; index < fields.size(); ++index) {
        for (const QString& difference : fields[index].differences()) {
            differences << (changed[index] ? difference + "（已重新设置一次）" : difference);
        }
    }
    return differences;
}

}  // namespace

void expect_post(const StepContext& step, const TaskRow& row, bool image, const TaskSettings& settings) {
    PostRecord& post = *step.post;
    const QString time = row.text(TaskColumn::PublishTime);
    post = {.image = image,
            .caption = row.text(TaskColumn::Caption),
            .description = typed_description(row.text(TaskColumn::Caption), row.text(TaskColumn::Topic)),
            .media_path = row.media(),
            .location_asked = row.text(TaskColumn::MountType) == "位置",
            .publish_time = schedules_post(time) ? time : QString(),
            .collection = settings.collection_enabled ? trim(settings.collection_name) : QString(),
            .declaration = first_non_empty({settings.declaration, "无需添加自主声明"}),
            .music_asked = !trim(row.text(TaskColumn::Music)).isEmpty(),
            .star_task_asked = !row.text(TaskColumn::StarTask).isEmpty()};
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

std::vector<Element> of_upload_form(const std::vector<Element>& controls) {
    static const auto DEPTH = page_script("scripts/form_depth.js");
    std::vector<std::pair<int, Element>> placed;
    int deepest = -1;
    for (const Element& control : controls) {
        int depth = -1;
        succeeds([&] { depth = to_int(control.run(DEPTH, Json(EDITOR_SELECTORS))); });
        placed.emplace_back(depth, control);
        deepest = std::max(deepest, depth);
    }
    std::vector<Element> chosen;
    for (const auto& [depth, control] : placed) {
        if (depth == deepest) chosen.push_back(control);
    }
    return chosen;
}

void verify_post_before_click(const StepContext& step) {
    const QStringList differences = post_differences(step, *step.post);
    if (differences.isEmpty()) {
        return step.log(
            "发布前复核通过：作品描述、话题、@好友、位置、封面、音乐、星图任务、定时、合集和自主声明与任务一致");
    }
    for (const QString& difference : differences) step.log("发布前复核发现不一致：" + difference);
    throw StepFailure(READBACK_FAILURE + "：" + differences.join("；") + "；本条不会点击发布");
}

}  // namespace vantelo::creator_page

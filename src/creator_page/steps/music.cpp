#include "creator_page/steps/music.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/retry.h"

namespace vantelo::creator_page {
namespace {

const auto VIDEO_MUSIC_ENTRY = Locator::class_prefix("icon-div-");
const auto IMAGE_MUSIC_ENTRY = Locator::class_prefix("container-right-");
const auto SEARCH_BOX = Locator::attribute("placeholder", "搜索音乐");
const auto MUSIC_LIST = Locator::class_prefix("music-collection-container");
// Below the list: the column of each piece that holds its two controls.
const auto PIECE_CONTROLS = Locator::xpath("./div/div/div/div[2]");
const auto PLAY = Locator::xpath("./div");
const auto USE = Locator::xpath("./button");

const QStringList PIECE_CONTROL_TEXTS = {"试听", "使用", "收藏"};

constexpr int MOST_PIECES = 15;

void search_keyword(const StepContext& step, const QString& music, int attempts) {
    if (music.toLower() == "random") return;
    const QStringList keywords = text_lines(music);
    const QString keyword = keywords[step.random.between(0, keywords.size() - 1)];
    retry(step, [&] { live_control(step.page, SEARCH_BOX).fill(keyword); },
          {.attempts = attempts, .pause = 1s, .log_errors = false});
    // Until the results arrive, the list shows other music.
    step.pause(1s);
}

std::optional<Element> find_list(const StepContext& step) {
    std::optional<Element> list;
    try_quietly([&] { list = live_control(step.page, MUSIC_LIST); });
    return list;
}

// The list closes once a piece is in use.
bool is_open(const std::optional<Element>& list) {
    return list && !try_quietly([&] { list->click(); });
}

// The piece as the list names it: the first line of its entry that is not one of its controls.
QString piece_title(const Element& piece) {
    QString text;
    try_quietly([&] { text = element_text(piece.get(Locator::xpath(".."))); });
    for (const QString& line : text_lines(text)) {
        if (!PIECE_CONTROL_TEXTS.contains(line)) return line;
    }
    return {};
}

void use_random_piece(const StepContext& step, const Element& list, Seconds play_time) {
    const Element first = list.get(PIECE_CONTROLS);
    const auto pieces = list.find_all(PIECE_CONTROLS);
    const int count = std::min(static_cast<int>(pieces.size()), MOST_PIECES);
    const Element& piece = count == 0 ? first : pieces[step.random.between(0, count - 1)];
    const QString title = piece_title(piece);
    piece.get(PLAY).click();
    step.pause(play_time);
    piece.get(USE).click();
    step.post->music = title;
}

}  // namespace

void add_video_music(const StepContext& step, const QString& music) {
    if (music.isEmpty()) return;
    live_control(step.page, VIDEO_MUSIC_ENTRY).click();
    search_keyword(step, music, 3);
    if (const auto list = find_list(step); is_open(list)) use_random_piece(step, *list, 1s);
}

void add_image_music(const StepContext& step, const QString& music) {
    if (music.isEmpty()) return;
    live_control(step.page, IMAGE_MUSIC_ENTRY).click();
    search_keyword(step, music, Retry::UNTIL_IT_WORKS);
    for (const auto list = find_list(step); is_open(list); step.pause(0.3s)) {
        try_quietly([&] { use_random_piece(step, *list, 0.5s); });
    }
}

}  // namespace vantelo::creator_page

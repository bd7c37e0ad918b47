#include "creator_page/anchors/location_query.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

#include "base/text.h"
#include "creator_page/anchors/place_text.h"

namespace vantelo::creator_page {
namespace {

using browser::Page;
using browser::ResponseListener;

constexpr std::size_t MAX_OPEN_QUERIES = 4;
constexpr int MAX_PACKETS = 12;
constexpr Seconds INPUT_LIMIT = 2s;

// Holds one of the process's query slots, and the key against other queries for the same place.
class QuerySlot {
public:
    explicit QuerySlot(QString key) : key_(std::move(key)) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return open_keys_.size() < MAX_OPEN_QUERIES && !open_keys_.contains(key_); });
        open_keys_.insert(key_);
    }
    QuerySlot(const QuerySlot&) = delete;
    QuerySlot& operator=(const QuerySlot&) = delete;
    ~QuerySlot() {
        const std::lock_guard lock(mutex_);
        open_keys_.erase(key_);
        released_.notify_all();
    }

private:
    static inline std::mutex mutex_;
    static inline std::condition_variable released_;
    static inline std::set<QString> open_keys_;
    QString key_;
};

QString query_key(const LocationQuery& query) {
    return first_non_empty(
        {trim(query.target.id), normalize_location_name(query.target.name), normalize_location_name(query.text)});
}

Seconds time_left(const Deadline& budget) {
    return std::max<Seconds>(budget.remaining(), 500ms);
}

std::optional<ResponseListener> restart_creator_poi_listener(const Page& page) {
    return or_nothing([&] { return std::optional(page.listen(POI_SEARCH_PATH, "GET")); });
}

// Answers to earlier scopes and keywords often come first, and are passed over.
std::optional<PoiMatch> wait_for_matching_poi_response(ResponseListener& listener, const Poi& target,
                                                       const Deadline& deadline) {
    for (int packets = 0; packets < MAX_PACKETS && !deadline.expired(); ++packets) {
        const auto response = listener.next(deadline.remaining());
        if (!response) break;
        const Json body = try_parse_json(response->body).value_or(Json());
        if (auto match = poi_response_match(poi_response_rows(body), target)) return match;
    }
    return std::nullopt;
}

void collect_evidence(std::optional<ResponseListener>& listener, const Poi& target, const Deadline& deadline,
                      LocationQueryResult& result) {
    if (const auto cached = cached_creator_poi(target)) result.match = PoiMatch{*cached, PoiMatch::Mode::Cache};
    if (!listener) {
        result.listener_note = "POI 查询监听未启动";
        return;
    }
    try {
        if (const auto fresh = wait_for_matching_poi_response(*listener, target, deadline)) {
            result.match = fresh;
            cache_creator_poi(target, fresh->row);
        } else if (result.match) {
            result.listener_note = "本页未收到新的 POI 精确匹配响应，历史缓存不能作为本次挂载证据";
        }
    } catch (const browser::BrowserError& error) {
        result.listener_note = error.message();
    }
}

}  // namespace

LocationQueryResult query_creator_location_options(const Page& page, const LocationQuery& query) {
    const Clock& clock = page.pacer().clock();
    const Deadline budget(clock, query.budget);
    const QuerySlot slot(query_key(query));
    LocationQueryResult result;

    if (query.reset_component) reset_creator_location_component(page);
    result.state = wait_for_creator_location_component_ready(page, std::clamp<Seconds>(0.2 * query.budget, 2s, 6s));
    // Emptied before listening begins, so that the same query is really sent again.
    clear_creator_location_search_input(page, INPUT_LIMIT);

    const bool saved = !query.target.id.isEmpty();
    std::optional<ResponseListener> listener = saved ? restart_creator_poi_listener(page) : std::nullopt;
    const ExpectedPlace named{query.target.name, query.target.address};
    // Such as the places nearby, which the page may show until the answer to the typed query comes.
    const QStringList earlier = creator_location_option_texts(page, named);
    retrigger_creator_location_search(page, query.text, INPUT_LIMIT);
    if (saved) {
        const Deadline response_wait(clock, std::clamp<Seconds>(0.78 * time_left(budget), 6s, 18s));
        collect_evidence(listener, query.target, response_wait, result);
    }

    const ExpectedPlace expected{query.target.name, result.confirmed_by_id() ? QString() : query.target.address};
    result.candidates = wait_for_creator_location_options(page, expected, time_left(budget), earlier);
    result.state = creator_location_component_state(page).value_or(result.state);
    return result;
}

}  // namespace vantelo::creator_page

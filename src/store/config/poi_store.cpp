#include "store/config/poi_store.h"

#include "base/error.h"
#include "store/config/json_edits.h"
#include "store/names.h"

namespace vantelo {
namespace {

bool by_city_and_name(const Json& left, const Json& right) {
    const char* key = trimmed_text(left, "city") == trimmed_text(right, "city") ? "poi_name" : "city";
    return text_less(trimmed_text(left, key), trimmed_text(right, key));
}

auto item_among(QStringList ids) {
    return [ids = std::move(ids)](const Json& item) { return ids.contains(trimmed_text(item, "poi_id")); };
}

}  // namespace

std::vector<PoiItem> PoiStore::poi_library() const {
    const auto lock = locked();
    std::vector<PoiItem> items;
    for (const Json& item : section("poi_library")) {
        if (item.is_object()) items.push_back(PoiItem::from_json(item));
    }
    return items;
}

std::optional<PoiItem> PoiStore::poi_by_id(const QString& poi_id) const {
    const auto lock = locked();
    const Json* item = find_element(section("poi_library"), item_among(trimmed_names({poi_id})));
    return item ? std::optional(PoiItem::from_json(*item)) : std::nullopt;
}

PoiItem PoiStore::upsert_poi(const PoiItem& item) {
    const PoiItem trimmed{trim(item.poi_id), trim(item.poi_name), trim(item.address), trim(item.city)};
    if (trimmed.poi_id.isEmpty() || trimmed.poi_name.isEmpty()) throw ValueError("POI ID 和 POI 名称不能为空。");

    const auto lock = locked();
    Json& library = section("poi_library");
    Json* stored = find_element(library, item_among({trimmed.poi_id}));
    (stored ? *stored : library.emplace_back()) = trimmed.to_json();
    std::stable_sort(library.begin(), library.end(), by_city_and_name);
    save_change();
    return trimmed;
}

void PoiStore::delete_pois(const QStringList& poi_ids) {
    const QStringList ids = trimmed_names(poi_ids);
    if (ids.isEmpty()) return;
    const auto lock = locked();
    remove_elements(section("poi_library"), item_among(ids));
    save_change();
}

}  // namespace vantelo

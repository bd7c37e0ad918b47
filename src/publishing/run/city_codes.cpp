#include "publishing/run/city_codes.h"

#include <QFileInfo>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::publishing {
namespace {

const QString DIVISION_SUFFIXES = "市省区州盟";

QString without_suffixes(const QString& name) {
    return trim_right(name, DIVISION_SUFFIXES);
}

}  // namespace

QString CityCodes::city_code(const QString& city) {
    const QString name = trim(city);
    if (name.isEmpty()) return {};
    if (!cities_) cities_ = load();

    auto found = std::ranges::find(*cities_, name, &City::name);
    if (found == cities_->end() && without_suffixes(name) == name) {
        found = std::ranges::find(*cities_, QString(name + "市"), &City::name);
    }
    if (found == cities_->end()) {
        found = std::ranges::find(*cities_, without_suffixes(name),
                                  [](const City& entry) { return without_suffixes(entry.name); });
    }
    return found == cities_->end() ? QString() : found->code;
}

std::vector<CityCodes::City> CityCodes::load() const {
    const auto file = std::ranges::find_if(files_, [](const QString& path) { return QFileInfo::exists(path); });
    if (file == files_.end()) return {};
    try {
        const Json table = parse_json(platform::read_file(*file));
        std::vector<City> cities;
        for (const auto& [name, code] : as_object(table).items()) {
            const City city{trim(QString::fromStdString(name)), trim(to_text(code))};
            if (!city.name.isEmpty() && !city.code.isEmpty()) cities.push_back(city);
        }
        return cities;
    } catch (const Error&) {
        return {};
    }
}

}  // namespace vantelo::publishing

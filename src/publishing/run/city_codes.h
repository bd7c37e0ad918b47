// The platform's code of a city, which the location anchor needs to search in the right place.
#pragma once

#include <QStringList>
#include <optional>
#include <vector>

namespace vantelo::publishing {

class CityCodes {
public:
    // The first of `files` that exists is read on first use. An unreadable one gives no codes.
    explicit CityCodes(QStringList files) : files_(std::move(files)) {}

    // Empty for an unknown city.
    QString city_code(const QString& city);

private:
    struct City {
        QString name;
        QString code;
    };

    std::vector<City> load() const;

    QStringList files_;
    std::optional<std::vector<City>> cities_;
};

}  // namespace vantelo::publishing
